/*
 * Translates between the syntax-highlighting tree's nodes and the scheme's per-element attributes.
 * kStyleNodes lists the tree in display order, each entry being either an element leaf or a group
 * node that children name by index. ElementsOf expands a node to its elements. DisplayOf folds
 * their colours, styles and case into one view, where differing values become kNoItem or Mixed.
 * Edited writes a single field's list value back into one element's attributes.
 */
#include "SchemeDisplay.h"

#include <algorithm>

namespace {

using E = TSyntaxElement;
constexpr int G = kGroupNode;
constexpr int Top = kNoGroup;
constexpr int Of(E element) { return static_cast<int>(element); }

// The position of the "Selection" group in kStyleNodes; its children name their group through this
// constant, so both must move together.
constexpr int kSelectionNode = 19;

// The Default element's colours when "Default" is chosen for the element itself.
constexpr std::uint32_t kDefaultForeground = 0x0000000;
constexpr std::uint32_t kDefaultBackground = 0x0FFFFFF;

// Combines one value over the elements: the common one, or `differ` when they differ.
template <typename TValue, typename TRead>
TValue Common(const QList<TSyntaxElement>& elements, const TSchemeAttributes& scheme,
              TRead read, TValue differ) {
  // Reads the front element, so `elements` must be non-empty; DisplayOf checks this first.
  const TValue first = read(scheme[ElementIndex(elements.front())]);
  for (const TSyntaxElement element : elements)
    if (read(scheme[ElementIndex(element)]) != first) return differ;
  return first;
}

TTriState StyleState(const QList<TSyntaxElement>& elements, const TSchemeAttributes& scheme,
                     std::uint8_t bit) {
  // An element reads as Checked when its style has the bit; any disagreement among the elements
  // gives Mixed.
  const auto ticked = [bit](const THighlightAttributes& a) {
    return (a.Style & bit) ? TTriState::Checked : TTriState::Unchecked;
  };
  return Common(elements, scheme, ticked, TTriState::Mixed);
}

// Any field other than Bold or Italic maps to the underline bit.
std::uint8_t StyleBit(TAttributeField field) {
  switch (field) {
    case TAttributeField::Bold: return THighlightAttributes::kBold;
    case TAttributeField::Italic: return THighlightAttributes::kItalic;
    default: return THighlightAttributes::kUnderline;
  }
}

std::uint32_t ColourOfItem(int item, TSyntaxElement element, std::uint32_t concreteDefault) {
  // Named colour i is item i + 1. For example, item 6 gives kNamedColours[5], Red, 0x0000FF. Any
  // other item gives the default colour, which for the Default element is its concrete colour.
  if (item > kDefaultColourItem && item <= kNamedColourCount) return kNamedColours[item - 1].Bgr;
  return element == E::Default ? concreteDefault : THighlightAttributes::kUseDefaultColour;
}

}  // namespace

// clang-format off
const std::array<TStyleNode, kStyleNodeCount> kStyleNodes = {{
    {"Command", Of(E::Command), Top},
    {"Comment", Of(E::Comment), Top},
    {"Constant", G, Top},
    {"Binary", Of(E::ConstantBinary), 2},
    {"Decimal", Of(E::ConstantDecimal), 2},
    {"Hexadecimal", Of(E::ConstantHexadecimal), 2},
    {"Predefined", Of(E::ConstantPredefined), 2},
    {"String", Of(E::ConstantString), 2},
    {"Default", Of(E::Default), Top},
    {"Operator", G, Top},
    {"Binary", Of(E::OperatorBinary), 9},
    {"Conditional", Of(E::OperatorConditional), 9},
    {"Unary", Of(E::OperatorUnary), 9},
    {"Declaration", Of(E::Declaration), Top},
    {"Directive", G, Top},
    {"Condional Compile", Of(E::DirectiveCondCompile), 14},
    {"Editor", Of(E::DirectiveEditor), 14},
    {"Target Module", Of(E::DirectiveTargetModule), 14},
    {"I/O Formatter", Of(E::IOFormatter), Top},
    {"Selection", G, Top},
    {"Marked Block", Of(E::SelectionMarkedBlock), kSelectionNode},
    {"Search Match", Of(E::SelectionSearchMatch), kSelectionNode},
    {"Variable", G, Top},
    {"Modifier", Of(E::VariableModifier), 22},
    {"Predefined", Of(E::VariablePredefined), 22},
    {"Type", Of(E::VariableType), 22},
}};

const std::array<TNamedColour, kNamedColourCount> kNamedColours = {{
    {"White", 0xFFFFFF}, {"Silver", 0xC0C0C0}, {"Gray", 0x808080}, {"Black", 0x000000},
    {"Pink", 0x8080FF}, {"Red", 0x0000FF}, {"Maroon", 0x000080}, {"Fuchsia", 0xFF00FF},
    {"Purple", 0x800080}, {"Orange", 0x0080FF}, {"Burnt Orange", 0x0069B8},
    {"Brown", 0x004080}, {"Lemon", 0xA5FFFF}, {"Yellow", 0x00FFFF}, {"Olive", 0x008080},
    {"Lime", 0x00FF00}, {"Green", 0x008000}, {"Teal", 0x808000}, {"Aqua", 0xFFFF00},
    {"Sky Blue", 0xF0CAA6}, {"Blue", 0xFF0000}, {"Navy", 0x800000},
}};
// clang-format on

QList<TSyntaxElement> ElementsOf(int node) {
  QList<TSyntaxElement> elements;
  // An out-of-range node gives an empty list. A leaf gives its own element; a group gives its
  // children in table order.
  if (node < 0 || node >= kStyleNodeCount) return elements;
  if (kStyleNodes[node].Element != kGroupNode)
    return {static_cast<TSyntaxElement>(kStyleNodes[node].Element)};
  for (const TStyleNode& child : kStyleNodes)
    if (child.Group == node) elements << static_cast<TSyntaxElement>(child.Element);
  return elements;
}

int ColourItem(std::uint32_t bgr) {
  // The default colour maps to kDefaultColourItem. An unnamed colour maps to kKeepItem, and a
  // named colour maps to its index plus one.
  if (bgr == THighlightAttributes::kUseDefaultColour) return kDefaultColourItem;
  const auto named = std::find_if(kNamedColours.begin(), kNamedColours.end(),
                                  [bgr](const TNamedColour& c) { return c.Bgr == bgr; });
  if (named == kNamedColours.end()) return kKeepItem;
  return static_cast<int>(named - kNamedColours.begin()) + 1;
}

TNodeDisplay DisplayOf(int node, const TSchemeAttributes& scheme) {
  TNodeDisplay display;
  const QList<TSyntaxElement> elements = ElementsOf(node);
  if (elements.isEmpty()) return display;
  const auto foreground = [](const THighlightAttributes& a) { return ColourItem(a.Foreground); };
  const auto background = [](const THighlightAttributes& a) { return ColourItem(a.Background); };
  display.Foreground = Common(elements, scheme, foreground, kNoItem);
  display.Background = Common(elements, scheme, background, kNoItem);
  // Selection nodes show only colours: their styles are disabled and Bold, Italic, Underline and
  // Case keep their TNodeDisplay defaults.
  const bool selection = node == kSelectionNode || kStyleNodes[node].Group == kSelectionNode;
  display.StylesEnabled = !selection;
  if (selection) return display;
  display.Bold = StyleState(elements, scheme, THighlightAttributes::kBold);
  display.Italic = StyleState(elements, scheme, THighlightAttributes::kItalic);
  display.Underline = StyleState(elements, scheme, THighlightAttributes::kUnderline);
  const auto letterCase = [](const THighlightAttributes& a) { return static_cast<int>(a.Case); };
  display.Case = Common(elements, scheme, letterCase, kNoItem);
  return display;
}

// Works on a copy and returns it; the caller stores the result per element.
THighlightAttributes Edited(THighlightAttributes attributes, TSyntaxElement element,
                            TAttributeField field, int value) {
  switch (field) {
    case TAttributeField::Foreground:
      attributes.Foreground = ColourOfItem(value, element, kDefaultForeground);
      break;
    case TAttributeField::Background:
      attributes.Background = ColourOfItem(value, element, kDefaultBackground);
      break;
    case TAttributeField::Case:
      // A case value outside kNoChange to kCapitalize leaves the case unchanged.
      if (value >= THighlightAttributes::kNoChange && value <= THighlightAttributes::kCapitalize)
        attributes.Case = static_cast<THighlightAttributes::TCase>(value);
      break;
    default: {
      const std::uint8_t bit = StyleBit(field);
      // A non-zero value sets the style bit, and zero clears it; the other bits are kept.
      attributes.Style = value ? (attributes.Style | bit) : (attributes.Style & ~bit);
      break;
    }
  }
  return attributes;
}
