/*
 * Reads the tip-of-the-day text into a list of tips, expands a tip's placeholders for display, and
 * tracks which tip is shown between sessions. Load parses the file and passes the list to SetTips,
 * which brings the index carried over from LastTip into range. Next and Previous step that index
 * with wrap-around, and Close writes ShowTips and LastTip back only when one of them changed.
 */
#include "Tips.h"

#include <QFile>
#include <QFileInfo>

#include "about/ProductInfo.h"
#include "settings/Settings.h"

namespace {

// Index modulo count, never negative (a stored LastTip may be anything).
int Wrap(int index, int count) { return ((index % count) + count) % count; }

QChar FirstNonBlank(const QString& line) {
  const QString trimmed = line.trimmed();
  return trimmed.isEmpty() ? QChar() : trimmed.front();
}

}  // namespace

QStringList ParseTips(const QString& text) {
  // Splitting on LF and then chopping a trailing CR accepts both LF and CR LF files.
  QStringList lines = text.split('\n');
  for (QString& line : lines)
    if (line.endsWith('\r')) line.chop(1);
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();  // the final line break
  QStringList tips;
  bool afterDropped = false;
  for (const QString& line : lines) {
    const QChar first = FirstNonBlank(line);
    // Example: "#A", "' note", "", "more" gives the single tip "A\r\nmore", because the blank line
    // follows a dropped comment; a blank line after a kept line stays as an empty continuation.
    if (first == '\'' || (first.isNull() && afterDropped)) {
      afterDropped = true;
      continue;
    }
    afterDropped = false;
    if (tips.isEmpty() || first == '#')
      tips << line.trimmed().mid(1);
    else
      tips.back() += "\r\n" + line;
  }
  return tips;
}

QString ExpandTip(const QString& tip) {
  QString shown;
  int breaks = 0;
  for (qsizetype i = 0; i < tip.size(); ++i) {
    const QChar next = i + 1 < tip.size() ? tip[i + 1] : QChar();
    // Example: "50%%%s" becomes "50%" plus CR LF; once kTipLineBreaks "%s" have been replaced,
    // later ones are copied unchanged.
    if (tip[i] == '%' && next == 's' && breaks < kTipLineBreaks) {
      shown += "\r\n";
      ++breaks;
      ++i;
    } else if (tip[i] == '%' && next == '%') {
      shown += '%';
      ++i;
    } else {
      shown += tip[i];
    }
  }
  return shown;
}

QString MissingTipsText(const QString& path) {
  return "The Tip-of-the-Day file:\r\n\r\n" + path +
         "\r\n\r\nis damaged or missing.  Please download a fresh copy from " + kWebSite + ".";
}

// Starting one past LastTip opens on the tip after the last one seen; the value may be out of
// range until SetTips wraps it.
TTipsModel::TTipsModel(TSettings& settings)
    : m_settings(settings),
      m_index(settings.Integer(TSetting::LastTip) + 1),
      m_showOnStartup(settings.Boolean(TSetting::ShowTips)) {}

bool TTipsModel::Load(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    SetTips({});
    return false;
  }
  SetTips(ParseTips(QString::fromUtf8(file.readAll())));
  return HasTips();
}

void TTipsModel::SetTips(const QStringList& tips) {
  m_tips = tips;
  // Wrap is skipped with no tips because it divides by the count; with 27 tips and LastTip 26 the
  // index 27 becomes 0.
  if (HasTips()) m_index = Wrap(m_index, Count());
}

QString TTipsModel::Tip() const { return HasTips() ? ExpandTip(m_tips[m_index]) : QString(); }

QString TTipsModel::Counter() const {
  return QString("Tip %1 of %2").arg(m_index + 1).arg(Count());
}

void TTipsModel::Next() {
  if (HasTips()) m_index = Wrap(m_index + 1, Count());
}

void TTipsModel::Previous() {
  if (HasTips()) m_index = Wrap(m_index - 1, Count());
}

bool TTipsModel::Close() {
  const bool wasOn = m_settings.Boolean(TSetting::ShowTips);
  // Nothing is written or marked changed when both values already match.
  if (wasOn == m_showOnStartup && m_settings.Integer(TSetting::LastTip) == m_index) return false;
  m_settings.SetBoolean(TSetting::ShowTips, m_showOnStartup);
  m_settings.SetInteger(TSetting::LastTip, m_index);
  m_settings.MarkChanged();
  return wasOn && !m_showOnStartup;
}
