#pragma once
// The receive thread of a debug terminal: waits on the port for received characters,
// modem line changes and an empty transmit queue, reads what came, and hands every
// window-side step to the window thread, waiting until that step has run there.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "TerminalConstants.h"
#include "TM1Debug.h"

class TSerial;

class TEventThread {
 public:
  class TClient {
   public:
    virtual ~TClient() = default;
    // Window thread, while the event thread waits; must not stop the event thread.
    // Bytes are waiting: the RX lamp, and in plain modes the own echo is discarded.
    virtual void ReceiveStarted() = 0;
    virtual void Display(std::span<const std::uint8_t> staged) = 0;
    // kEventCts, kEventDsr and kEventTxEmpty bits, with the modem status read after them.
    virtual void LinesChanged(std::uint32_t events, std::uint32_t modemStatus) = 0;

    // Event thread; must return at once.
    // Have the window thread call RunHandOver soon.
    virtual void Wake() = 0;
    // The port's device went away; the thread is ending.
    virtual void PortLost() = 0;
  };

  // `portLock` guards the port against the window thread's own calls; WaitEvent runs
  // without it so that CancelEvents can end it, and only reports a removal, which the next
  // locked call closes. While stopping, the thread gives up waiting for the lock: the window
  // thread may hold it while it waits for the thread.
  TEventThread(TSerial& port, std::recursive_mutex& portLock, TClient& client);
  ~TEventThread();
  TEventThread(const TEventThread&) = delete;
  TEventThread& operator=(const TEventThread&) = delete;

  // With a TM1 table the port carries TM1 reports, otherwise plain bytes. Unless
  // `released`, nothing is read before Release (the receive pane has been laid out).
  void Start(const std::optional<TTM1DebugTable>& tm1, bool released);
  void Release();
  // Window thread: asks the thread to end and, until it has, cancels port waits and runs
  // the hand-over it waits for.
  void Terminate();
  bool Running() const;
  // Window thread: runs the hand-over the event thread is waiting for, if any.
  void RunHandOver();

 private:
  void Main();
  void WaitUntilReleased();
  void Serve();
  bool PortUsable();
  void ReceiveStep();
  void ReceivePlain();
  void ReceiveTM1();
  void HandOver(const std::function<void()>& work);
  std::unique_lock<std::recursive_mutex> LockPort();
  bool Terminating() const;
  void CancelWait();

  TSerial& m_port;
  std::recursive_mutex& m_portLock;
  TClient& m_client;
  std::optional<TTM1DebugTable> m_tm1;
  std::array<std::uint8_t, kStagingSize> m_staging{};
  std::thread m_thread;

  mutable std::mutex m_lock;  // guards the fields below
  std::condition_variable m_changed;
  bool m_released = false;
  bool m_terminate = false;
  bool m_running = false;
  bool m_handOverRunning = false;
  const std::function<void()>* m_pending = nullptr;
};
