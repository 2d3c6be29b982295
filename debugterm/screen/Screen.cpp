/*
 * Keeps the terminal screen as a ring of fixed-width lines in which logical index 0 is the oldest
 * kept line. Write routes received bytes by display mode, then makes sure the cursor's line exists
 * and scrolls to follow the cursor. In text mode each byte is either a parameter for a pending
 * move, a printable character put at the cursor, or an enabled control code. Lines are appended on
 * demand up to the capacity; after that the oldest line is recycled in place, and cursor,
 * selection and unreported-line positions move up with it. Layout and SetConfig linearize and trim
 * the ring before re-clamping the scroll position.
 */
#include "Screen.h"

#include <algorithm>

namespace {

constexpr char kBlank = ' ';
constexpr const char* kLineBreak = "\r\n";

// Moves a position up with its lines when `count` of the oldest lines go.
TCell ShiftedUp(TCell cell, int count) {
  if (cell.Line < count) return TCell{};
  return TCell{cell.Line - count, cell.Column};
}

}  // namespace

// Normalized so that widths and the line limit are in range before any use.
TScreen::TScreen(const TScreenConfig& config) : m_config(config.Normalized()) {}

// FitCapacity may drop lines, so the top line and left column are re-clamped after it, not before.
void TScreen::SetConfig(const TScreenConfig& config) {
  m_config = config.Normalized();
  FitCapacity();
  SetTopLine(m_topLine);
  SetLeftColumn(m_leftColumn);
}

// ---- storage ---------------------------------------------------------------------------

TScreen::TLine TScreen::BlankLineText() {
  TLine line;
  // Only the characters need filling; a default bitset already marks no cell as a symbol.
  line.Chars.fill(kBlank);
  return line;
}

TScreen::TLine& TScreen::LineAt(int index) {
  return m_lines[(m_first + index) % m_lines.size()];
}

const TScreen::TLine& TScreen::LineAt(int index) const {
  return m_lines[(m_first + index) % m_lines.size()];
}

std::string_view TScreen::Line(int index) const {
  // Always the full width, trailing blanks included.
  return std::string_view(LineAt(index).Chars.data(), kScreenLineWidth);
}

bool TScreen::IsSymbol(int line, int column) const {
  // Only the column is range-checked; the line must already be valid.
  return column >= 0 && column < kScreenLineWidth && LineAt(line).Symbols[column];
}

// The scroll-back never holds less than one screenful.
int TScreen::Capacity() const { return std::max(m_config.MaxLines, m_visibleLines); }

void TScreen::AppendLine() {
  // Pushing at the vector's end keeps logical order only while m_first is 0. That holds because
  // m_first leaves 0 only by recycling a full ring, and Clear and every change of capacity
  // (FitCapacity) set it back to 0 first.
  if (LineCount() < Capacity()) {
    m_lines.push_back(BlankLineText());
  } else {
    RecycleOldestLine();
  }
}

// The oldest line becomes the new last line; everything moves up by one.
void TScreen::RecycleOldestLine() {
  LineAt(0) = BlankLineText();
  m_first = (m_first + 1) % LineCount();
  m_cursor = ShiftedUp(m_cursor, 1);
  m_anchor = ShiftedUp(m_anchor, 1);
  m_end = ShiftedUp(m_end, 1);
  // Counted down so that it keeps naming the same line after the shift.
  m_unreported = std::max(0, m_unreported - 1);
}

void TScreen::Linearize() {
  // Rotating makes slot m_first the first element, so erasing at the front and pushing at the back
  // then work in logical order.
  std::rotate(m_lines.begin(), m_lines.begin() + m_first, m_lines.end());
  m_first = 0;
}

void TScreen::DropOldestLines(int count) {
  // Expects the ring linearized and count no greater than LineCount, which is what FitCapacity
  // passes.
  m_lines.erase(m_lines.begin(), m_lines.begin() + count);
  m_cursor = ShiftedUp(m_cursor, count);
  m_anchor = ShiftedUp(m_anchor, count);
  m_end = ShiftedUp(m_end, count);
  m_topLine = std::max(0, m_topLine - count);
  m_unreported = std::max(0, m_unreported - count);
}

// After a change of capacity: lines in order from index 0, and no more than fit.
void TScreen::FitCapacity() {
  Linearize();
  if (LineCount() > Capacity()) DropOldestLines(LineCount() - Capacity());
}

void TScreen::BlankLine(int index, int fromColumn, int toColumn) {
  TLine& line = LineAt(index);
  // toColumn is exclusive; by default the whole line is blanked.
  std::fill(line.Chars.begin() + fromColumn, line.Chars.begin() + toColumn, kBlank);
  for (int column = fromColumn; column < toColumn; ++column) line.Symbols.reset(column);
}

// ---- geometry --------------------------------------------------------------------------

int TScreen::Rows() const { return std::max(1, m_visibleLines); }

// At least 1, so the wrap and scroll arithmetic never sees a width of 0 before the first Layout.
int TScreen::Columns() const { return std::max(1, m_visibleColumns); }

// W: the width that parameters, cursor moves and tabs wrap at.
int TScreen::WrapWidth() const {
  // Page mode wraps at the configured page width; otherwise it wraps at the pane width, capped at
  // the line width.
  if (m_config.Wrap == TWrapMode::Page) return m_config.PageWidth;
  return std::min(Columns(), kScreenLineWidth);
}

// The column at which printed characters continue on the next line.
int TScreen::PrintWrapLimit() const {
  if (m_config.Wrap == TWrapMode::Page) return m_config.PageWidth;
  // Pane printing wraps at the pane's right edge as currently scrolled. Example: 80 visible
  // columns with left column 10 wrap at column 90. With no visible columns and no scroll the limit
  // is 1.
  return std::clamp(m_visibleColumns + m_leftColumn, 1, kScreenLineWidth);
}

// The largest top line that still fills the view, so that the last screenful is shown.
int TScreen::MaxTopLine() const { return std::max(0, LineCount() - Rows()); }

// The horizontal range covers everything written and the cursor.
int TScreen::MaxLeftColumn() const {
  // Example: widest 120, cursor column 30 and 80 columns allow left columns up to 40.
  return std::max(0, std::max(m_widest, m_cursor.Column + 1) - Columns());
}

void TScreen::SetTopLine(int line) { m_topLine = std::clamp(line, 0, MaxTopLine()); }

void TScreen::SetLeftColumn(int column) {
  m_leftColumn = std::clamp(column, 0, MaxLeftColumn());
}

// Negative sizes count as 0. After trimming, lines are appended until one screenful exists, and
// the scroll position is then re-clamped because its limits depend on Rows and Columns.
void TScreen::Layout(int visibleLines, int visibleColumns) {
  m_visibleLines = std::max(0, visibleLines);
  m_visibleColumns = std::max(0, visibleColumns);
  FitCapacity();
  while (LineCount() < m_visibleLines) AppendLine();
  SetTopLine(m_topLine);
  SetLeftColumn(m_leftColumn);
}

void TScreen::Clear() {
  // Refilled to one screenful; with no visible lines the screen stays empty until a write makes
  // the cursor's line.
  m_lines.clear();
  m_first = 0;
  while (LineCount() < m_visibleLines) AppendLine();
  m_cursor = TCell{};
  m_pending = TPendingParameter::None;
  m_topLine = 0;
  m_leftColumn = 0;
  m_widest = 0;
  m_anchor = m_end = TCell{};
  m_lineFresh = true;
  m_breakDue = false;
  m_hexCount = 0;
  m_received = 0;
  m_unreported = 0;
}

// ---- writing ---------------------------------------------------------------------------

void TScreen::Write(std::string_view bytes, TArrival at) {
  // The same bytes, only read as unsigned.
  Write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), at);
}

void TScreen::Write(std::span<const std::uint8_t> bytes, TArrival at) {
  // Hex receives the arrival with each call, while text and mixed modes keep it in m_arrival for
  // the bytes they handle.
  switch (m_mode) {
    case TDisplayMode::Hex:
      WriteHex(bytes, at);
      break;
    case TDisplayMode::Mixed:
      m_arrival = at;
      WriteMixed(bytes);
      break;
    default:
      m_arrival = at;
      WriteText(bytes);
      break;
  }
  // Counted after the run is shown, so during the run this still holds the count from before its
  // first byte.
  m_received += bytes.size();
  // The run's last byte may have moved the cursor one line past the end; that line is made here,
  // before following the cursor.
  EnsureCursorLine();
  FollowCursor();
}

void TScreen::WriteText(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t byte : bytes) {
    WriteByte(byte);
    // Checked after every byte, so lines are passed on as soon as the cursor goes below the first
    // unreported line.
    if (m_cursor.Line > m_unreported) ReportFinishedLines();
  }
}

void TScreen::WriteByte(std::uint8_t byte) {
  // The previous byte may have left the cursor one line past the end, so the line is made before
  // anything is written to it.
  EnsureCursorLine();
  if (m_pending != TPendingParameter::None) {
    // A pending move takes any byte, control or printable, as a plain number.
    TakeParameter(byte);
  } else if (byte >= kFirstPrintable) {
    if (m_lineFresh && m_timestamps) StampLineStart();
    m_lineFresh = false;
    PutChar(byte);
  } else if (const auto code = static_cast<TControlCode>(byte); m_config.Enabled(code)) {
    AwaitStamp(code);
    Control(code);
  }
}

// A line begun by CR takes its timestamp before the first character put on it, a tab
// included; a cursor that is positioned or moved in between leaves the line without one.
void TScreen::AwaitStamp(TControlCode code) {
  // Example: CR then Tab stamps the line before the tab moves; CR then MoveTo clears the waiting
  // state, so that line gets no stamp. Bell, LF and the two clear codes keep it waiting.
  switch (code) {
    case TControlCode::Tab:
      if (m_lineFresh && m_timestamps) StampLineStart();
      m_lineFresh = false;
      break;
    case TControlCode::Bell:
    case TControlCode::LineFeed:
    case TControlCode::ClearRight:
    case TControlCode::ClearDown:
    case TControlCode::CarriageReturn:
      break;
    default:
      m_lineFresh = false;
      break;
  }
}

// The cursor is at most one line below the last line; that line is made on demand.
void TScreen::EnsureCursorLine() {
  if (m_cursor.Line >= LineCount()) AppendLine();
}

void TScreen::TakeParameter(std::uint8_t byte) {
  if (m_pending == TPendingParameter::Line) {
    // Taken modulo the rows and counted from the top line: byte 30 with 25 rows goes to top line +
    // 5.
    m_cursor.Line = m_topLine + byte % Rows();
    m_pending = TPendingParameter::None;
    return;
  }
  // Taken modulo the wrap width: byte 85 wrapping at 80 gives column 5. After a column, MoveTo
  // still waits for its line.
  m_cursor.Column = byte % WrapWidth();
  m_pending = m_pending == TPendingParameter::ColumnThenLine ? TPendingParameter::Line
                                                             : TPendingParameter::None;
}

void TScreen::PutChar(std::uint8_t byte, bool symbol) {
  TLine& line = LineAt(m_cursor.Line);
  // There is no bounds check here; every cursor move either wraps or takes a modulo at a width no
  // larger than kScreenLineWidth.
  line.Chars[m_cursor.Column] = static_cast<char>(byte);
  line.Symbols[m_cursor.Column] = symbol;
  m_widest = std::max(m_widest, m_cursor.Column + 1);
  ++m_cursor.Column;
  // Example with 80 columns and no scroll: a character at column 79 sends the cursor to the next
  // line. This is a plain NewLine, so the continued line gets no timestamp.
  if (m_cursor.Column >= PrintWrapLimit()) NewLine();
}

void TScreen::NewLine() { m_cursor = TCell{m_cursor.Line + 1, 0}; }

// A line of received text ends: the next one may carry a timestamp.
void TScreen::BreakLine() {
  NewLine();
  m_lineFresh = true;
}

// One position back across line ends; a column past the wrap width is pulled back to it.
void TScreen::MoveLeft() {
  const int position = std::max(0, m_cursor.Line * kScreenLineWidth + m_cursor.Column - 1);
  m_cursor = TCell{position / kScreenLineWidth, position % kScreenLineWidth};
  if (m_cursor.Column >= WrapWidth()) m_cursor.Column = WrapWidth() - 1;
}

void TScreen::Control(TControlCode code) {
  switch (code) {
    case TControlCode::ClearScreen:
      // Only the visible rows that exist are blanked; the cursor then goes home as Home sends it.
      for (int line = m_topLine; line < std::min(m_topLine + Rows(), LineCount()); ++line)
        BlankLine(line);
      [[fallthrough]];
    case TControlCode::Home:
      m_cursor = TCell{m_topLine, 0};
      // Home resets the horizontal scroll but not the top line.
      m_leftColumn = 0;
      break;
    case TControlCode::MoveTo:
      m_pending = TPendingParameter::ColumnThenLine;
      break;
    case TControlCode::CursorLeft:
      MoveLeft();
      break;
    case TControlCode::CursorRight:
      if (++m_cursor.Column >= WrapWidth()) NewLine();
      break;
    case TControlCode::CursorUp:
      if (m_cursor.Line == 0) m_cursor.Column = 0;
      else --m_cursor.Line;
      break;
    case TControlCode::CursorDown:
      ++m_cursor.Line;
      break;
    case TControlCode::Bell:
      if (m_bell) m_bell();
      break;
    case TControlCode::Backspace:
      MoveLeft();
      BlankLine(m_cursor.Line, m_cursor.Column, m_cursor.Column + 1);
      break;
    case TControlCode::Tab: {
      const int tab = m_config.TabWidth;
      // Next tab stop: with width 8, column 13 goes to 16, and a column already on a stop moves a
      // whole width, from 16 to 24.
      m_cursor.Column = (m_cursor.Column / tab + 1) * tab;
      if (m_cursor.Column >= WrapWidth()) NewLine();
      break;
    }
    case TControlCode::LineFeed:
      // Normally LF goes straight down and keeps the column. In m_tm1Mode it breaks the line only
      // when the cursor is not already at column 0, so CR LF makes one break, not two.
      if (!m_tm1Mode) ++m_cursor.Line;
      else if (m_cursor.Column != 0) BreakLine();
      break;
    case TControlCode::ClearRight:
      BlankLine(m_cursor.Line, m_cursor.Column);
      break;
    case TControlCode::ClearDown: {
      // Whole lines are blanked, the cursor's line included, down to the bottom of the view; a
      // cursor below the view blanks only its own line.
      const int last = std::max(m_cursor.Line, m_topLine + Rows() - 1);
      for (int line = m_cursor.Line; line <= std::min(last, LineCount() - 1); ++line)
        BlankLine(line);
      break;
    }
    case TControlCode::CarriageReturn:
      BreakLine();
      break;
    case TControlCode::MoveToX:
      m_pending = TPendingParameter::Column;
      break;
    case TControlCode::MoveToY:
      m_pending = TPendingParameter::Line;
      break;
    case TControlCode::Count:
      break;
  }
}

// After a run: the cursor's line and column are brought into view. A hex line starts in
// column 0 whatever is scrolled, so the hex display follows lines only.
void TScreen::FollowCursor() {
  // Only downward moves scroll the view; a cursor above the top line is not brought back into
  // view.
  if (m_cursor.Line >= m_topLine + Rows()) m_topLine = m_cursor.Line - Rows() + 1;
  if (m_mode == TDisplayMode::Hex) return;
  // Example with 80 columns, left column 0 and the cursor at column 100: the left column becomes
  // 21.
  if (m_cursor.Column < m_leftColumn) {
    m_leftColumn = m_cursor.Column;
  } else if (m_cursor.Column >= m_leftColumn + Columns()) {
    m_leftColumn = m_cursor.Column - Columns() + 1;
  }
}

// ---- selection -------------------------------------------------------------------------

TCell TScreen::ClampCell(TCell cell) const {
  return TCell{std::clamp(cell.Line, 0, std::max(0, LineCount() - 1)),
               std::clamp(cell.Column, 0, kScreenLineWidth)};
}

void TScreen::StartSelection(TCell at) { m_anchor = m_end = ClampCell(at); }

void TScreen::ExtendSelection(TCell to) { m_end = ClampCell(to); }

// Collapses onto the start, so the selection stays empty where it began.
void TScreen::ClearSelection() { m_anchor = m_end = SelectionStart(); }

std::pair<int, int> TScreen::SelectedColumns(int line) const {
  const TCell start = SelectionStart();
  const TCell end = SelectionEnd();
  if (!HasSelection() || line < start.Line || line > end.Line) return {0, 0};
  return {line == start.Line ? start.Column : 0,
          line == end.Line ? end.Column : kScreenLineWidth};
}

std::string TScreen::SelectionText() const {
  if (!HasSelection()) return {};
  const TCell start = SelectionStart();
  const TCell end = SelectionEnd();
  std::string text;
  const int last = std::min(end.Line, LineCount() - 1);
  for (int line = start.Line; line <= last; ++line) {
    const auto [first, stop] = SelectedColumns(line);
    std::string piece = ShownText(line, first, stop);
    // A piece of blanks only has no non-blank character; npos + 1 wraps to 0, so the whole piece
    // is erased.
    piece.erase(piece.find_last_not_of(kBlank) + 1);
    text += piece;
    if (line < end.Line || start.Line == end.Line) text += kLineBreak;
  }
  return text;
}

std::string TScreen::TakeSelection() {
  // The text is read before the selection is cleared, because clearing empties it.
  std::string text = SelectionText();
  ClearSelection();
  return text;
}
