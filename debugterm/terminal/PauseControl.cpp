#include "PauseControl.h"

#include <algorithm>

bool TPauseControl::Receive(std::span<const std::uint8_t> bytes, TArrival at,
                            const TShow& show) {
  if (m_state != TPauseState::Running) {
    NoteArrival(at);
    return m_history.Append(bytes, nullptr);
  }
  return m_history.Append(bytes, [&](std::string_view run) {
    if (show) show(run, at);
  });
}

void TPauseControl::Press() {
  if (m_state == TPauseState::Running) {
    m_position = m_history.End();
    m_arrivals.clear();
    m_state = TPauseState::Paused;
    m_caption = kResumeCaption;
  } else if (m_state == TPauseState::Paused) {
    m_state = TPauseState::Resuming;
    m_caption = kResumingCaption;
  }
}

void TPauseControl::Tick(const TShow& show) {
  if (m_state == TPauseState::Paused) Blink();
  if (m_state == TPauseState::Resuming) ReplayBlock(show);
}

void TPauseControl::Reset() {
  m_state = TPauseState::Running;
  m_caption = kPauseCaption;
  m_blink = kBlinkShownTicks;
  m_arrivals.clear();
}

// "Resume" for 10 ticks, then an empty caption for 3.
void TPauseControl::Blink() {
  if (--m_blink > 0) return;
  const bool shown = !m_caption.empty();
  m_caption = shown ? "" : kResumeCaption;
  m_blink = shown ? kBlinkHiddenTicks : kBlinkShownTicks;
}

// Bytes recycled while paused are gone; the replay starts at the oldest one still held.
void TPauseControl::ReplayBlock(const TShow& show) {
  std::uint64_t next = 0;
  const std::string_view run = m_history.RunFrom(m_position, next);
  if (!run.empty() && show) ShowWithArrivals(run, next - run.size(), show);
  m_position = next;
  if (m_position >= m_history.End()) Reset();
}

// The oldest arrivals go first when there are too many; their bytes are the first to be
// recycled anyway.
void TPauseControl::NoteArrival(TArrival at) {
  if (!m_arrivals.empty() && m_arrivals.back().At == at) return;
  m_arrivals.push_back({m_history.End(), at});
  if (m_arrivals.size() > kMaxArrivalMarks) m_arrivals.pop_front();
}

TPauseControl::TArrivals::const_iterator TPauseControl::FirstArrivalAfter(
    std::uint64_t position) const {
  return std::upper_bound(
      m_arrivals.begin(), m_arrivals.end(), position,
      [](std::uint64_t p, const TArrivalMark& mark) { return p < mark.Position; });
}

// The arrival of the run that holds `position`; the oldest one kept for bytes before it.
TArrival TPauseControl::ArrivalOf(std::uint64_t position) const {
  if (m_arrivals.empty()) return {};
  const auto after = FirstArrivalAfter(position);
  return after == m_arrivals.begin() ? after->At : std::prev(after)->At;
}

// A run split where another arrival begins, each piece shown with its own time.
void TPauseControl::ShowWithArrivals(std::string_view run, std::uint64_t from,
                                     const TShow& show) const {
  while (!run.empty()) {
    const auto next = FirstArrivalAfter(from);
    std::size_t count = run.size();
    if (next != m_arrivals.end())
      count = static_cast<std::size_t>(std::min<std::uint64_t>(count, next->Position - from));
    show(run.substr(0, count), ArrivalOf(from));
    run.remove_prefix(count);
    from += count;
  }
}
