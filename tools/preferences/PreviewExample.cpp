/*
 * Supplies the sample TBASIC program for the preferences preview, along with two ranges as offset
 * and length into it. One is a selection of whole lines and the other the first "Preferences" as a
 * search match. Both are computed from the text itself, so editing the text moves them with it.
 */
#include "PreviewExample.h"

namespace {

constexpr int kFirstSelectedLine = 3;  // 0-based
constexpr int kSelectedLineCount = 2;
constexpr QStringView kSearchMatch = u"Preferences";

int LineStart(const QString& text, int line) {
  int offset = 0;
  for (int i = 0; i < line; ++i) offset = static_cast<int>(text.indexOf(u'\n', offset)) + 1;
  return offset;
}

}  // namespace

QString PreviewExampleText() {
  return QStringLiteral(
      "' {$ZIRKO TM2}\n"
      "' {$TBASIC 2.5}\n"
      "' TBASIC Syntax Highlighting Example.\n"
      "' Use this program along with the Editor Appearance tab of Preferences to\n"
      "' see how changes to syntax highlighting settings affect the display.\n"
      "\n"
      "' Pins and constants\n"
      "Led       PIN 0\n"
      "Switch    PIN 1\n"
      "Delay     CON 250                     ' milliseconds\n"
      "Mask      CON $0F\n"
      "Pattern   CON %1010\n"
      "\n"
      "#SELECT $ZIRKO\n"
      "  #CASE TM1\n"
      "Baud      CON 0\n"
      "  #CASE TM2\n"
      "Baud      CON 84\n"
      "  #CASE TM2A\n"
      "Baud      CON 84\n"
      "  #CASE TM2B\n"
      "Baud      CON 240\n"
      "  #CASE TM2C\n"
      "Baud      CON 240\n"
      "  #CASE TM2D\n"
      "Baud      CON 84\n"
      "  #CASE TM2F\n"
      "Baud      CON 188\n"
      "#ENDSELECT\n"
      "\n"
      "' Variables of each size\n"
      "flag      VAR Bit\n"
      "digit     VAR Nib\n"
      "index     VAR Byte\n"
      "total     VAR Word\n"
      "lowPart   VAR total.LOWBYTE\n"
      "\n"
      "Main:\n"
      "  OUTS = Pattern & Mask\n"
      "  FOR index = 1 TO 10\n"
      "    total = total + index * 2 MAX 1000\n"
      "    digit = total DIG 0\n"
      "    flag = ~flag\n"
      "    lowPart = ABS lowPart\n"
      "    SEROUT Led, Baud, [\"Step: \", DEC index, \" Total: \", HEX4 total, CR]\n"
      "  NEXT\n"
      "  DO\n"
      "    TOGGLE Led\n"
      "    PAUSE Delay\n"
      "  LOOP UNTIL IN1 = 0 AND index > 5\n"
      "  GOTO Main\n");
}

TTextRange PreviewSelection() {
  const QString text = PreviewExampleText();
  const int start = LineStart(text, kFirstSelectedLine);
  return {start, LineStart(text, kFirstSelectedLine + kSelectedLineCount) - 1 - start};
}

TTextRange PreviewMatch() {
  return {static_cast<int>(PreviewExampleText().indexOf(kSearchMatch)),
          static_cast<int>(kSearchMatch.size())};
}
