/*
 * Picks and prepares a port slot for a scan or download. ChooseSlot, under g_slotLock, prefers a
 * terminal slot already on the port, then a terminal place without a terminal when one is needed,
 * else a free scan slot. AcquireSlot then opens that slot at 9600 baud, or stops the events of a
 * terminal that already has it open and reconfigures it. ReleasePortSlot undoes either path.
 */
#include "PortSlotChoice.h"

#include <QString>
#include <mutex>

#include "IdentifyConstants.h"
#include "portlist/PortRules.h"
#include "profile/CommMessages.h"
#include "profile/CommProfile.h"
#include "report/ResultLines.h"
#include "serial/PortSlots.h"

namespace {

constexpr int kFirstTerminalSlot = 1;
constexpr int kLastTerminalSlot = kLastPortSlot;
constexpr int kLastScanSlot = 0;

std::mutex g_slotLock;

// Under the slot lock: the terminal on the port, a free terminal place, or a free scan slot.
// reported tells that the failure has been reported (252).
int ChooseSlot(const std::string& port, bool needsTerminal, const TTerminalHooks& terminals,
               bool& reported) {
  std::lock_guard<std::mutex> lock(g_slotLock);
  // A terminal slot whose port name matches case-insensitively is taken whether or not
  // needsTerminal is set.
  for (int n = kFirstTerminalSlot; n <= kLastTerminalSlot; ++n)
    if (TerminalExists(n, terminals) && SamePortName(PortSlot(n).PortName(), port)) {
      PortSlot(n).SetReserved(false);
      return n;
    }
  if (needsTerminal) {
    for (int n = kFirstTerminalSlot; n <= kLastTerminalSlot; ++n)
      if (!TerminalExists(n, terminals)) {
        PortSlot(n).SetReserved(false);
        return n;
      }
    ReportError(kMsgNoTerminalPlace);
    reported = true;
    return kNoSlot;
  }
  // Scan slots run from 0 down to kFirstPortSlot. The reservation keeps other callers from
  // choosing this slot while AcquireSlot opens it outside the lock.
  for (int n = kLastScanSlot; n >= kFirstPortSlot; --n) {
    TSerial& slot = PortSlot(n);
    if (!slot.Opened() && !slot.Reserved()) {
      slot.SetReserved(true);
      return n;
    }
  }
  return kNoSlot;
}

}  // namespace

bool TerminalExists(int place, const TTerminalHooks& terminals) {
  return terminals.Exists && terminals.Exists(place);
}

bool IsScanSlot(int slot) { return slot >= kFirstPortSlot && slot <= kLastScanSlot; }

namespace {

// AcquirePortSlot; reported tells that the failure has been reported.
int AcquireSlot(const std::string& port, bool needsTerminal, const TTerminalHooks& terminals,
                std::uint32_t& error, bool& reported) {
  error = 0;
  reported = false;
  int slot = ChooseSlot(port, needsTerminal, terminals, reported);
  if (slot == kNoSlot) return kNoSlot;
  TSerial& serial = PortSlot(slot);
  // When an open fails, its error is kept and the reservation is dropped so that the slot can be
  // chosen again.
  if (IsScanSlot(slot) || !serial.Opened()) {
    if (!serial.Open(port, "9600", "None", "8", false)) {
      error = serial.LastError();
      serial.SetReserved(false);
      return kNoSlot;
    }
    return slot;
  }
  // Outside the slot lock: the terminal waits for the window thread, which may itself be
  // waiting for that lock.
  if (terminals.StopEvents) terminals.StopEvents(slot);
  serial.Configure("9600", "None", "8", true);
  return slot;
}

}  // namespace

int AcquirePortSlot(const std::string& port, bool needsTerminal, std::uint32_t& error,
                    const TTerminalHooks& terminals) {
  bool reported = false;
  return AcquireSlot(port, needsTerminal, terminals, error, reported);
}

int AcquireDownloadSlot(const std::string& port, bool needsTerminal,
                        const TTerminalHooks& terminals) {
  std::uint32_t error = 0;
  bool reported = false;
  const int slot = AcquireSlot(port, needsTerminal, terminals, error, reported);
  // A slot that was found, or a failure that was already reported, passes straight through.
  // Otherwise error 0 means no scan slot was free, and any other value is the open's error code,
  // which becomes the reason text.
  if (slot != kNoSlot || reported) return slot;
  const QString reason = error == 0 ? QString(kReasonNoFreeSlot)
                                    : QString::fromStdString(OpenFailureReason(error));
  ReportError(QString(CommProfile().PortUnavailable).arg(QString::fromStdString(port), reason));
  return kNoSlot;
}

void MarkScanSlotsRemoved(const std::string& port) {
  std::lock_guard<std::mutex> lock(g_slotLock);
  for (int n = kFirstPortSlot; n <= kLastScanSlot; ++n) {
    TSerial& slot = PortSlot(n);
    if (slot.Opened() && SamePortName(slot.PortName(), port)) slot.MarkRemoved();
  }
}

void ReleasePortSlot(int slot, const TTerminalHooks& terminals) {
  // kNoSlot is ignored, so a failed acquisition can be released without a check.
  if (slot == kNoSlot) return;
  if (IsScanSlot(slot)) {
    PortSlot(slot).Close(true);
    return;
  }
  if (terminals.TakeBack) terminals.TakeBack(slot);
}

void WithTerminalPort(int slot, const std::function<void()>& work,
                      const TTerminalHooks& terminals) {
  if (IsScanSlot(slot) || !terminals.WithPortLocked)
    work();
  else
    terminals.WithPortLocked(slot, work);
}
