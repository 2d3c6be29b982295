/*
 * Runs one receive thread per terminal: Start spawns Main, which waits for Release and then loops
 * in Serve on the port's event wait, reading received bytes as plain data or as TM1 reports. Every
 * step that touches the window goes through HandOver, which posts a pointer to the work, calls
 * Wake, and blocks until the window thread's RunHandOver has run it. Terminate sets the flag and,
 * until Main clears m_running, keeps cancelling the port wait and running any pending hand-over,
 * because the thread may be blocked in either. m_lock guards the shared flags, and m_changed is
 * notified on every change to them.
 */
#include "EventThread.h"

#include <chrono>
#include <cstring>
#include <string>
#include <utility>

#include "identify/TM1Reports.h"
#include "serial/Serial.h"

namespace {

// The events the wait reports; kLineEvents is the subset passed on to LinesChanged together with
// the modem status.
constexpr std::uint32_t kWaitMask =
    kEventRxChar | kEventTxEmpty | kEventCts | kEventDsr | kEventErr;
constexpr std::uint32_t kLineEvents = kEventCts | kEventDsr | kEventTxEmpty;

// Ends the thread's work once termination is requested.
struct TStopRequested {};

}  // namespace

TEventThread::TEventThread(TSerial& port, std::recursive_mutex& portLock, TClient& client)
    : m_port(port), m_portLock(portLock), m_client(client) {}

TEventThread::~TEventThread() { Terminate(); }

void TEventThread::Start(const std::optional<TTM1DebugTable>& tm1, bool released) {
  // Terminate joins any earlier thread, so m_thread is not joinable when it is reassigned;
  // assigning to a joinable std::thread would call std::terminate.
  Terminate();
  m_tm1 = tm1;
  {
    std::lock_guard lock(m_lock);
    m_released = released;
    m_terminate = false;
    m_running = true;
  }
  m_thread = std::thread(&TEventThread::Main, this);
}

void TEventThread::Release() {
  {
    std::lock_guard lock(m_lock);
    m_released = true;
  }
  m_changed.notify_all();
}

bool TEventThread::Running() const {
  std::lock_guard lock(m_lock);
  return m_running;
}

bool TEventThread::Terminating() const {
  std::lock_guard lock(m_lock);
  return m_terminate;
}

void TEventThread::Terminate() {
  {
    std::lock_guard lock(m_lock);
    m_terminate = true;
  }
  m_changed.notify_all();
  // The thread may sit in WaitEvent, which needs CancelWait, or in HandOver, which needs
  // RunHandOver, so both are repeated on every slice until Main has cleared m_running.
  for (;;) {
    {
      std::lock_guard lock(m_lock);
      if (!m_running) break;
    }
    CancelWait();
    RunHandOver();
    std::unique_lock lock(m_lock);
    // Also wakes early when a hand-over is posted, so that it runs without waiting out the slice.
    m_changed.wait_for(lock, std::chrono::milliseconds(kTerminateWaitSliceMs),
                       [this] { return !m_running || m_pending != nullptr; });
  }
  if (m_thread.joinable()) m_thread.join();
}

// A cancel can slip in just before the thread starts a wait, so Terminate repeats it.
void TEventThread::CancelWait() {
  std::lock_guard windowLock(m_portLock);
  try {
    m_port.CancelEvents();
  } catch (const EPortRemoved&) {
    // The port closed itself; its wait has ended.
  }
}

void TEventThread::RunHandOver() {
  std::unique_lock lock(m_lock);
  // m_handOverRunning stops a RunHandOver reached from inside the work itself from running the
  // same work a second time.
  if (m_pending == nullptr || m_handOverRunning) return;
  const std::function<void()>* work = m_pending;
  m_handOverRunning = true;
  // The work runs without m_lock, so the client may call Running or Release from it without
  // deadlocking on the non-recursive mutex.
  lock.unlock();
  (*work)();
  lock.lock();
  m_handOverRunning = false;
  // The work is cleared only after it has run, so HandOver returns only then; the pointer refers
  // to a std::function on HandOver's stack and is valid only until that point.
  m_pending = nullptr;
  lock.unlock();
  m_changed.notify_all();
}

void TEventThread::HandOver(const std::function<void()>& work) {
  {
    std::lock_guard lock(m_lock);
    m_pending = &work;
  }
  m_client.Wake();
  std::unique_lock lock(m_lock);
  // There is no time-out; only RunHandOver, called from the window thread's Wake handling or from
  // Terminate, ends this wait.
  m_changed.wait(lock, [this] { return m_pending == nullptr; });
}

void TEventThread::Main() {
  WaitUntilReleased();
  try {
    Serve();
  } catch (const EPortRemoved&) {
    // A removal seen while stopping is not reported, because Terminate already ends the terminal.
    if (!Terminating()) m_client.PortLost();
  } catch (const TStopRequested&) {
    // Terminate is waiting.
  }
  {
    std::lock_guard lock(m_lock);
    m_running = false;
  }
  m_changed.notify_all();
}

// Retries while the window thread holds the lock, until termination is requested.
std::unique_lock<std::recursive_mutex> TEventThread::LockPort() {
  // The port lock is tried rather than taken: the window thread may hold it while it waits in
  // Terminate, and a blocking lock would deadlock.
  std::unique_lock port(m_portLock, std::try_to_lock);
  while (!port.owns_lock()) {
    std::unique_lock state(m_lock);
    if (m_changed.wait_for(state, std::chrono::milliseconds(kTerminateWaitSliceMs),
                           [this] { return m_terminate; }))
      throw TStopRequested{};
    state.unlock();
    port.try_lock();
  }
  return port;
}

void TEventThread::WaitUntilReleased() {
  std::unique_lock lock(m_lock);
  m_changed.wait(lock, [this] { return m_released || m_terminate; });
}

// A removed port is closed under the port lock here, not by the unlocked event wait.
bool TEventThread::PortUsable() {
  const auto portLock = LockPort();
  return m_port.CheckOpen();
}

void TEventThread::Serve() {
  // Reads bytes that were already queued before the first event wait began.
  if (!Terminating()) ReceiveStep();
  while (!Terminating() && PortUsable()) {
    const std::uint32_t events = m_port.WaitEvent(kWaitMask);
    if (Terminating()) break;
    // Zero events with the port still open loop again (for example after a cancelled wait); with
    // the port closed the loop ends.
    if (events == 0 && !m_port.Opened()) break;
    if (events & kLineEvents) {
      std::uint32_t status = 0;
      {
        const auto portLock = LockPort();
        status = m_port.ModemStatus();
      }
      HandOver([&] { m_client.LinesChanged(events & kLineEvents, status); });
    }
    if (events & (kEventRxChar | kEventErr)) ReceiveStep();
  }
}

void TEventThread::ReceiveStep() {
  int queued = 0;
  {
    const auto portLock = LockPort();
    queued = m_port.InQueueCount();
  }
  if (queued <= 0) return;
  // Runs before the read, so bytes the client consumes in ReceiveStarted are not read a second
  // time here.
  HandOver([this] { m_client.ReceiveStarted(); });
  if (m_tm1)
    ReceiveTM1();
  else
    ReceivePlain();
}

void TEventThread::ReceivePlain() {
  int count = 0;
  {
    const auto portLock = LockPort();
    count = m_port.ReadAvailable(m_staging.data(), kStagingSize);
  }
  if (count <= 0) return;
  const auto staged =
      std::span<const std::uint8_t>(m_staging.data(), static_cast<std::size_t>(count));
  // staged points into m_staging, which only this thread writes; the reference capture holds
  // because HandOver returns only after Display has run.
  HandOver([&] { m_client.Display(staged); });
}

// The port lock is taken per byte so that the window thread is never held up for a whole
// report.
void TEventThread::ReceiveTM1() {
  const auto readByte = [this](std::uint32_t timeoutMs) {
    const auto portLock = LockPort();
    return m_port.ReadByte(timeoutMs);
  };
  {
    const auto portLock = LockPort();
    m_port.SetBreak(0);
  }
  TTM1Report report{};
  // False when no complete report was read, including when termination cut the read short.
  if (!ReadTM1Report(readByte, report, [this] { return Terminating(); })) return;
  const std::string text = FormatTM1Report(*m_tm1, report);
  // Empty when the report's key is not in the table or its description is empty.
  if (text.empty()) return;
  // FormatTM1Report truncates to kStagingSize, so the copy fits m_staging.
  std::memcpy(m_staging.data(), text.data(), text.size());
  const auto staged = std::span<const std::uint8_t>(m_staging.data(), text.size());
  HandOver([&] { m_client.Display(staged); });
}
