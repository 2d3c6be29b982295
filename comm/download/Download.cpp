/*
 * Downloads compiled programs into a module over a serial port slot. RunDownload first checks the
 * firmware version, then acquires a port slot and runs DownloadSlot for each marked program on
 * that same slot. EndDownload then writes the model's final byte, either on the port before
 * closing it or through a debug terminal. DownloadSlot re-probes the module and selects the
 * program slot. It then sends either the TM1 image byte by byte with echoes, or whole packets each
 * followed by the module's verdict. A failure is reported once: DownloadSlot reports its own
 * failures, and RunDownload reports a port removal only if no failure came first.
 */
#include "Download.h"

#include <QCoreApplication>
#include <QString>

#include <chrono>

#include "identify/Identify.h"
#include "identify/PortSlotChoice.h"
#include "profile/CommMessages.h"
#include "profile/CommProfile.h"
#include "progress/ProgressModel.h"
#include "report/ResultLines.h"
#include "serial/PortSlots.h"
#include "serial/Serial.h"

namespace {

using TClock = std::chrono::steady_clock;

// Models with a slot byte get the program slot number and one reply byte, which is not checked.
// TM1 gets its load byte, with a gap before and after. Other models get nothing.
void SelectSlot(TModuleModel model, int programSlot, TSerial& port) {
  if (FactsOf(model).SlotByte) {
    port.WriteByte(static_cast<std::uint8_t>(programSlot), kDownloadWriteTimeoutMs);
    port.ReadByte(ReadTimeoutMs());
  } else if (model == TModuleModel::TM1) {
    WaitMs(kTM1LoadGapMs);
    port.WriteByte(kTM1LoadByte, kTM1ByteTimeoutMs);
    WaitMs(kTM1LoadGapMs);
  }
}

// The hardware failure, unless the wait saw the device go: then EPortRemoved, the failure's
// real cause.
void ReportNoAnswer(TSerial& port, const char* message) {
  port.CheckOpen();
  ReportError(message);
}

// Image byte i (EEPROM address i) comes from the end of the reversed image.
bool SendTM1Byte(TSerial& port, const TSlotProgram& program, int i) {
  // Example: i = 0 takes Packets[255], which is EEPROM address 0, because the buffer holds the
  // image reversed. A timeout or a different echo fails the byte.
  std::uint8_t byte = program.Packets[kTM1ImageSize - 1 - i];
  port.WriteByte(byte, kTM1ByteTimeoutMs);
  if (port.ReadByte(kTM1ByteTimeoutMs) == byte) return true;
  ReportNoAnswer(port, CommProfile().TM1EchoFailure);
  return false;
}

// Written whole, echo read in one call, then the module's verdict.
bool SendPacket(TSerial& port, const TSlotProgram& program, int i) {
  // Packet i starts at byte i * kPacketSize. The echoed block is read but not compared. Only the
  // verdict byte decides, and any reply other than accepted or verify-failed, a timeout included,
  // is a hardware failure.
  const std::uint8_t* packet = program.Packets.data() + i * kPacketSize;
  port.WriteBlock(packet, kPacketSize, kDownloadWriteTimeoutMs);
  port.ReadBlock(kPacketSize, ReadTimeoutMs());
  int reply = port.ReadByte(ReadTimeoutMs());
  if (reply == kPacketAccepted) return true;
  if (reply == kPacketVerifyFailed)
    ReportError(CommProfile().VerifyFailure);
  else
    ReportNoAnswer(port, CommProfile().HardwareFailure);
  return false;
}

int PacketsToSend(TModuleModel model, const TSlotProgram& program) {
  if (model == TModuleModel::TM1) return kTM1ImageSize;
  // TM1 always sends its 256 bytes, whatever PacketCount says. For other models a negative count
  // sends nothing, and a count above kMaxPackets is cut to kMaxPackets, the most that Packets
  // holds.
  return std::clamp(program.PacketCount, 0, kMaxPackets);
}

QString RefusalFor(const TDownloadRequest& request, const TDownloadHooks& hooks) {
  // The shell's hook, when set, replaces the standard 301 message.
  if (hooks.VersionRefusal) return hooks.VersionRefusal(request.Model, request.VersionText);
  return VersionRefusal(request.Model, request.VersionText);
}

QString RemovalMessage(const EPortRemoved& removed) {
  const char* message = CommProfile().PortRemoved;
  // Uses the profile's message when it has one, otherwise the exception's own text.
  return message ? QString(message) : QString::fromStdString(removed.what());
}

// Step 5: the final byte starts the program, on the closed port or under its terminal.
void EndDownload(const TDownloadRequest& request, int slot, bool ok, TProgressModel& progress,
                 const TDownloadHooks& hooks) {
  // The progress window is asked to close, and events are processed, before the final byte is
  // sent.
  progress.RequestClose();
  QCoreApplication::processEvents();
  TSerial& port = PortSlot(slot);
  std::uint8_t finalByte = FactsOf(request.Model).FinalByte;
  // Goes to a terminal only on a port slot that is not a scan slot, when the download succeeded or
  // a terminal already exists, when terminals are not suppressed and when the shell supplied
  // OpenTerminal.
  bool toTerminal = !IsScanSlot(slot) && (ok || TerminalExists(slot, hooks.Terminals)) &&
                    !request.TerminalSuppressed && hooks.OpenTerminal;
  if (!toTerminal) {
    port.WriteByte(finalByte, kDownloadWriteTimeoutMs);
    port.Close(true);
    return;
  }
  hooks.OpenTerminal(slot, request.Model);
  QCoreApplication::processEvents();
  // Here the byte is written while the terminal lends its port, and the port is not closed.
  WithTerminalPort(
      slot, [&] { port.WriteByte(finalByte, kDownloadWriteTimeoutMs); }, hooks.Terminals);
}

// A removed port fails its program slot like any other failure, then ends the download.
bool DownloadSlots(const TDownloadRequest& request, int slot, TProgressModel& progress,
                   const TDownloadHooks& hooks) {
  bool ok = true;
  // Every program goes through the same port slot. The loop stops at the first failed program, so
  // later slots get no SlotDone call.
  for (const TDownloadProgram& program : request.Programs) {
    try {
      ok = DownloadSlot(request.Model, program.Slot, PortSlot(slot), *program.Program,
                        &progress, program.Bar);
    } catch (const EPortRemoved&) {
      // A removed port still marks this slot as failed before the exception goes on to
      // RunDownload.
      if (hooks.SlotDone) hooks.SlotDone(program.Slot, false);
      throw;
    }
    if (hooks.SlotDone) hooks.SlotDone(program.Slot, ok);
    if (!ok) break;
  }
  return ok;
}

}  // namespace

QString VersionRefusal(TModuleModel model, const std::string& versionText) {
  // With two string arguments, QString::arg fills the lowest-numbered marker with the version text
  // and the next with the model's display name.
  return QString(kMsgVersionNotProgrammable)
      .arg(QString::fromStdString(versionText),
           QString::fromUtf8(ModelDisplayName(model).data(), ModelDisplayName(model).size()));
}

bool DownloadSlot(TModuleModel model, int programSlot, TSerial& port, const TSlotProgram& program,
                  TProgressModel* progress, int bar) {
  // The identification result is not used, and neither is the probe's return value.
  IdentifyResult unused;
  if (model == TModuleModel::TM1)
    ProbeTM1(port, true, unused);
  else
    ProbeModel(port, model, unused);
  SelectSlot(model, programSlot, port);
  int count = PacketsToSend(model, program);
  // A default time point lies at the clock's epoch, so in practice the first packet blinks the
  // indicator.
  TClock::time_point lastBlink{};
  for (int i = 0; i < count; ++i) {
    TClock::time_point now = TClock::now();
    if (progress && now - lastBlink >= std::chrono::milliseconds(kBlinkIntervalMs)) {
      progress->BlinkTransmitIndicator();
      lastBlink = now;
    }
    bool sent = model == TModuleModel::TM1 ? SendTM1Byte(port, program, i)
                                           : SendPacket(port, program, i);
    if (!sent) return false;
    // Bar -1 advances the bar of the program slot itself.
    if (progress) progress->AdvanceProgress(bar < 0 ? programSlot : bar);
  }
  return true;
}

bool ReadTM1Report(TSerial& port, TTM1Report& report, const TTM1Abandon& abandon) {
  // The break is released before the report bytes are read.
  port.SetBreak(0);
  return ReadTM1Report([&port](std::uint32_t timeoutMs) { return port.ReadByte(timeoutMs); },
                       report, abandon);
}

bool RunDownload(const TDownloadRequest& request, TProgressModel& progress,
                 const TDownloadHooks& hooks) {
  WriteResultLine(TResultTag::Event,
                  QString(CommProfile().DownloadingTo).arg(QString::fromStdString(request.Port)));
  progress.ShowStatus(TStatusKind::Downloading, true);
  progress.PlaceTransmitIndicator(request.Row);
  // A refused version fails before any port slot is acquired.
  if (!IsVersionAccepted(request.Model, request.VersionText)) {
    ReportError(RefusalFor(request, hooks));
    return false;
  }
  int slot = kNoSlot;
  // The reply ends with the first failure reported; a removal met afterwards adds nothing.
  bool failureReported = false;
  try {
    slot = AcquireDownloadSlot(request.Port, request.NeedsTerminal, hooks.Terminals);
    // When no slot can be had, the function returns false without reporting an error itself.
    if (slot == kNoSlot) return false;
    bool ok = DownloadSlots(request, slot, progress, hooks);
    failureReported = !ok;
    EndDownload(request, slot, ok, progress, hooks);
    if (ok) WriteResultLine(TResultTag::Event, QString(CommProfile().DownloadSuccessful));
    return ok;
  } catch (const EPortRemoved& removed) {
    // Only a scan slot's port is closed after a removal. A slot borrowed from a terminal is left
    // as it is.
    if (IsScanSlot(slot)) PortSlot(slot).Close(true);
    if (!failureReported) ReportError(RemovalMessage(removed));
    return false;
  }
}
