#pragma once
// Pause and resume of the receive pane: while paused, received bytes go only to the
// history; resuming replays them one history block per timer tick.

#include <cstdint>
#include <span>
#include <string>

#include "ReceiveHistory.h"

enum class TPauseState : std::uint8_t { Running = 0, Resuming = 1, Paused = 2 };

inline constexpr const char* kPauseCaption = "&Pause";
inline constexpr const char* kResumeCaption = "Resume";
inline constexpr const char* kResumingCaption = "Resuming";

class TPauseControl {
 public:
  explicit TPauseControl(TReceiveHistory& history) : m_history(history) {}

  // Received bytes: stored, and shown through `show` unless paused or resuming.
  // False when the history ran out of memory.
  bool Receive(std::span<const std::uint8_t> bytes, const TReceiveHistory::TRun& show);
  // The Pause/Resume button.
  void Press();
  // A pause timer tick: blinks the caption while paused, replays one block while resuming.
  void Tick(const TReceiveHistory::TRun& show);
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
  void Blink();
  void ReplayBlock(const TReceiveHistory::TRun& show);

  TReceiveHistory& m_history;
  TPauseState m_state = TPauseState::Running;
  std::string m_caption = kPauseCaption;
  int m_blink = kBlinkShownTicks;
  std::uint64_t m_position = 0;  // where display stopped
};
