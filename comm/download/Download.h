#pragma once
// Program download: one program slot's packets (a TM1's 256-byte image) into the module's
// EEPROM, the TM1 report reader, and the download sequence of a Run. Runs in the window
// thread.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "identify/ModuleFacts.h"
#include "identify/PortSlotChoice.h"
#include "identify/TM1Reports.h"

class TSerial;
class TProgressModel;

inline constexpr int kMaxPackets = kEepromSize / kPacketDataSize;      // 128
inline constexpr int kPacketBufferSize = kMaxPackets * kPacketSize;    // bytes

inline constexpr int kDownloadWriteTimeoutMs = 1000;  // ms per slot byte, packet, final byte
inline constexpr int kTM1ByteTimeoutMs = 40;          // ms per TM1 image byte and its echo
inline constexpr int kTM1LoadGapMs = 2;               // ms before and after AAh
inline constexpr int kBlinkIntervalMs = 25;           // ms at least between indicator blinks

// One program as the shell's slot results hold it.
struct TSlotProgram {
  bool DebugFlag = false;
  int PacketCount = 0;  // 18-byte packets; ignored for TM1
  // Packets back to back; for TM1 the first 256 bytes are the image reversed (byte 0 is
  // EEPROM address 255).
  std::array<std::uint8_t, kPacketBufferSize> Packets{};
};

// "301-Can not program version v1.3 of the BASIC Zirko 1.  Contact ..."
QString VersionRefusal(TModuleModel model, const std::string& versionText);

// Re-identifies the module, selects the program slot and sends the program; the profile's
// verify or hardware failure is reported on failure. The port must be open. Raises
// EPortRemoved. progress may be null; its bar (-1: the slot's) advances with each packet.
bool DownloadSlot(TModuleModel model, int programSlot, TSerial& port, const TSlotProgram& program,
                  TProgressModel* progress, int bar = -1);

// One report of a running TM1 program on the port, break released first; abandon (the
// caller's window closed) ends the wait early.
bool ReadTM1Report(TSerial& port, TTM1Report& report, const TTM1Abandon& abandon = {});

// A program slot marked for download.
struct TDownloadProgram {
  int Slot = 0;
  const TSlotProgram* Program = nullptr;
  int Bar = -1;  // the progress bar and progress line number; -1: the slot's
};

struct TDownloadRequest {
  std::string Port;
  int Row = -1;                      // the chosen row of the progress grid
  TModuleModel Model = TModuleModel::None;
  std::string VersionText;           // from the chosen module's identification
  std::vector<TDownloadProgram> Programs;  // in slot order
  bool NeedsTerminal = false;        // a program uses the debug terminal
  bool TerminalSuppressed = false;   // the batch switch that keeps terminals closed
};

// What the shell does around a download.
struct TDownloadHooks {
  // After each slot: the page is marked downloaded (or it and later pages not downloaded).
  std::function<void(int slot, bool ok)> SlotDone;
  // Opens or reuses debug terminal n on port slot n at the model's baud.
  std::function<void(int place, TModuleModel model)> OpenTerminal;
  // The debug terminals whose ports the download may borrow.
  TTerminalHooks Terminals;
  // The message of a module whose firmware version the model does not accept; empty: 301.
  std::function<QString(TModuleModel model, const std::string& versionText)> VersionRefusal;
};

// The line 503, the version check, the port slot, each marked slot, the final byte and the
// line 352 (the profile's lines). True when the last slot succeeded.
bool RunDownload(const TDownloadRequest& request, TProgressModel& progress,
                 const TDownloadHooks& hooks);
