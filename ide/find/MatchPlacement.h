#pragma once
// Keeping the Find/Replace window off the match it found: scroll the view by whole lines
// when the match can move out from under the window and stay in view, else move the
// window down by whole lines while it still fits on the screen.

#include <QRect>

struct TMatchPlacement {
  QRect Window;    // the window's frame, in screen coordinates
  QRect Match;     // the match with its margins (two characters, one line), on the screen
  QRect Viewport;  // the view's text area on the screen
  int LineHeight = 1;
  int FirstVisibleLine = 0;
  int LastFirstLine = 0;  // the most the view can scroll down
  QRect Screen;    // the screen's available area
};

struct TPlacementPlan {
  int ScrollLines = 0;  // positive: the text moves up by this many lines
  int MoveDown = 0;     // pixels to move the window down
  friend bool operator==(const TPlacementPlan&, const TPlacementPlan&) = default;
};

// Nothing when the window does not overlap the match or nothing helps.
TPlacementPlan PlanPlacement(const TMatchPlacement& placement);
