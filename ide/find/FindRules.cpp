/*
 * Window-free rules: the button states that follow from the inputs, and the message texts.
 */
#include "FindRules.h"

TFindButtonStates FindButtonStates(const TFindButtonInputs& inputs) {
  const bool find = !inputs.FindEmpty;
  const bool replaceAll = find && !inputs.ReplaceEmpty && !inputs.ReadOnly;
  // Replace needs everything Replace All does, and more. For example, a filled text and
  // replacement, a writable page, Plain mode and no selected match give {true, false, true}.
  const bool replace =
      replaceAll && (inputs.MatchSelected || inputs.Mode == TReplaceMode::ReplaceAndFind);
  return {find, replace, replaceAll};
}

QString NotFoundMessage(const QString& text) { return "Search string '" + text + "' not found."; }

QString NoMoreMessage(const QString& text) {
  return "No more occurrences of '" + text + "' were found.";
}

QString ReplacedMessage(int count, const QString& text, const QString& replacement,
                        bool inSelection) {
  return "Replaced " + QString::number(count) + " occurrences of '" + text + "' with '" +
         replacement + (inSelection ? "' in the selected region." : "'.");
}
