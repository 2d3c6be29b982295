#include "Migration.h"

#include "SettingFormats.h"
#include "portlist/PortMetrics.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool InRun(TSetting setting, TSetting first, int count) {
  const int offset = static_cast<int>(setting) - static_cast<int>(first);
  return offset >= 0 && offset < count;
}

bool IsDigit(QChar c) { return c >= '0' && c <= '9'; }

void DropLeading(QString& text, bool digits) {
  qsizetype n = 0;
  while (n < text.size() && IsDigit(text[n]) == digits) ++n;
  text.remove(0, n);
}

bool HoldsDigit(const QString& text) {
  return std::any_of(text.begin(), text.end(), IsDigit);
}

}  // namespace

bool TakenOver(TSetting setting, std::uint8_t exclusions) {
  const bool excluded =
      ((exclusions & kNotFontSize) && setting == TSetting::FtSize) ||
      ((exclusions & kNotModuleDirectories) &&
       (InRun(setting, TSetting::TM1Directory, kModelCount) ||
        setting == TSetting::LastUsedDirectory)) ||
      ((exclusions & kNotDirectoryOrder) && setting == TSetting::ModuleDirectoryOrder) ||
      ((exclusions & kNotEditorPositions) &&
       (setting == TSetting::EditorPos ||
        InRun(setting, TSetting::Debug1Pos, kDebugTerminalCount))) ||
      ((exclusions & kNotMemoryMapPosition) && setting == TSetting::MemoryMapPos);
  return !excluded;
}

QString CustomPortRules(const QString& customPorts) {
  QString text = customPorts.toUpper();
  text.remove("COM");
  QString rules;
  // Stops once no port number is left, so separators after the last port add no rule.
  while (HoldsDigit(text)) {
    const std::int32_t port = LenientNumber(text);
    rules += ',' + QString(port >= 0 ? "+" : "") + QString::number(port);
    DropLeading(text, false);
    DropLeading(text, true);
  }
  return rules;
}

QString NormalisedSearchRules(const QString& rules) {
  TPortMetrics searchList([] { return std::vector<std::string>{}; });
  searchList.SetRules(rules.toStdString());
  return QString::fromStdString(searchList.GetRules());
}
