/*
 * Turns received bytes into text to write: the bytes as they are, a hex dump, or the module's
 * character screen. THexOutput gathers bytes into 16-byte lines and keeps a running offset.
 * TScreenOutput feeds a TScreen in pieces and numbers lines from the start of the output through
 * m_base. It records when each line first got text and writes each line once, through m_written,
 * after it scrolls above the window. On a live terminal it then redraws the window below with ANSI
 * cursor moves, tracking the terminal's cursor in m_cursorRow.
 */
#include "ReceivedText.h"

#include <time.h>

#include <algorithm>
#include <cstdio>

#include "screen/ScreenConfig.h"

namespace {

constexpr std::size_t kHexLineBytes = 16;
constexpr std::size_t kFeedPiece = 1024;   // bytes the screen takes at a time
constexpr int kScreenKeptLines = kMaxScrollBackLines;
constexpr const char* kTerminalLineEnd = "\r\n";  // the terminal's own translation is off

// A count of zero or less gives no text, so a move of no rows or columns writes nothing; Csi(3,
// 'A') gives ESC [3A, three rows up.
std::string Csi(int count, char command) {
  return count > 0 ? "\033[" + std::to_string(count) + command : std::string();
}

}  // namespace

// ---- hex dump -------------------------------------------------------------------------------

std::string THexOutput::Receive(std::string_view bytes, TWallClock::time_point when) {
  std::string out;
  for (char byte : bytes) {
    // A line's timestamp is that of its first byte.
    if (m_pending.empty()) m_lineTime = when;
    m_pending += byte;
    // A full line is written at once; the rest waits in m_pending for more bytes, the idle timer
    // or Finish.
    if (m_pending.size() == kHexLineBytes) out += Line();
  }
  return out;
}

std::string THexOutput::Idle() { return m_pending.empty() ? std::string() : Line(); }

std::string THexOutput::Line() {
  std::string line = m_timestamps ? TimestampText(m_lineTime) : std::string();
  char field[24];
  // The offset counts the bytes already shown and is printed as eight hex digits.
  std::snprintf(field, sizeof field, "%08llx  ", m_offset);
  line += field;
  std::string text;
  for (std::size_t i = 0; i < kHexLineBytes; ++i) {
    if (i < m_pending.size()) {
      const auto byte = static_cast<unsigned char>(m_pending[i]);
      std::snprintf(field, sizeof field, "%02x ", byte);
      line += field;
      // Only the printable ASCII bytes 0x20 to 0x7E show as text; all others show as '.'.
      text += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
    } else {
      // A short line is padded so its text column lines up with that of full lines.
      line += "   ";
    }
    // The extra space after the eighth byte splits the hex into two groups of eight.
    if (i == kHexLineBytes / 2 - 1) line += ' ';
  }
  // The offset grows by the bytes actually shown: after an idle line of 5 bytes at 0x10, the next
  // line starts at 0x15.
  m_offset += m_pending.size();
  m_pending.clear();
  return line + " |" + text + "|\n";
}

// ---- the character screen -------------------------------------------------------------------

TScreenOutput::TScreenOutput(int rows, int columns, bool live, bool timestamps)
    : m_rows(std::max(1, rows)), m_live(live), m_timestamps(timestamps) {
  TScreenConfig config;
  config.Wrap = TWrapMode::Pane;
  config.MaxLines = kScreenKeptLines;
  m_screen.SetConfig(config);
  // Columns are clamped to between 1 and kScreenLineWidth.
  m_screen.Layout(m_rows, std::clamp(columns, 1, kScreenLineWidth));
  m_shown.assign(static_cast<std::size_t>(m_rows), std::string());
}

std::string TScreenOutput::LineText(long long line) const {
  // Lines already let go (before m_base) or past the screen's last line read as empty.
  const long long index = line - m_base;
  if (index < 0 || index >= m_screen.LineCount()) return {};
  std::string_view text =
      m_screen.Line(static_cast<int>(index)).substr(0, m_screen.VisibleColumns());
  // Trailing spaces are cut. On an all-space line find_last_not_of gives npos, and npos + 1 wraps
  // to 0, so the text is empty.
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  std::string shown(text);
  if (m_timestamps && !shown.empty()) {
    const auto stamp = m_stamps.find(line);
    // Only a line with text and a recorded time gets the timestamp.
    if (stamp != m_stamps.end()) shown.insert(0, TimestampText(stamp->second));
  }
  return shown;
}

// Lines line..end - 1 written out, each once.
std::string TScreenOutput::Commit(long long end) {
  std::string out;
  // m_written moves forward only here, so a line is never written twice, and its stamp is dropped
  // once written.
  for (; m_written < end; ++m_written) {
    out += LineText(m_written) + (m_live ? kTerminalLineEnd : "\n");
    m_stamps.erase(m_written);
  }
  return out;
}

void TScreenOutput::StampLines(TWallClock::time_point when) {
  if (!m_timestamps) return;
  // Only unwritten lines with text and no stamp get one, so a line keeps the time of the receive
  // that first put text on it.
  for (long long line = m_written; line < m_base + m_screen.LineCount(); ++line)
    if (!m_stamps.contains(line) && !LineText(line).empty()) m_stamps.emplace(line, when);
}

// The screen keeps every line until written; before it could hold no more, the written part
// is let go (what it drops is written first), so line numbers stay those of the output.
std::string TScreenOutput::Feed(std::string_view bytes) {
  std::string out;
  // Trimming starts when the lines held plus the piece's byte count plus one would reach the cap.
  // With 1024-byte pieces that is kScreenKeptLines - 1025 lines held.
  if (m_screen.LineCount() + static_cast<int>(bytes.size()) + 1 >= kScreenKeptLines) {
    TScreenConfig config = m_screen.Config();
    const int before = m_screen.LineCount();
    // All but the last m_rows lines are written. Setting MaxLines to m_rows then lets the screen
    // drop them, and m_base grows by the count dropped before the cap is restored.
    out = Commit(m_base + before - m_rows);
    config.MaxLines = m_rows;
    m_screen.SetConfig(config);
    m_base += before - m_screen.LineCount();
    config.MaxLines = kScreenKeptLines;
    m_screen.SetConfig(config);
  }
  m_screen.Write(bytes);
  return out;
}

std::string TScreenOutput::Begin() {
  if (!m_live) return {};
  // It reserves the window's height below the current line and goes back to its top: for 24 rows,
  // 23 line ends and then ESC [23A.
  m_cursorRow = 0;
  std::string out = "\r";
  for (int row = 1; row < m_rows; ++row) out += kTerminalLineEnd;
  return out + Csi(m_rows - 1, 'A');
}

std::string TScreenOutput::Receive(std::string_view bytes, TWallClock::time_point when) {
  std::string written;
  while (!bytes.empty()) {
    // Pieces of at most kFeedPiece bytes, each stamped, let Feed's trim check run before every
    // piece.
    const std::string_view piece = bytes.substr(0, kFeedPiece);
    bytes.remove_prefix(piece.size());
    written += Feed(piece);
    StampLines(when);
  }
  // Lines above the window's top can no longer change, so they are written now.
  written += Commit(TopLine());
  if (!m_live) return written;
  // When nothing scrolled out, only the changed rows are repainted.
  if (written.empty()) return Redraw(false);
  // The window scrolled: what left it goes above, the window is drawn again under it.
  std::string out = MoveToRow(0) + "\r\033[J" + written;
  return out + Redraw(true);
}

std::string TScreenOutput::MoveToRow(int row) {
  // Moves are relative to where the cursor was left: ESC [nA goes up and ESC [nB goes down.
  std::string out = row < m_cursorRow ? Csi(m_cursorRow - row, 'A') : Csi(row - m_cursorRow, 'B');
  m_cursorRow = row;
  return out;
}

// The window drawn below what was written: after a scroll all of it from the cursor's row,
// line by line (the terminal scrolls to make room), else the rows that changed. The
// terminal's cursor ends where the module's stands.
std::string TScreenOutput::Redraw(bool scrolled) {
  std::string out;
  for (int row = 0; row < m_rows; ++row) {
    const std::string text = LineText(TopLine() + row);
    auto& shown = m_shown[static_cast<std::size_t>(row)];
    if (scrolled) {
      // After a scroll every row is printed after a line end, so the terminal scrolls to make
      // room, and m_cursorRow follows the rows.
      out += (row ? kTerminalLineEnd : "") + text;
      m_cursorRow = row;
    } else if (text != shown) {
      out += MoveToRow(row);
      // ESC [K clears the rest of the row, removing old text that was longer than the new.
      out += "\r" + text + "\033[K";
    }
    shown = text;
  }
  const TCell cursor = m_screen.Cursor();
  // The cursor is moved right by the stamp's width only when its line has text, because only lines
  // with text carry a stamp.
  const int stampWidth = m_timestamps && !LineText(m_base + cursor.Line).empty()
                             ? static_cast<int>(TimestampText({}).size())
                             : 0;
  // The clamp keeps the terminal cursor inside the window even when the module's cursor line is
  // outside it.
  const int row = std::clamp(static_cast<int>(m_base + cursor.Line - TopLine()), 0, m_rows - 1);
  out += MoveToRow(row);
  // The column is counted from the screen's left column, so a horizontally scrolled screen still
  // places the cursor right.
  return out + "\r" + Csi(cursor.Column - m_screen.LeftColumn() + stampWidth, 'C');
}

std::string TScreenOutput::Finish() {
  // last starts before m_written, so when no line has text Commit writes nothing. Empty lines
  // after the last line with text are dropped, while those between lines with text are kept.
  long long last = m_written - 1;
  for (long long line = m_written; line < m_base + m_screen.LineCount(); ++line)
    if (!LineText(line).empty()) last = line;
  // On a live terminal the drawn window is erased, and the final lines are written in its place.
  std::string out = m_live ? MoveToRow(0) + "\r\033[J" : std::string();
  out += Commit(last + 1);
  return out;
}
