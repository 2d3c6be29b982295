/*
 * Both functions copy the text and replace its control characters with "?", differing only in
 * whether CR and LF are kept.
 */
#include "OutsideText.h"

namespace {

constexpr char16_t kReplacement = u'?';

QString Replaced(QStringView text, bool keepLineBreaks) {
  QString shown = text.toString();
  for (QChar& c : shown) {
    // DEL counts as a control character; characters above 0x7F pass through unchanged.
    const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F;
    const bool lineBreak = c == u'\r' || c == u'\n';
    if (control && !(keepLineBreaks && lineBreak)) c = QChar(kReplacement);
  }
  return shown;
}

}  // namespace

QString OutsideText(QStringView text) { return Replaced(text, false); }

QString WithLineBreaksOnly(QStringView text) { return Replaced(text, true); }
