/*
 * Tests the scheme display helpers apart from any window: the kStyleNodes tree table, the mapping
 * from colours to colour list items, the merging of a node's elements into one display, and the
 * rewriting of one attribute field. Nodes are table rows holding their text, their element and the
 * index of their group node. DisplayOf merges a node's elements from a TSchemeAttributes, showing
 * no item or a mixed state where they differ. Edited changes a single field of one element's
 * attributes and leaves the rest as they were.
 */
#include "preferencesform/SchemeDisplay.h"

#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The marker for "use the default colour", kept short for the case tables below.
constexpr std::uint32_t D = THighlightAttributes::kUseDefaultColour;
using E = TSyntaxElement;

// Text alone is not a key, so the parent group is matched too; -1 means no such node.
int NodeOf(const char* text, int group) {
  for (int node = 0; node < kStyleNodeCount; ++node)
    if (QString(kStyleNodes[node].Text) == text && kStyleNodes[node].Group == group) return node;
  return -1;
}

int TopNode(const char* text) { return NodeOf(text, kNoGroup); }

// Table rules: group nodes are top-level, each element appears exactly once, and a child's group
// comes before it with only that group's children in between.
TEST(SchemeDisplayTest, TreeHoldsEveryElementOnceUnderItsGroup) {
  std::set<int> elements;
  int groups = 0;
  for (int node = 0; node < kStyleNodeCount; ++node) {
    const TStyleNode& style = kStyleNodes[node];
    if (style.Element == kGroupNode) {
      ++groups;
      EXPECT_EQ(style.Group, kNoGroup) << style.Text;
      continue;
    }
    EXPECT_TRUE(elements.insert(style.Element).second) << style.Text;
    if (style.Group == kNoGroup) continue;
    ASSERT_LT(style.Group, node) << style.Text;
    EXPECT_EQ(kStyleNodes[style.Group].Element, kGroupNode) << style.Text;
    for (int between = style.Group + 1; between < node; ++between)
      EXPECT_EQ(kStyleNodes[between].Group, style.Group) << "children follow their group";
  }
  EXPECT_EQ(static_cast<int>(elements.size()), kSyntaxElementCount);
  EXPECT_EQ(groups, 5);
  EXPECT_EQ(ElementsOf(TopNode("Constant")),
            (QList<E>{E::ConstantBinary, E::ConstantDecimal, E::ConstantHexadecimal,
                      E::ConstantPredefined, E::ConstantString}));
  EXPECT_EQ(ElementsOf(NodeOf("Condional Compile", TopNode("Directive"))),
            QList<E>{E::DirectiveCondCompile});
}

TEST(SchemeDisplayTest, ColoursMapToTheirItems) {
  // Colours are written 0x00BBGGRR: Sky Blue 166,202,240 as red, green, blue is 0xF0CAA6.
  EXPECT_EQ(ColourItem(D), kDefaultColourItem);
  EXPECT_EQ(ColourItem(0xFFFFFF), 1) << "White";
  EXPECT_EQ(ColourItem(0xF0CAA6), 20) << "Sky Blue 166,202,240";
  EXPECT_EQ(ColourItem(0x0069B8), 11) << "Burnt Orange 184,105,0";
  EXPECT_EQ(ColourItem(0x800000), kNamedColourCount) << "Navy last";
  // A colour that is not in the list maps to kKeepItem.
  EXPECT_EQ(ColourItem(0x123456), kKeepItem);
}

TEST(SchemeDisplayTest, GroupsCombineTheirElements) {
  TSettings settings{QString()};
  TSchemeAttributes scheme = SchemeAttributes(TScheme::Tbasic, settings);
  // TBASIC: the directives share bold and upper case, but not their colour.
  const TNodeDisplay directive = DisplayOf(TopNode("Directive"), scheme);
  // The directives' foregrounds differ, so no item is shown, while their shared bold shows
  // Checked.
  EXPECT_EQ(directive.Foreground, kNoItem);
  EXPECT_EQ(directive.Background, kDefaultColourItem);
  EXPECT_EQ(directive.Bold, TTriState::Checked);
  EXPECT_EQ(directive.Italic, TTriState::Unchecked);
  EXPECT_EQ(directive.Case, THighlightAttributes::kUpper);

  scheme[ElementIndex(E::ConstantString)].Style |= THighlightAttributes::kItalic;
  scheme[ElementIndex(E::ConstantBinary)].Case = THighlightAttributes::kLower;
  const TNodeDisplay constant = DisplayOf(TopNode("Constant"), scheme);
  // Only String is italic, so the group shows Mixed; one lower-case element leaves no shared case.
  EXPECT_EQ(constant.Italic, TTriState::Mixed);
  EXPECT_EQ(constant.Case, kNoItem);
  EXPECT_TRUE(constant.StylesEnabled);

  const TNodeDisplay command = DisplayOf(TopNode("Command"), scheme);
  EXPECT_EQ(command.Foreground, ColourItem(0xFF0000)) << "Blue";
  EXPECT_EQ(command.Case, THighlightAttributes::kUpper);
}

// A bold style on Marked Block still shows unchecked, with styles disabled and no case.
TEST(SchemeDisplayTest, SelectionNodesShowColoursOnly) {
  TSettings settings{QString()};
  TSchemeAttributes scheme = SchemeAttributes(TScheme::Simple, settings);
  scheme[ElementIndex(E::SelectionMarkedBlock)].Style = THighlightAttributes::kBold;
  for (const int node : {TopNode("Selection"), NodeOf("Marked Block", TopNode("Selection"))}) {
    const TNodeDisplay display = DisplayOf(node, scheme);
    EXPECT_FALSE(display.StylesEnabled);
    EXPECT_EQ(display.Bold, TTriState::Unchecked);
    EXPECT_EQ(display.Case, kNoItem);
  }
  // Item 1, White in the colour list.
  EXPECT_EQ(DisplayOf(NodeOf("Marked Block", TopNode("Selection")), scheme).Foreground, 1);
}

TEST(SchemeDisplayTest, EditsRewriteOneField) {
  // Both colours default, bold set (0x01), upper case.
  const THighlightAttributes plain{D, D, THighlightAttributes::kBold, THighlightAttributes::kUpper};
  const struct {
    E Element;
    TAttributeField Field;
    int Value;
    THighlightAttributes Expected;
  } cases[] = {
      {E::Command, TAttributeField::Foreground, 6, {0x0000FF, D, 0x01, THighlightAttributes::kUpper}},
      {E::Command, TAttributeField::Background, kDefaultColourItem, plain},
      {E::Default, TAttributeField::Foreground, kDefaultColourItem,
       {0x000000, D, 0x01, THighlightAttributes::kUpper}},
      {E::Default, TAttributeField::Background, kDefaultColourItem,
       {D, 0xFFFFFF, 0x01, THighlightAttributes::kUpper}},
      {E::Command, TAttributeField::Italic, 1, {D, D, 0x05, THighlightAttributes::kUpper}},
      {E::Command, TAttributeField::Bold, 0, {D, D, 0x00, THighlightAttributes::kUpper}},
      {E::Command, TAttributeField::Underline, 1, {D, D, 0x11, THighlightAttributes::kUpper}},
      {E::Command, TAttributeField::Case, 3, {D, D, 0x01, THighlightAttributes::kCapitalize}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Edited(plain, c.Element, c.Field, c.Value), c.Expected)
        << static_cast<int>(c.Field) << " = " << c.Value;
  // Style bits other than bold, italic and underline are kept.
  THighlightAttributes odd = plain;
  odd.Style = 0x82;
  // Bold on 0x82 sets only 0x01, giving 0x83.
  EXPECT_EQ(Edited(odd, E::Command, TAttributeField::Bold, 1).Style, 0x83);
}

}  // namespace
