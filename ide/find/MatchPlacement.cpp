#include "MatchPlacement.h"

#include <cstdlib>
#include <optional>

namespace {

// Whole lines that cover a distance in pixels.
int LinesFor(int pixels, int lineHeight) { return (pixels + lineHeight - 1) / lineHeight; }

// The match above the window: the text moves up.
std::optional<int> ScrollAbove(const TMatchPlacement& p) {
  const int lines = LinesFor(p.Match.bottom() + 1 - p.Window.top(), p.LineHeight);
  if (p.Match.top() - lines * p.LineHeight < p.Viewport.top() ||
      p.FirstVisibleLine + lines > p.LastFirstLine)
    return std::nullopt;
  return lines;
}

// The match below the window: the text moves down.
std::optional<int> ScrollBelow(const TMatchPlacement& p) {
  const int lines = LinesFor(p.Window.bottom() + 1 - p.Match.top(), p.LineHeight);
  if (p.Match.bottom() + lines * p.LineHeight > p.Viewport.bottom() ||
      p.FirstVisibleLine - lines < 0)
    return std::nullopt;
  return -lines;
}

}  // namespace

TPlacementPlan PlanPlacement(const TMatchPlacement& p) {
  if (p.LineHeight <= 0 || !p.Window.intersects(p.Match)) return {};
  const std::optional<int> above = ScrollAbove(p);
  const std::optional<int> below = ScrollBelow(p);
  if (above && (!below || *above <= std::abs(*below))) return {*above, 0};
  if (below) return {*below, 0};
  const int move = LinesFor(p.Match.bottom() + 1 - p.Window.top(), p.LineHeight) * p.LineHeight;
  if (p.Window.bottom() + move > p.Screen.bottom()) return {};
  return {0, move};
}
