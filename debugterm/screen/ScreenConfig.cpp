#include "ScreenConfig.h"

#include <algorithm>

TWrapMode WrapModeFromText(std::string_view text) {
  return text == "Pane" ? TWrapMode::Pane : TWrapMode::Page;
}

TScreenConfig TScreenConfig::Normalized() const {
  TScreenConfig result = *this;
  result.PageWidth = std::clamp(PageWidth, 1, kScreenLineWidth);
  result.TabWidth = std::clamp(TabWidth, 1, kScreenLineWidth);
  result.MaxLines = std::clamp(MaxLines, 1, kMaxScrollBackLines);
  return result;
}
