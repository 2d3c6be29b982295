/*
 * Resolves the attributes of every syntax element for a scheme. Built-in schemes read a constant
 * table with one row per element and one field per scheme. Custom parses each element's text
 * setting instead. SchemeAttributes is the entry point for readers. SetCustomElement and
 * CopySchemeToCustom only write settings, so rebuilding styles from them is left to their callers.
 */
#include "SchemeTable.h"

#include "settings/Settings.h"

namespace {

// In the table below, D means the colour is taken from the Default element.
constexpr std::uint32_t D = THighlightAttributes::kUseDefaultColour;
constexpr auto N = THighlightAttributes::kNoChange;
constexpr auto U = THighlightAttributes::kUpper;
constexpr auto C = THighlightAttributes::kCapitalize;

// One element in the three built-in schemes.
struct TBuiltInRow {
  THighlightAttributes PlainText;
  THighlightAttributes Simple;
  THighlightAttributes Tbasic;
};

// Foreground, background, style bits, case; colours 0x00BBGGRR, D the Default element's.
constexpr std::array<TBuiltInRow, kSyntaxElementCount> kBuiltInSchemes = {{
    {{D, D, 0x00, N}, {D, D, 0x00, U}, {0x0FF0000, D, 0x00, U}},  // SynCommand
    {{D, D, 0x00, N}, {0x0008000, D, 0x00, N}, {0x0008000, D, 0x00, N}},  // SynComment
    {{D, D, 0x00, N}, {D, D, 0x00, N}, {D, D, 0x00, N}},  // SynConstantBinary
    {{D, D, 0x00, N}, {D, D, 0x00, N}, {D, D, 0x00, N}},  // SynConstantDecimal
    {{D, D, 0x00, N}, {D, D, 0x00, N}, {D, D, 0x00, N}},  // SynConstantHexadecimal
    {{D, D, 0x00, N}, {D, D, 0x00, U}, {0x0800080, D, 0x00, U}},  // SynConstantPredefined
    {{D, D, 0x00, N}, {D, D, 0x00, N}, {0x00000FF, D, 0x00, N}},  // SynConstantString
    {{0x0000000, 0x0FFFFFF, 0x00, N}, {0x0000000, 0x0FFFFFF, 0x00, N},
     {0x0000000, 0x0FFFFFF, 0x00, N}},  // SynDefault
    {{D, D, 0x00, N}, {D, D, 0x00, U}, {D, D, 0x00, U}},  // SynOperatorBinary
    {{D, D, 0x00, N}, {D, D, 0x00, U}, {D, D, 0x00, U}},  // SynOperatorConditional
    {{D, D, 0x00, N}, {D, D, 0x00, U}, {D, D, 0x00, U}},  // SynOperatorUnary
    {{D, D, 0x00, N}, {D, D, 0x00, U}, {D, D, 0x00, U}},  // SynDeclaration
    {{D, D, 0x00, N}, {D, D, 0x00, U}, {0x0808080, D, 0x01, U}},  // SynDirectiveCondCompile
    {{D, D, 0x00, N}, {D, D, 0x00, U}, {0x0808000, D, 0x01, U}},  // SynDirectiveEditor
    {{D, D, 0x00, N}, {D, D, 0x00, U}, {0x0808000, D, 0x01, U}},  // SynDirectiveTargetModule
    {{D, D, 0x00, N}, {D, D, 0x00, U}, {0x0800000, D, 0x00, U}},  // SynIOFormatter
    {{0x0FFFFFF, 0x0800000, 0x00, N}, {0x0FFFFFF, 0x0800000, 0x00, N},
     {0x0FFFFFF, 0x0800000, 0x00, N}},  // SynSelectionMarkedBlock
    {{0x000FF00, 0x0000000, 0x00, N}, {0x000FF00, 0x0000000, 0x00, N},
     {0x000FF00, 0x0000000, 0x00, N}},  // SynSelectionSearchMatch
    {{D, D, 0x00, N}, {D, D, 0x00, U}, {D, D, 0x00, U}},  // SynVariableModifier
    {{D, D, 0x00, N}, {D, D, 0x00, U}, {0x0800080, D, 0x00, U}},  // SynVariablePredefined
    {{D, D, 0x00, N}, {D, D, 0x00, C}, {D, D, 0x00, C}},  // SynVariableType
}};

const THighlightAttributes& BuiltIn(TScheme scheme, int element) {
  const TBuiltInRow& row = kBuiltInSchemes[element];
  switch (scheme) {
    case TScheme::PlainText: return row.PlainText;
    case TScheme::Simple: return row.Simple;
    // Tbasic and any other value share this branch. Custom does not reach it from
    // SchemeAttributes, which reads Custom elements from the settings.
    default: return row.Tbasic;
  }
}

}  // namespace

TScheme SelectedScheme(const TSettings& settings) {
  const std::int32_t value = settings.Integer(TSetting::SynScheme);
  // A stored value outside 0 to kSchemeCount - 1 selects Tbasic.
  return value >= 0 && value < kSchemeCount ? static_cast<TScheme>(value) : TScheme::Tbasic;
}

THighlightAttributes CustomElement(const TSettings& settings, TSyntaxElement element) {
  const TSetting setting = ElementSetting(element);
  // Text that does not parse falls back to the parsed default text of the element's setting.
  if (const auto parsed = THighlightAttributes::Parse(settings.Text(setting))) return *parsed;
  return *THighlightAttributes::Parse(QString::fromLatin1(DefinitionOf(setting).TextDefault));
}

TSchemeAttributes SchemeAttributes(TScheme scheme, const TSettings& settings) {
  TSchemeAttributes attributes;
  for (int i = 0; i < kSyntaxElementCount; ++i) {
    attributes[i] = scheme == TScheme::Custom
                        ? CustomElement(settings, static_cast<TSyntaxElement>(i))
                        : BuiltIn(scheme, i);
  }
  return attributes;
}

void SetCustomElement(TSettings& settings, TSyntaxElement element,
                      const THighlightAttributes& attributes) {
  settings.SetText(ElementSetting(element), attributes.Format());
}

void CopySchemeToCustom(TSettings& settings, TScheme builtIn) {
  // All attributes are computed before the first write, so the source scheme's values are not
  // altered by the writes below.
  const TSchemeAttributes attributes = SchemeAttributes(builtIn, settings);
  for (int i = 0; i < kSyntaxElementCount; ++i)
    SetCustomElement(settings, static_cast<TSyntaxElement>(i), attributes[i]);
  // Custom is selected only after every element has been written, so the copied values are the
  // ones then in use.
  settings.SetInteger(TSetting::SynScheme, static_cast<int>(TScheme::Custom));
}
