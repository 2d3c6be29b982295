/*
 * Maps identified module kinds to models, and models to the mismatch dialog's results and back. It
 * also keeps that dialog's widget-free state. Prepare stores the source model and the module
 * counts per kind, builds the message text and collapses the memo. A model's button is enabled
 * only when some kind that maps to that model has a count above zero. Choose turns an enabled
 * button into its result and everything else into the cancel result.
 */
#include "RetokenizeModel.h"

#include "ShellModels.h"

namespace {

// Indexed by kind 0..10.
constexpr int kKindModels[kIdentifiedKindCount + 1] = {
    kNoModel, kTM1, kTM2, kTM2A, kTM2B, kTM2C, kTM2C, kTM2D, kTM2D, kTM2F, kTM2F,
};
// Indexed by model 0..7.
constexpr int kModelResults[kShellModelCount + 1] = {0, 1, 3, 4, 5, 6, 7, 8};
// The accelerator letter of each button caption, by model.
constexpr const char* kButtonCaptions[kShellModelCount + 1] = {
    "", "TM&1", "T&M2", "TM2&A", "TM2&B", "TM2&C", "TM2&D", "TM2&F",
};
constexpr int kDirectiveIndent = 20;  // blanks before the sample directive and file name

}  // namespace

// Kind 0 and kinds beyond the table give kNoModel. Kind 6, for example, gives TM2C.
int ModelOfKind(int kind) {
  return kind >= 1 && kind <= kIdentifiedKindCount ? kKindModels[kind] : kNoModel;
}

// TM2A's button gives 4. Anything outside TM1..TM2F gives the cancel result 2.
int RetokenizeResultOf(int model) {
  return model >= kTM1 && model <= kTM2F ? kModelResults[model] : kRetokenizeCancelled;
}

// A linear search over TM1..TM2F. The cancel result 2 matches no model, so it maps back to
// kNoModel.
int ModelOfRetokenizeResult(int result) {
  for (int model = kTM1; model <= kTM2F; ++model)
    if (kModelResults[model] == result) return model;
  return kNoModel;
}

// m_moreInfo is reset so each preparation starts with the short memo and the More Info button
// visible.
void TRetokenizeModel::Prepare(int sourceModel, const TKindCounts& counts) {
  m_sourceModel = sourceModel;
  m_counts = counts;
  m_moreInfo = false;
  const QString longName = LongModelName(sourceModel);
  const QString indent(kDirectiveIndent, ' ');
  const QStringList lines = {
      longName + " not found.",
      "",
      "Download to another BASIC Zirko instead?",
      "",
      "",
      "Your source code indicates it is written for a " + longName + ", with a Zirko directive:",
      "",
      indent + "'{$ZIRKO  " + DirectiveName(sourceModel) + "}",
      "",
      "or with a filename extension:",
      "",
      indent + "filename" + ModelExtension(sourceModel),
      "",
      "but no " + longName + " appears to be connected to your computer.  If you intended to "
      "program one of the other BASIC Zirkos found, click the appropriate button, below.",
      "",
      "Note: some commands are not compatible with all BASIC Zirkos.  Additionally, while your "
      "source code may tokenize and run in a different BASIC Zirko model, be aware that some "
      "behavioral differences may exist; such as with timing and argument usage.  Refer to the "
      "BASIC Zirko manual for more information on command differences between BASIC Zirko "
      "models.",
  };
  // The lines are joined with '\r' separators, so the empty entries become blank lines in the
  // memo.
  m_message = lines.join('\r');
}

QString TRetokenizeModel::ButtonCaption(int model) {
  return model >= kTM1 && model <= kTM2F ? QString::fromLatin1(kButtonCaptions[model]) : QString();
}

// With counts[7] zero and counts[8] one, TM2D's button is enabled, because kinds 7 and 8 both map
// to TM2D.
bool TRetokenizeModel::ButtonEnabled(int model) const {
  for (int kind = 1; kind <= kIdentifiedKindCount; ++kind)
    if (kKindModels[kind] == model && m_counts[kind] > 0) return true;
  return false;
}

int TRetokenizeModel::Choose(int model) const {
  return ButtonEnabled(model) ? RetokenizeResultOf(model) : kRetokenizeCancelled;
}
