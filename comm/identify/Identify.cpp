/*
 * Identifies modules on a serial port and holds the read timeout that the probes share. ProbeModel
 * sets the model's baud, resets the module with break and DTR, and then runs either the TM2
 * exchange or a one-byte exchange. ProbeTM1 holds break until the module's sync, releases break
 * and reads a version byte; it releases the lines afterwards even when the port was removed. The
 * probes fill an IdentifyResult, which IdentificationLine formats with placeholders for empty
 * fields. The read timeout lives in an atomic, so it can be set and read from different threads.
 */
#include "Identify.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "TM1Reports.h"
#include "profile/CommProfile.h"
#include "serial/Serial.h"

namespace {

std::atomic<int> g_readTimeoutMs{kSingleReadTimeoutMs};

using TClock = std::chrono::steady_clock;

// Any value outside 0 to 255, as a read without data gives, counts as nothing received.
bool Received(int byte) { return byte >= 0 && byte <= 0xFF; }

// Break with a DTR pulse, then break released: the module restarts into its loader.
void ResetModule(TSerial& port) {
  port.SetBreak(1);
  port.SetDTR(1);
  WaitMs(kResetDtrPulseMs);
  port.SetDTR(0);
  WaitMs(kResetBreakHoldMs);
  port.SetBreak(0);
  WaitMs(kResetSettleMs);
  port.ReadBlock(0, 0);
}

// Writes one identification byte and reads its echo; a missing echo sets Echo to "No".
bool SendEchoed(TSerial& port, std::uint8_t byte, IdentifyResult& result) {
  port.WriteByte(byte, kProbeWriteTimeoutMs);
  // A mismatched echo sets Echo to "No" just as a missing one does.
  if (port.ReadByte(ReadTimeoutMs()) == byte) return true;
  result.Echo = kNo;
  return false;
}

// "T", "M", "2" each answered by its two's complement, then 00h answered by the version.
bool ExchangeTM2(TSerial& port, IdentifyResult& result) {
  for (std::uint8_t byte : kTM2IdSequence) {
    if (!SendEchoed(port, byte, result)) return false;
    // Example: 'T' (54h) must be answered by 256 − 84 = 172 (ACh).
    if (port.ReadByte(ReadTimeoutMs()) != 256 - byte) return false;
  }
  port.WriteByte(kTM2VersionRequest, kProbeWriteTimeoutMs);
  // The first byte after the version request is read and discarded. The version is the byte after
  // it.
  port.ReadByte(ReadTimeoutMs());
  int version = port.ReadByte(ReadTimeoutMs());
  if (!Received(version)) return false;
  result.Code = TDeviceCode::TM2;
  result.Device = DeviceName(result.Code);
  result.Version = VersionTextOfByte(static_cast<std::uint8_t>(version));
  return true;
}

// One identification byte answered by a reply in the model's range.
bool ExchangeOneByte(TSerial& port, TModuleModel model, IdentifyResult& result) {
  if (!SendEchoed(port, FactsOf(model).IdByte, result)) return false;
  int reply = port.ReadByte(ReadTimeoutMs());
  if (!Received(reply)) return false;
  // A reply outside the model's range gives None and fails the probe while Echo stays "Yes".
  TDeviceCode code = DeviceCodeOfReply(model, static_cast<std::uint8_t>(reply));
  if (code == TDeviceCode::None) return false;
  result.Code = code;
  result.Device = DeviceName(code);
  result.Version = VersionTextOfReply(model, static_cast<std::uint8_t>(reply));
  return true;
}

void ProbeTM1UnderBreak(TSerial& port, IdentifyResult& result) {
  port.Configure(std::to_string(FactsOf(TModuleModel::TM1).Baud), "None", "8", false);
  port.SetDTR(1);
  port.SetRTS(0);
  port.ReadBlock(0, 0);
  port.SetBreak(1);
  bool endedWithA5 = false;
  if (!WaitTM1Sync(port, kTM1SyncLimitMs, endedWithA5)) return;
  // A running program's report ends with 5Ah; the loader's own sync follows it.
  if (!endedWithA5 && !WaitTM1Sync(port, kTM1SyncLimitMs, endedWithA5)) return;
  port.SetBreak(0);
  // Without a version byte, Code stays None and the probe finds nothing.
  int version = port.ReadByte(kTM1SyncReadTimeoutMs);
  if (!Received(version)) return;
  result.Code = TDeviceCode::TM1;
  result.Device = DeviceName(result.Code);
  result.Version = VersionTextOfByte(static_cast<std::uint8_t>(version));
}

void ReleaseTM1Lines(TSerial& port, bool keepDtr, const IdentifyResult& result) {
  port.SetBreak(0);
  // DTR stays raised only when the caller asked for it and a TM1 was found.
  if (!keepDtr || result.Code != TDeviceCode::TM1) port.SetDTR(0);
}

}  // namespace

int ReadTimeoutMs() { return g_readTimeoutMs.load(); }

void SetReadTimeoutMs(int ms) { g_readTimeoutMs.store(ms); }

void WaitMs(int ms) {
  std::this_thread::sleep_until(TClock::now() + std::chrono::milliseconds(ms));
}

bool ProbeModel(TSerial& port, TModuleModel model, IdentifyResult& result) {
  port.Configure(std::to_string(FactsOf(model).Baud), "None", "8", false);
  ResetModule(port);
  // The fields are cleared first, so a failed probe leaves Device and Version empty and Code None.
  // Echo starts as "Yes" until SendEchoed sees a failure, and Loopback is left untouched.
  result.Device.clear();
  result.Version.clear();
  result.Echo = kYes;
  result.Code = TDeviceCode::None;
  return model == TModuleModel::TM2 ? ExchangeTM2(port, result)
                                    : ExchangeOneByte(port, model, result);
}

bool WaitTM1Sync(TSerial& port, int limitMs, bool& endedWithA5) {
  const std::optional<TTM1SyncMark> mark =
      WaitTM1Sync([&port](std::uint32_t timeoutMs) { return port.ReadByte(timeoutMs); },
                  limitMs);
  if (!mark) return false;
  // A Reset mark means the wait ended on A5h. Any other mark is a running program's report end.
  endedWithA5 = *mark == TTM1SyncMark::Reset;
  return true;
}

void ProbeTM1(TSerial& port, bool keepDtr, IdentifyResult& result) {
  result.Device.clear();
  result.Version.clear();
  result.Code = TDeviceCode::None;
  try {
    ProbeTM1UnderBreak(port, result);
  } catch (const EPortRemoved&) {
    // Releasing the lines may throw again on a removed port. That second exception is swallowed,
    // so the original one is rethrown.
    try {
      ReleaseTM1Lines(port, keepDtr, result);
    } catch (const EPortRemoved&) {
    }
    throw;
  }
  ReleaseTM1Lines(port, keepDtr, result);
}

void LoopbackTest(TSerial& port, IdentifyResult& result) {
  port.SetRTS(0);
  WaitMs(kLoopbackSettleMs);
  result.Loopback = kNo;
  // DSR already high with RTS low means no loopback. Loopback is "Yes" only if DSR rises when RTS
  // is raised, and RTS is left low afterwards.
  if (port.ModemStatus() & kModemDsr) return;
  port.SetRTS(1);
  WaitMs(kLoopbackSettleMs);
  if (port.ModemStatus() & kModemDsr) result.Loopback = kYes;
  port.SetRTS(0);
}

std::vector<TModuleModel> ProbeOrder(TModuleModel source) {
  std::vector<TModuleModel> order{TModuleModel::TM2,  TModuleModel::TM2A, TModuleModel::TM2B,
                                  TModuleModel::TM2C, TModuleModel::TM2D, TModuleModel::TM2F};
  // For a source from TM2A to TM2F, order[0] trades places with the entry at the source's distance
  // from TM2. TM2 or any other source keeps the listed order.
  int position = static_cast<int>(source) - static_cast<int>(TModuleModel::TM2);
  if (source >= TModuleModel::TM2A && source <= TModuleModel::TM2F)
    std::swap(order[0], order[position]);
  return order;
}

std::string IdentificationLine(const std::string& port, const IdentifyResult& result) {
  auto field = [](const char* name, const std::string& text, const char* none) {
    // Empty fields print a placeholder: "none" for the device and "n/a" for the others.
    return std::string(" ") + name + "=" + (text.empty() ? std::string(none) : text);
  };
  return CommProfile().PortLineHead + port + field("DEVICE", result.Device, "none") +
         field("VERSION", result.Version, "n/a") + field("LOOPBACK", result.Loopback, "n/a") +
         field("ECHO", result.Echo, "n/a");
}

