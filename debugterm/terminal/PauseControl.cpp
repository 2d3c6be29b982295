#include "PauseControl.h"

bool TPauseControl::Receive(std::span<const std::uint8_t> bytes,
                            const TReceiveHistory::TRun& show) {
  return m_history.Append(bytes, m_state == TPauseState::Running ? show : nullptr);
}

void TPauseControl::Press() {
  if (m_state == TPauseState::Running) {
    m_position = m_history.End();
    m_state = TPauseState::Paused;
    m_caption = kResumeCaption;
  } else if (m_state == TPauseState::Paused) {
    m_state = TPauseState::Resuming;
    m_caption = kResumingCaption;
  }
}

void TPauseControl::Tick(const TReceiveHistory::TRun& show) {
  if (m_state == TPauseState::Paused) Blink();
  if (m_state == TPauseState::Resuming) ReplayBlock(show);
}

void TPauseControl::Reset() {
  m_state = TPauseState::Running;
  m_caption = kPauseCaption;
  m_blink = kBlinkShownTicks;
}

// "Resume" for 10 ticks, then an empty caption for 3.
void TPauseControl::Blink() {
  if (--m_blink > 0) return;
  const bool shown = !m_caption.empty();
  m_caption = shown ? "" : kResumeCaption;
  m_blink = shown ? kBlinkHiddenTicks : kBlinkShownTicks;
}

// Bytes recycled while paused are gone; the replay starts at the oldest one still held.
void TPauseControl::ReplayBlock(const TReceiveHistory::TRun& show) {
  std::uint64_t next = 0;
  const std::string_view run = m_history.RunFrom(m_position, next);
  if (!run.empty() && show) show(run);
  m_position = next;
  if (m_position >= m_history.End()) Reset();
}
