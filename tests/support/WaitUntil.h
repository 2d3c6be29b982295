#pragma once
// Processing events until a condition holds, for tests that wait on a module or a thread.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

namespace test {

// A bound for a simulator's or a thread's answer, not a measurement.
inline constexpr int kWaitLimitMs = 8000;

// Processes events until done() holds; false when the limit passed first.
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = kWaitLimitMs) {
  const QDeadlineTimer deadline(limitMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTimer wake;
    wake.start(20);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace test
