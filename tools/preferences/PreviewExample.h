#pragma once
// The example program the preferences window shows in a page while its preview box is
// ticked: every syntax element, a marked block and a search match in view at once.

#include <QString>

// The caption of the page it shows in, as the box that opens it says.
inline constexpr const char* kPreviewPageName = "Preview Example";

// A TM2 program in TBASIC 2.5, lines ended by "\n".
QString PreviewExampleText();

struct TTextRange {
  int Start = 0;
  int Length = 0;
};
// Lines 4 and 5, selected (without the line break after them).
TTextRange PreviewSelection();
// The word "Preferences", marked as a search match.
TTextRange PreviewMatch();
