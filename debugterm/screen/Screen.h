#pragma once
// The debug terminal's character screen: fixed-width lines with a scroll-back, a cursor
// driven by received bytes and control characters, scrolling and selection.
// Pure C++: the painted view lives in screenview/.

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ScreenConfig.h"

// A character position; for selections the column is a boundary 0..kScreenLineWidth.
struct TCell {
  int Line = 0;
  int Column = 0;
  auto operator<=>(const TCell&) const = default;
};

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

  // Interprets a run of received bytes, then scrolls to follow the cursor.
  void Write(std::span<const std::uint8_t> bytes);
  void Write(std::string_view bytes);
  // Visible size after a change of the pane; keeps at least one screenful of lines.
  void Layout(int visibleLines, int visibleColumns);
  // Blank screen of one screenful, cursor, scrolling and selection reset.
  void Clear();

  int LineCount() const { return static_cast<int>(m_lines.size()); }
  // Line `index` (0 = oldest kept), always kScreenLineWidth characters.
  std::string_view Line(int index) const;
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
  using TLine = std::array<char, kScreenLineWidth>;

  TLine& LineAt(int index);
  const TLine& LineAt(int index) const;
  int Capacity() const;
  int Rows() const;
  int Columns() const;
  int WrapWidth() const;
  int PrintWrapLimit() const;

  void WriteByte(std::uint8_t byte);
  void EnsureCursorLine();
  void AppendLine();
  void RecycleOldestLine();
  void DropOldestLines(int count);
  void Linearize();
  void FitCapacity();
  void TakeParameter(std::uint8_t byte);
  void PutChar(std::uint8_t byte);
  void Control(TControlCode code);
  void NewLine();
  void MoveLeft();
  void BlankLine(int index, int fromColumn = 0);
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
};
