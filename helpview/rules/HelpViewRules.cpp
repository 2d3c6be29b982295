/*
 * Holds the widget-free rules of HelpView: choosing the page from the argument, naming the window
 * and its settings group, reading and writing the placement text, moving a window that would be
 * off every screen, and telling help links from others. Placement text is five comma-separated
 * numbers, which FormatBrowserPos writes and ParseBrowserPos reads back. TPrefs marks itself
 * changed only on a new value, so Write touches the file only after such a change.
 */
#include "HelpViewRules.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

namespace {

// Six characters hold a sign and the five digits Padded writes, so every value from -99999 to
// 99999 reads back whole.
constexpr int kFieldWidth = 6;   // characters read for one number
constexpr int kFormatDigits = 5;  // digits written for one number
constexpr const char* kNoFileFound = "No file found...";
constexpr const char* kSettingsVersion = "1.0";

// The folder's entry for a default page name: the exact spelling first, then any other case.
QString DefaultPageIn(const QDir& folder, const QString& name) {
  // The exact name is tried first; otherwise entries are searched in name order and the first that
  // matches regardless of case wins, so INDEX.HTM is found for Index.htm.
  if (QFileInfo(folder.filePath(name)).isFile()) return folder.filePath(name);
  const QStringList entries = folder.entryList(QDir::Files, QDir::Name);
  for (const QString& entry : entries) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder.filePath(entry);
  }
  return {};
}

QString FirstDefaultPage(const QString& folderPath) {
  const QDir folder(folderPath);
  for (const char* name : kDefaultPageNames) {
    const QString page = DefaultPageIn(folder, QString::fromLatin1(name));
    if (!page.isEmpty()) return page;
  }
  return {};
}

TShownFile PageOrNothing(const QString& page) {
  if (page.isEmpty()) return {TFindOutcome::NothingToShow, {}};
  return {TFindOutcome::Found, page};
}

bool IsGenericName(const QString& name) {
  return name.compare(QLatin1String("helpview"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("help"), Qt::CaseInsensitive) == 0;
}

// Leading characters other than digits and "-" are skipped; no number reads as 0.
int LenientNumber(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && !text[i].isDigit() && text[i] != u'-') ++i;
  const bool negative = i < text.size() && text[i] == u'-';
  if (negative) ++i;
  int value = 0;
  for (; i < text.size() && text[i].isDigit(); ++i) value = value * 10 + text[i].digitValue();
  return negative ? -value : value;
}

int Field(const QString& text, int n) {
  qsizetype start = 0;
  for (int comma = 0; comma < n; ++comma) {
    const qsizetype at = text.indexOf(u',', start);
    // A field past the last comma reads as 0.
    if (at < 0) return 0;
    start = at + 1;
  }
  return LenientNumber(QStringView(text).mid(start, kFieldWidth));
}

QString Padded(int value) {
  // -7 becomes -00007 and 42 becomes 00042; numbers with more than five digits are not cut.
  const QString digits = QString::number(std::abs(value)).rightJustified(kFormatDigits, u'0');
  return value < 0 ? u'-' + digits : digits;
}

qint64 SquaredDistance(const QPoint& point, const QRect& area) {
  // Zero on an axis where the point lies within the rectangle; right() and bottom() are the last
  // pixels inside. Computed in 64 bits so squaring large offsets cannot overflow int: point -50,10
  // against a 1920x1080 screen at 0,0 gives 2500.
  const qint64 dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
  const qint64 dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
  return dx * dx + dy * dy;
}

const QRect& NearestScreen(const QPoint& point, const QList<QRect>& screens) {
  // The list must not be empty; on equal distances the earlier screen stays, since only a smaller
  // distance replaces it.
  const QRect* nearest = &screens.front();
  qint64 best = std::numeric_limits<qint64>::max();
  for (const QRect& screen : screens) {
    const qint64 distance = SquaredDistance(point, screen);
    if (distance < best) {
      best = distance;
      nearest = &screen;
    }
  }
  return *nearest;
}

}  // namespace

TShownFile FindShownFile(const QString& argument, const QString& ownFolder,
                         const QString& currentFolder) {
  if (argument.isEmpty()) return PageOrNothing(FirstDefaultPage(ownFolder));
  // A relative argument is taken from the current folder, and cleanPath drops "." and ".." parts
  // lexically.
  const QString path = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(argument));
  const QFileInfo info(path);
  if (info.isFile()) return {TFindOutcome::Found, path};
  if (info.isDir()) return PageOrNothing(FirstDefaultPage(path));
  return {TFindOutcome::NotFound, path};
}

QString IdentityName(const QString& invokedPath, const QString& shownFile) {
  const QString own = QFileInfo(invokedPath).completeBaseName();
  // "helpview" or "help" in any case says nothing about the pages, so the shown page's base name
  // is used; completeBaseName keeps inner dots, so Zirko.Help.htm gives Zirko.Help.
  if (!IsGenericName(own)) return own;
  return shownFile.isEmpty() ? QString() : QFileInfo(shownFile).completeBaseName();
}

QString Caption(const QString& identity, bool fileFound) {
  if (fileFound) return identity;
  if (identity.isEmpty()) return QString::fromLatin1(kNoFileFound);
  return identity + QLatin1String(" - ") + QLatin1String(kNoFileFound);
}

QString NotFoundMessage(const QString& path) {
  return QLatin1String("File or folder not found: '") + path + u'\'';
}

TBrowserPos ParseBrowserPos(const QString& text) {
  // Example: "00100,00050,00900,00650,00000" gives Left 100, Top 50, Right 900, Bottom 650 and
  // State 0.
  const bool fourNumbers = text.count(u',') == 3;
  return {Field(text, 0), Field(text, 1), Field(text, 2), Field(text, 3),
          Field(text, fourNumbers ? 3 : 4)};
}

QString FormatBrowserPos(const TBrowserPos& pos) {
  return QStringList{Padded(pos.Left), Padded(pos.Top), Padded(pos.Right), Padded(pos.Bottom),
                     Padded(pos.State)}
      .join(u',');
}

bool SamePlacement(const TBrowserPos& a, const TBrowserPos& b) {
  // State is compared only as maximized or not.
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom &&
         a.Maximized() == b.Maximized();
}

TBrowserPos PlaceOnScreens(TBrowserPos pos, const TWindowFrame& frame,
                           const QList<QRect>& screens) {
  if (pos.Width() <= 0 || pos.Height() <= 0) {
    const TBrowserPos standard = ParseBrowserPos(QString::fromLatin1(kDefaultBrowserPos));
    pos.Right = pos.Left + standard.Width();
    pos.Bottom = pos.Top + standard.Height();
  }
  if (screens.isEmpty()) return pos;
  // The point tested is the middle of the title bar: centred horizontally and half a caption
  // height below the frame border.
  const QPoint titleBar((pos.Left + pos.Right) / 2,
                        pos.Top + frame.FrameHeight + frame.CaptionHeight / 2);
  const auto holds = [&](const QRect& screen) { return screen.contains(titleBar); };
  if (std::any_of(screens.begin(), screens.end(), holds)) return pos;
  const QRect& screen = NearestScreen(titleBar, screens);
  const int width = pos.Width();
  const int height = pos.Height();
  // The window is centred on the nearest screen, and one larger than the screen is pinned to its
  // left or top edge. Example: a 1920x1080 screen at 0,0 and an 800x600 window give 560,240; a
  // 2000-wide window gets Left 0.
  pos.Left = std::max(screen.left() + (screen.width() - width) / 2, screen.left());
  pos.Top = std::max(screen.top() + (screen.height() - height) / 2, screen.top());
  pos.Right = pos.Left + width;
  pos.Bottom = pos.Top + height;
  return pos;
}

bool LeavesHelp(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  // Any scheme other than file, such as http or mailto, opens outside.
  if (!scheme.isEmpty() && scheme != QLatin1String("file")) return true;
  const QString suffix = QFileInfo(url.path()).suffix().toLower();
  // A file with no suffix stays in the browser, as do .htm and .html; any other suffix, such as
  // .pdf, opens outside.
  return !suffix.isEmpty() && suffix != QLatin1String("htm") && suffix != QLatin1String("html");
}

QString BrowserSettingsPath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory specification requires.
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.config";
  return base + QLatin1String("/KorvaneInc/Browser.ini");
}

QString SettingsGroup(const QString& identity) {
  const QString version = QString::fromLatin1(kSettingsVersion);
  // Example: identity ZirkoHelp gives ZirkoHelp/1.0, and an empty identity gives just 1.0.
  return identity.isEmpty() ? version : identity + u'/' + version;
}

void TPrefs::Read(const QString& path, const QString& group) {
  m_changed = false;
  const QSettings file(path, QSettings::IniFormat);
  const QString key = group + u'/' + QLatin1String(kBrowserPosName);
  // A missing key leaves m_browserPos as it was.
  if (!file.contains(key)) return;
  // An unquoted value written by hand reads back as a list split at its commas.
  const QVariant value = file.value(key);
  m_browserPos = value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                           : value.toString();
}

void TPrefs::Write(const QString& path, const QString& group) {
  if (!m_changed) return;
  QSettings file(path, QSettings::IniFormat);
  file.setValue(group + u'/' + QLatin1String(kBrowserPosName), m_browserPos);
  file.sync();
  m_changed = false;
}

void TPrefs::SetBrowserPos(const QString& value) {
  // An equal value leaves m_changed alone, so Write does not rewrite the file.
  if (value == m_browserPos) return;
  m_browserPos = value;
  m_changed = true;
}

QString InvokedPath(const QString& argv0, const QString& currentFolder) {
  // Only a name containing a slash is resolved against the current folder, and cleanPath does not
  // follow links; a bare name is looked up on PATH and gives an empty string when not found.
  if (argv0.contains(u'/')) return QDir::cleanPath(QDir(currentFolder).absoluteFilePath(argv0));
  return QStandardPaths::findExecutable(argv0);
}
