/*
 * Turns a scheme's 21 element attributes into the views' style table. A colour marked "use
 * Default" is replaced by the Default element's own colour, and that in turn by black on white
 * when Default also carries the marker. BGR setting values become TRgb. Each element lands in the
 * style kElementStyles gives it, and the two selection elements set only the view colours.
 */
#include "StyleTable.h"

namespace {

// A Default element that itself says "use Default" falls back to black on white.
struct TDefaultColours {
  std::uint32_t Foreground;
  std::uint32_t Background;
};

std::uint32_t Concrete(std::uint32_t colour, std::uint32_t fallback) {
  return colour == THighlightAttributes::kUseDefaultColour ? fallback : colour;
}

TDefaultColours DefaultColours(const THighlightAttributes& element) {
  return {Concrete(element.Foreground, 0x0000000), Concrete(element.Background, 0x0FFFFFF)};
}

TStyleEntry EntryOf(const THighlightAttributes& element, const TDefaultColours& defaults) {
  return {TRgb::FromBgr(Concrete(element.Foreground, defaults.Foreground)),
          TRgb::FromBgr(Concrete(element.Background, defaults.Background)),
          (element.Style & THighlightAttributes::kBold) != 0,
          (element.Style & THighlightAttributes::kItalic) != 0,
          (element.Style & THighlightAttributes::kUnderline) != 0,
          element.Case};
}

}  // namespace

TStyleTable BuildStyleTable(const TSchemeAttributes& scheme) {
  const THighlightAttributes& defaultElement =
      scheme[ElementIndex(TSyntaxElement::Default)];
  const TDefaultColours defaults = DefaultColours(defaultElement);
  TStyleTable table;
  for (int i = 0; i < kSyntaxElementCount; ++i) {
    // Styles 0 and 7 have no element, so the loop leaves them at black on white; the Default
    // element itself fills style 3.
    if (kElementStyles[i] != kViewColours)
      table.Styles[kElementStyles[i]] = EntryOf(scheme[i], defaults);
  }
  // Style 0 takes only Default's colours and keeps its font flags and case off, while style 7
  // copies Default whole. With a bold Default, plain text is bold but blanks and operators are
  // not.
  const TStyleEntry plainDefault = EntryOf(defaultElement, defaults);
  table.Styles[kDefaultStyle].Foreground = plainDefault.Foreground;
  table.Styles[kDefaultStyle].Background = plainDefault.Background;
  table.Styles[kPlainStyle] = plainDefault;

  const TStyleEntry block = EntryOf(scheme[ElementIndex(TSyntaxElement::SelectionMarkedBlock)],
                                    defaults);
  const TStyleEntry match = EntryOf(scheme[ElementIndex(TSyntaxElement::SelectionSearchMatch)],
                                    defaults);
  table.Text = plainDefault.Foreground;
  table.Paper = plainDefault.Background;
  table.SelectionText = block.Foreground;
  table.SelectionBack = block.Background;
  table.MatchText = match.Foreground;
  table.MatchBack = match.Background;
  return table;
}
