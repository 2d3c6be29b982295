#pragma once
// The syntax element tree of the preferences window and what its attribute display shows
// for a node: an element's own attributes, or a group's combined from its elements. Edits
// of the display as new attributes for the elements a node stands for.

#include "highlight/SchemeTable.h"

#include <QList>

#include <array>
#include <cstdint>
#include <optional>

inline constexpr int kNoGroup = -1;
inline constexpr int kGroupNode = -1;  // the element of a group node

struct TStyleNode {
  const char* Text;
  int Element;  // TSyntaxElement, or kGroupNode
  int Group;    // the group node it belongs to, or kNoGroup at the top
};

// The 26 nodes in tree order; a group's elements follow it.
inline constexpr int kStyleNodeCount = 26;
extern const std::array<TStyleNode, kStyleNodeCount> kStyleNodes;

struct TNamedColour {
  const char* Name;
  std::uint32_t Bgr;  // 0x00BBGGRR
};
// The colour lists: "Default" (item 0, the Default element's colour), then these 22.
inline constexpr int kDefaultColourItem = 0;
inline constexpr int kNamedColourCount = 22;
extern const std::array<TNamedColour, kNamedColourCount> kNamedColours;
inline constexpr int kColourItemCount = kNamedColourCount + 1;

// A list without a selection, and a list left as it is (a colour that is not in it).
inline constexpr int kNoItem = -1;
inline constexpr int kKeepItem = -2;

enum class TTriState { Unchecked, Checked, Mixed };

struct TNodeDisplay {
  int Foreground = kNoItem;  // colour list item, kNoItem or kKeepItem
  int Background = kNoItem;
  TTriState Bold = TTriState::Unchecked;
  TTriState Italic = TTriState::Unchecked;
  TTriState Underline = TTriState::Unchecked;
  int Case = kNoItem;        // 0..3 or kNoItem
  bool StylesEnabled = true; // style boxes and case list (not for the selection colours)
  friend bool operator==(const TNodeDisplay&, const TNodeDisplay&) = default;
};

// The elements a node stands for: its own, or its group's.
QList<TSyntaxElement> ElementsOf(int node);
// The list item of a colour; kKeepItem for one that is not listed.
int ColourItem(std::uint32_t bgr);
TNodeDisplay DisplayOf(int node, const TSchemeAttributes& scheme);

enum class TAttributeField { Foreground, Background, Bold, Italic, Underline, Case };
// One element's attributes after the display changed a field; value is the colour item, 0 or
// 1 for a style box, or the case 0..3. "Default" chosen for the Default element itself gives
// its default colour.
THighlightAttributes Edited(THighlightAttributes attributes, TSyntaxElement element,
                            TAttributeField field, int value);
