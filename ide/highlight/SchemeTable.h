#pragma once
// The 21 syntax elements, the text style each is drawn with, and the four colour schemes:
// three built in, and "Custom" kept in the SynCommand .. SynVariableType settings.

#include "settings/SettingFormats.h"
#include "settings/SettingsTable.h"

#include <array>
#include <cstdint>
#include <string_view>

class TSettings;

// Text style numbers the lexer gives each token; 8..20 are reserved words by category.
enum TTextStyle : std::uint8_t {
  kDefaultStyle = 0,  // blanks, operators, characters that start no token
  kStringStyle = 1,
  kCommentStyle = 2,
  kWordStyle = 3,     // a word that is not reserved
  kDecimalStyle = 4,
  kHexadecimalStyle = 5,
  kBinaryStyle = 6,
  kPlainStyle = 7,
  kEditorDirectiveStyle = 8,  // the first reserved-word style: category 0 + 8
  kLastReservedStyle = 20,
};
inline constexpr int kTextStyleCount = kLastReservedStyle + 1;
inline constexpr int kReservedStyleOffset = kEditorDirectiveStyle;  // category + offset

// The syntax elements in the order of their settings.
enum class TSyntaxElement : std::uint8_t {
  Command, Comment, ConstantBinary, ConstantDecimal, ConstantHexadecimal, ConstantPredefined,
  ConstantString, Default, OperatorBinary, OperatorConditional, OperatorUnary, Declaration,
  DirectiveCondCompile, DirectiveEditor, DirectiveTargetModule, IOFormatter,
  SelectionMarkedBlock, SelectionSearchMatch, VariableModifier, VariablePredefined,
  VariableType,
};

// Style number of an element; the two selection elements colour the views instead.
inline constexpr int kViewColours = -1;
inline constexpr std::array<int, kSyntaxElementCount> kElementStyles = {
    11, 2, 6, 4, 5, 20, 1, 3, 18, 17, 19, 12, 10, 8, 9, 16,
    kViewColours, kViewColours, 15, 13, 14,
};

constexpr int ElementIndex(TSyntaxElement element) { return static_cast<int>(element); }
constexpr TSetting ElementSetting(TSyntaxElement element) {
  return Nth(TSetting::SynCommand, ElementIndex(element));
}

enum class TScheme : std::uint8_t { PlainText = 0, Simple = 1, Tbasic = 2, Custom = 3 };
inline constexpr int kSchemeCount = 4;
inline constexpr int kBuiltInSchemeCount = 3;
inline constexpr std::array<std::string_view, kSchemeCount> kSchemeNames = {
    "Plain Text", "Simple", "TBASIC", "Custom"};

using TSchemeAttributes = std::array<THighlightAttributes, kSyntaxElementCount>;

// The scheme the SynScheme setting selects; a value out of range selects "TBASIC".
TScheme SelectedScheme(const TSettings& settings);
// The 21 attributes of a scheme; "Custom" reads the settings.
TSchemeAttributes SchemeAttributes(TScheme scheme, const TSettings& settings);
// One element of the custom scheme; a setting that does not parse gives its default.
THighlightAttributes CustomElement(const TSettings& settings, TSyntaxElement element);
void SetCustomElement(TSettings& settings, TSyntaxElement element,
                      const THighlightAttributes& attributes);
// Overwrites the custom scheme with a built-in one and selects "Custom".
void CopySchemeToCustom(TSettings& settings, TScheme builtIn);
