#pragma once
// Which of the eight port slots a scan or download uses for a port, chosen under one
// process-wide lock. The debug terminals that own slots 1..4 are passed in by the caller.

#include <cstdint>
#include <functional>
#include <string>

// What the debug terminals tell the slot choice. Called from identification threads as well
// as the window thread; empty functions (no terminals) mean no terminal exists.
struct TTerminalHooks {
  std::function<bool(int place)> Exists;      // debug terminal window 1..4 exists
  std::function<void(int place)> StopEvents;  // stops its event thread before the port is lent
  std::function<void(int place)> TakeBack;    // reopens the port with the terminal's settings
  // Runs work while the terminal's event thread keeps off the port (its port lock held).
  std::function<void(int place, const std::function<void()>& work)> WithPortLocked;
};
// A slot -3..4 with the port open at 9600 baud, or kNoSlot with the open's error code in
// error (0 when every scan slot is taken). With needsTerminal a free terminal place is
// taken for the download's debug terminal; none free reports 252.
int AcquirePortSlot(const std::string& port, bool needsTerminal, std::uint32_t& error,
                    const TTerminalHooks& terminals);
// AcquirePortSlot for a download, which reports every failure: 252, or 254 with the reason
// the open gave (or that no scan slot is free), so that a pipe reply always ends.
int AcquireDownloadSlot(const std::string& port, bool needsTerminal,
                        const TTerminalHooks& terminals);
// Closes a scan slot; hands a terminal slot back to its terminal.
void ReleasePortSlot(int slot, const TTerminalHooks& terminals);
bool IsScanSlot(int slot);
// A removal notice for port: the scan slot holding it is marked removed, so its next
// operation closes it and raises EPortRemoved. Terminals handle their own slots.
void MarkScanSlotsRemoved(const std::string& port);
bool TerminalExists(int place, const TTerminalHooks& terminals);
// Runs work on a terminal slot whose terminal may be receiving (the final byte after the
// terminal took the port over); on other slots it just runs.
void WithTerminalPort(int slot, const std::function<void()>& work,
                      const TTerminalHooks& terminals);
