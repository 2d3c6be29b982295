#pragma once
// The debug terminal's character screen: fixed-width lines with a scroll-back, a cursor
// driven by received bytes and control characters, scrolling and selection. Received bytes
// are shown as text, as a hex dump or with control characters as symbols, optionally with
// the time each line began. Pure C++: the painted view lives in screenview/.

#include <algorithm>
#include <array>
#include <bitset>
#include <compare>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ScreenConfig.h"
#include "Timestamp.h"

// A character position; for selections the column is a boundary 0..kScreenLineWidth.
struct TCell {
  int Line = 0;
  int Column = 0;
  auto operator<=>(const TCell&) const = default;
};

// Hex display: hexdump -C columns, one line per 16 bytes.
inline constexpr int kHexBytesPerLine = 16;
inline constexpr int kHexOffsetDigits = 8;
inline constexpr int kHexFirstByteColumn = 10;  // after the offset and two blanks
inline constexpr int kHexTextBarColumn = 60;    // "|" before the bytes as characters

// What the next received byte is taken as.
enum class TPendingParameter : std::uint8_t {
  None = 0,
  Line = 1,           // line expected
  ColumnThenLine = 2, // after code 2
  Column = 3,         // column expected
};

class TScreen {
 public:
  explicit TScreen(const TScreenConfig& config = {});

  void SetConfig(const TScreenConfig& config);
  const TScreenConfig& Config() const { return m_config; }
  // Terminal mode 2: line feed goes to column 0 of the next line.
  void SetTM1Mode(bool on) { m_tm1Mode = on; }
  void SetBellHandler(std::function<void()> bell) { m_bell = std::move(bell); }
  // A change of display mode or timestamps takes effect on a new line.
  void SetDisplayMode(TDisplayMode mode);
  TDisplayMode DisplayMode() const { return m_mode; }
  void SetTimestamps(bool on);
  bool Timestamps() const { return m_timestamps; }
  // Receives every line the cursor leaves downwards for the first time, as ShownText
  // without trailing blanks; lines above the cursor when it is set are not passed on.
  using TLineSink = std::function<void(std::string_view line)>;
  void SetLineSink(TLineSink sink);

  // Shows a run of received bytes that arrived at `at`, then scrolls to follow the cursor.
  void Write(std::span<const std::uint8_t> bytes, TArrival at = {});
  void Write(std::string_view bytes, TArrival at = {});
  // Visible size after a change of the pane; keeps at least one screenful of lines.
  void Layout(int visibleLines, int visibleColumns);
  // Blank screen of one screenful, cursor, scrolling and selection reset.
  void Clear();

  int LineCount() const { return static_cast<int>(m_lines.size()); }
  // Line `index` (0 = oldest kept), always kScreenLineWidth characters.
  std::string_view Line(int index) const;
  // The character of the cell stands for a control character shown as a symbol.
  bool IsSymbol(int line, int column) const;
  // Columns [from, to) of a line as shown, in UTF-8: symbols as their control pictures
  // (U+2400..U+241F, U+2421), every other byte as the Latin-1 character it is.
  std::string ShownText(int line, int from = 0, int to = kScreenLineWidth) const;
  // Every line up to the last one that holds anything, as shown, without trailing blanks.
  std::vector<std::string> ShownLines() const;
  // ShownLines joined by CR LF, as a copy of everything.
  std::string AllText() const;
  TCell Cursor() const { return m_cursor; }
  TPendingParameter Pending() const { return m_pending; }
  int Widest() const { return m_widest; }
  int VisibleLines() const { return m_visibleLines; }
  int VisibleColumns() const { return m_visibleColumns; }

  int TopLine() const { return m_topLine; }
  int LeftColumn() const { return m_leftColumn; }
  int MaxTopLine() const;
  int MaxLeftColumn() const;
  void SetTopLine(int line);
  void SetLeftColumn(int column);

  // Selection between an anchor and a moving end; start and end come out ordered.
  void StartSelection(TCell at);
  void ExtendSelection(TCell to);
  void ClearSelection();
  bool HasSelection() const { return m_anchor != m_end; }
  TCell SelectionStart() const { return std::min(m_anchor, m_end); }
  TCell SelectionEnd() const { return std::max(m_anchor, m_end); }
  // Selected columns [first, second) of a line; empty when none.
  std::pair<int, int> SelectedColumns(int line) const;
  // The copy text: pieces without trailing blanks, CR LF after the start line and each
  // whole line, nothing after a separate end line.
  std::string SelectionText() const;
  // SelectionText, then the selection is cleared.
  std::string TakeSelection();

 private:
  struct TLine {
    std::array<char, kScreenLineWidth> Chars;
    std::bitset<kScreenLineWidth> Symbols;  // cells showing a control character's symbol
  };

  static TLine BlankLineText();
  TLine& LineAt(int index);
  const TLine& LineAt(int index) const;
  int Capacity() const;
  int Rows() const;
  int Columns() const;
  int WrapWidth() const;
  int PrintWrapLimit() const;

  void WriteText(std::span<const std::uint8_t> bytes);
  void WriteMixed(std::span<const std::uint8_t> bytes);
  void WriteHex(std::span<const std::uint8_t> bytes, TArrival at);
  void WriteByte(std::uint8_t byte);
  void WriteMixedByte(std::uint8_t byte);
  void WriteHexByte(std::uint8_t byte);
  void EndMixedLine();
  void StartHexLine(std::uint64_t offset);
  void EndHexLine();
  void StartFreshLine();
  void StampLineStart();
  void AwaitStamp(TControlCode code);
  void ReportFinishedLines();
  std::string TrimmedShownText(int line) const;
  void EnsureCursorLine();
  void AppendLine();
  void RecycleOldestLine();
  void DropOldestLines(int count);
  void Linearize();
  void FitCapacity();
  void TakeParameter(std::uint8_t byte);
  void PutChar(std::uint8_t byte, bool symbol = false);
  void PutText(std::string_view text);
  void PutAt(int column, std::string_view text);
  void Control(TControlCode code);
  void NewLine();
  void BreakLine();
  void MoveLeft();
  void BlankLine(int index, int fromColumn = 0, int toColumn = kScreenLineWidth);
  void FollowCursor();
  TCell ClampCell(TCell cell) const;

  TScreenConfig m_config;
  std::vector<TLine> m_lines;  // ring: logical line i is m_lines[(m_first + i) % size]
  int m_first = 0;
  TCell m_cursor;
  TPendingParameter m_pending = TPendingParameter::None;
  int m_topLine = 0;
  int m_leftColumn = 0;
  int m_widest = 0;
  int m_visibleLines = 0;
  int m_visibleColumns = 0;
  bool m_tm1Mode = false;
  TCell m_anchor;
  TCell m_end;
  std::function<void()> m_bell;

  TDisplayMode m_mode = TDisplayMode::Text;
  bool m_timestamps = false;
  bool m_lineFresh = true;       // the cursor's line began with a CR and awaits its timestamp
  bool m_breakDue = false;       // mixed: a CR was shown; the line ends unless LF follows
  int m_hexCount = 0;            // bytes on the hex line being filled
  std::uint64_t m_received = 0;  // bytes written since Clear; the hex offset
  TArrival m_arrival{};          // of the latest run
  TLineSink m_lineSink;
  int m_unreported = 0;          // first line not yet passed to the line sink
};
