#pragma once
// Module identification on one open port: the reset pulses, each model's exchange, the TM1
// sync and probe, and the loopback test. No Qt: callers run these in any thread, one port
// per thread.

#include <cstdint>
#include <string>
#include <vector>

#include "IdentifyConstants.h"
#include "ModuleFacts.h"
#include "OpenFailure.h"

class TSerial;

inline constexpr const char* kYes = "Yes";
inline constexpr const char* kNo = "No";

// The identification result of one port, all texts as the progress grid and the "552-" line
// show them.
struct IdentifyResult {
  std::string Device;    // device name, an open failure text, "port removed", or empty
  std::string Version;   // version text or empty
  std::string Loopback;  // "Yes", "No" or empty
  std::string Echo;      // "Yes", "No" or empty
  TDeviceCode Code = TDeviceCode::None;
  TOpenFailure OpenFailure;  // why the port could not be opened, when it could not
};

// The per-byte read time-out T of the current scan, also used by downloads.
int ReadTimeoutMs();
void SetReadTimeoutMs(int ms);

// Sleeps until CLOCK_MONOTONIC has advanced by at least ms.
void WaitMs(int ms);

// Configures the model's line, resets the module and runs its identification exchange.
// Raises EPortRemoved when the port goes away.
bool ProbeModel(TSerial& port, TModuleModel model, IdentifyResult& result);
// Waits on the port for 17 F0h in a row and then the 5Ah or A5h mark; endedWithA5 tells
// which.
bool WaitTM1Sync(TSerial& port, int limitMs, bool& endedWithA5);
// The TM1 handshake under break and DTR; DTR stays set afterwards only with keepDtr and a
// module found (a download goes on).
void ProbeTM1(TSerial& port, bool keepDtr, IdentifyResult& result);
// RTS looped back to DSR gives "Yes".
void LoopbackTest(TSerial& port, IdentifyResult& result);

// Models in the order a scan probes them: the source model first when it is TM2A..TM2F,
// with TM2 taking its place.
std::vector<TModuleModel> ProbeOrder(TModuleModel source);

// "552-PORT=COM3 DEVICE=... VERSION=... LOOPBACK=... ECHO=..." (the loader's "111-PORT=...")
std::string IdentificationLine(const std::string& port, const IdentifyResult& result);
