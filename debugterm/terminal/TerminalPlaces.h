#pragma once
// What port slot selection needs from the debug terminals. The window side registers
// itself once it exists; programs without terminals leave it unset.

class TTerminalPlaces {
 public:
  virtual ~TTerminalPlaces() = default;
  // Any thread.
  virtual bool Exists(int terminal) const = 0;
  // The first free terminal number, 0 when all four are in use.
  virtual int FirstFree() const = 0;
  // Any thread; returns once terminal n's event thread has stopped, so that its port can
  // be reconfigured.
  virtual void TerminateThread(int terminal) = 0;
  // Any thread; terminal n takes its borrowed port back and reopens it with its own
  // settings.
  virtual void HandBack(int terminal) = 0;
};

void SetTerminalPlaces(TTerminalPlaces* places);
// Nullptr while no window side is registered.
TTerminalPlaces* TerminalPlaces();
