// The screen's display modes beside plain text (hex dump, control characters as symbols),
// timestamps at the start of received lines, and the text of lines as they are shown.
#include "Screen.h"


namespace {

constexpr char kBlank = ' ';
constexpr std::uint8_t kDelete = 0x7F;
constexpr char32_t kControlPictures = 0x2400;  // U+2400 shows byte 0, U+241F byte 31
constexpr char32_t kDeletePicture = 0x2421;

// Mixed display shows these as symbols instead of acting on them.
bool ShownAsSymbol(std::uint8_t byte) { return byte < 0x20 || byte == kDelete; }

void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t SymbolOf(std::uint8_t byte) {
  return byte == kDelete ? kDeletePicture : kControlPictures + byte;
}

// Byte `index` of a hex line: two digits, one more blank after the eighth byte.
int HexDigitsColumn(int index) {
  return kHexFirstByteColumn + 3 * index + (index >= kHexBytesPerLine / 2 ? 1 : 0);
}

// Lower-case hexadecimal with exactly `digits` digits (the low ones).
std::string HexText(std::uint64_t value, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[i] = kDigits[value & 0x0F];
  return text;
}

char HexDumpChar(std::uint8_t byte) {
  return byte >= 0x20 && byte < kDelete ? static_cast<char>(byte) : '.';
}

}  // namespace

// ---- modes -----------------------------------------------------------------------------

void TScreen::SetDisplayMode(TDisplayMode mode) {
  if (mode == m_mode) return;
  StartFreshLine();
  m_mode = mode;
}

void TScreen::SetTimestamps(bool on) {
  if (on == m_timestamps) return;
  StartFreshLine();
  m_timestamps = on;
}

// The line in progress ends; what comes next starts a line of its own.
void TScreen::StartFreshLine() {
  const bool used =
      m_cursor.Line < LineCount() && Line(m_cursor.Line).find_first_not_of(kBlank) !=
                                         std::string_view::npos;
  if (used || m_hexCount > 0) NewLine();
  m_cursor.Column = 0;
  m_pending = TPendingParameter::None;
  m_breakDue = false;
  m_hexCount = 0;
  m_lineFresh = true;
  ReportFinishedLines();
}

void TScreen::StampLineStart() { PutText(TimestampText(m_arrival)); }

void TScreen::PutText(std::string_view text) {
  for (const char c : text) {
    EnsureCursorLine();
    PutChar(static_cast<std::uint8_t>(c));
  }
}

// Text into the cursor's line from `column` on, without moving the cursor.
void TScreen::PutAt(int column, std::string_view text) {
  TLine& line = LineAt(m_cursor.Line);
  for (const char c : text) {
    line.Chars[column] = c;
    line.Symbols.reset(column);
    ++column;
  }
  m_widest = std::max(m_widest, column);
}

// ---- mixed -----------------------------------------------------------------------------

void TScreen::WriteMixed(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t byte : bytes) {
    WriteMixedByte(byte);
    if (m_cursor.Line > m_unreported) ReportFinishedLines();
  }
}

// Every byte is put and wraps like printed text; a line ends after LF, and after CR unless
// LF follows it.
void TScreen::WriteMixedByte(std::uint8_t byte) {
  if (m_breakDue && byte != '\n') EndMixedLine();
  m_breakDue = false;
  EnsureCursorLine();
  if (m_lineFresh && m_timestamps) StampLineStart();
  m_lineFresh = false;
  PutChar(byte, ShownAsSymbol(byte));
  if (byte == '\r')
    m_breakDue = true;
  else if (byte == '\n')
    EndMixedLine();
}

// A wrap may have begun the next line already.
void TScreen::EndMixedLine() {
  if (m_cursor.Column != 0) NewLine();
  m_lineFresh = true;
}

// ---- hex -------------------------------------------------------------------------------

// With timestamps, a pause longer than HexPauseMs ends the hex line in progress.
void TScreen::WriteHex(std::span<const std::uint8_t> bytes, TArrival at) {
  if (m_timestamps && m_hexCount > 0 &&
      at - m_arrival > std::chrono::milliseconds(m_config.HexPauseMs))
    EndHexLine();
  m_arrival = at;
  std::uint64_t offset = m_received;
  for (std::uint8_t byte : bytes) {
    if (m_hexCount == 0) {
      EnsureCursorLine();
      StartHexLine(offset);
    }
    WriteHexByte(byte);
    ++offset;
    if (m_cursor.Line > m_unreported) ReportFinishedLines();
  }
}

// A blank line with the timestamp, the offset and the bar before the characters; the
// cursor stays in column 0 of it until the line is full.
void TScreen::StartHexLine(std::uint64_t offset) {
  BlankLine(m_cursor.Line);
  m_cursor.Column = 0;
  const int base = m_timestamps ? kTimestampWidth : 0;
  if (m_timestamps) PutAt(0, TimestampText(m_arrival));
  PutAt(base, HexText(offset, kHexOffsetDigits));
  PutAt(base + kHexTextBarColumn, "|");
  m_lineFresh = false;
}

void TScreen::WriteHexByte(std::uint8_t byte) {
  const int base = m_timestamps ? kTimestampWidth : 0;
  const int textColumn = base + kHexTextBarColumn + 1 + m_hexCount;
  PutAt(base + HexDigitsColumn(m_hexCount), HexText(byte, 2));
  const char text[] = {HexDumpChar(byte), '|'};
  PutAt(textColumn, std::string_view(text, 2));
  if (++m_hexCount == kHexBytesPerLine) EndHexLine();
}

void TScreen::EndHexLine() {
  m_hexCount = 0;
  BreakLine();
}

// ---- shown text ------------------------------------------------------------------------

std::string TScreen::ShownText(int line, int from, int to) const {
  const TLine& cells = LineAt(line);
  from = std::clamp(from, 0, kScreenLineWidth);
  to = std::clamp(to, from, kScreenLineWidth);
  std::string text;
  text.reserve(static_cast<std::size_t>(to - from));
  for (int column = from; column < to; ++column) {
    const auto byte = static_cast<std::uint8_t>(cells.Chars[column]);
    AppendUtf8(text, cells.Symbols[column] ? SymbolOf(byte) : char32_t{byte});
  }
  return text;
}

std::string TScreen::TrimmedShownText(int line) const {
  std::string text = ShownText(line);
  text.erase(text.find_last_not_of(kBlank) + 1);
  return text;
}

std::vector<std::string> TScreen::ShownLines() const {
  std::vector<std::string> lines;
  for (int line = 0; line < LineCount(); ++line) lines.push_back(TrimmedShownText(line));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string TScreen::AllText() const {
  const std::vector<std::string> lines = ShownLines();
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

// ---- finished lines --------------------------------------------------------------------

void TScreen::SetLineSink(TLineSink sink) {
  m_lineSink = std::move(sink);
  m_unreported = std::min(m_cursor.Line, LineCount());
}

// Every line above the cursor that has not been passed on yet goes to the sink.
void TScreen::ReportFinishedLines() {
  const int finished = std::min(m_cursor.Line, LineCount());
  if (!m_lineSink) {
    m_unreported = std::max(m_unreported, finished);
    return;
  }
  for (; m_unreported < finished; ++m_unreported) m_lineSink(TrimmedShownText(m_unreported));
}
