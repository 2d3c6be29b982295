#pragma once
// The example program the preferences window shows in a page while its preview box is
// ticked: every syntax element, a marked block and a search match in view at once.

#include <QString>

// Lines 4 and 5 (0-based 3 and 4) are selected, and this word is marked as a search match.
inline constexpr int kPreviewFirstSelectedLine = 3;
inline constexpr int kPreviewLastSelectedLine = 4;
inline constexpr const char* kPreviewSearchMatch = "Preferences";

// A TM2 program in TBASIC 2.5, lines ended by "\n".
QString PreviewExampleText();
