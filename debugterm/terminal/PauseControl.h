#pragma once
// Pause and resume of the receive pane: while paused, received bytes go only to the
// history; resuming replays them one history block per timer tick, each byte with the time
// it arrived.

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "ReceiveHistory.h"
#include "screen/Timestamp.h"

enum class TPauseState : std::uint8_t { Running = 0, Resuming = 1, Paused = 2 };

inline constexpr const char* kPauseCaption = "&Pause";
inline constexpr const char* kResumeCaption = "Resume";
inline constexpr const char* kResumingCaption = "Resuming";
inline constexpr std::size_t kMaxArrivalMarks = 65536;  // arrivals kept while not running

class TPauseControl {
 public:
  using TShow = std::function<void(std::string_view run, TArrival at)>;

  explicit TPauseControl(TReceiveHistory& history) : m_history(history) {}

  // Bytes that arrived at `at`: stored, and shown through `show` unless paused or resuming.
  // False when the history ran out of memory.
  bool Receive(std::span<const std::uint8_t> bytes, TArrival at, const TShow& show);
  // The Pause/Resume button.
  void Press();
  // A pause timer tick: blinks the caption while paused, replays one block while resuming.
  void Tick(const TShow& show);
  // Running, caption "&Pause", blink counter full.
  void Reset();

  TPauseState State() const { return m_state; }
  const std::string& Caption() const { return m_caption; }
  // The button itself; the window also needs the port to be open.
  bool ButtonEnabled() const { return m_state != TPauseState::Resuming; }
  bool ClearEnabled() const { return m_state == TPauseState::Running; }
  bool TimerWanted() const { return m_state != TPauseState::Running; }
  std::uint64_t Position() const { return m_position; }

 private:
  struct TArrivalMark {
    std::uint64_t Position;  // first byte of the run that arrived at At
    TArrival At;
  };

  using TArrivals = std::deque<TArrivalMark>;

  void Blink();
  void ReplayBlock(const TShow& show);
  void NoteArrival(TArrival at);
  TArrivals::const_iterator FirstArrivalAfter(std::uint64_t position) const;
  TArrival ArrivalOf(std::uint64_t position) const;
  void ShowWithArrivals(std::string_view run, std::uint64_t from, const TShow& show) const;

  TReceiveHistory& m_history;
  TPauseState m_state = TPauseState::Running;
  std::string m_caption = kPauseCaption;
  int m_blink = kBlinkShownTicks;
  std::uint64_t m_position = 0;  // where display stopped
  TArrivals m_arrivals;          // of the bytes stored since then, by position
};
