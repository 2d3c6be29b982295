#pragma once
// The one window of HelpView: a page browser without menus or address bar, named after the
// program or the page, placed where it was last closed.

#include "rules/HelpViewRules.h"

#include <QWidget>

#include <functional>

class QTextBrowser;

struct TBrowserStart {
  QString InvokedPath;    // argv[0] made absolute, links not resolved
  QString Argument;       // the first command-line argument, empty when none
  QString CurrentFolder;  // where a relative argument is taken from
  QString SettingsPath;   // Browser.ini
};

class TBrowserForm : public QWidget {
  Q_OBJECT

 public:
  explicit TBrowserForm(TBrowserStart start, QWidget* parent = nullptr);

  // Finds the page (a missing one is reported), names and places the window, shows it and
  // then the page.
  void Start();

  // Replaces the beep and error box for a named file or folder that does not exist.
  using TNotFoundReport = std::function<void(const QString& message)>;
  void SetNotFoundReport(TNotFoundReport report) { m_notFoundReport = std::move(report); }

  QTextBrowser* Browser() const { return m_browser; }
  const TShownFile& Shown() const { return m_shown; }
  const QString& Identity() const { return m_identity; }

  // A link of a shown page: pages of the help open here, everything else in the desktop's
  // programs.
  void OpenLink(const QUrl& link);
  void Print();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ReportNotFound(const QString& message);
  void Place();
  TBrowserPos CurrentPlacement() const;
  void StorePlacement();
  void ShowContextMenu(const QPoint& at);

  const TBrowserStart m_start;
  QTextBrowser* m_browser = nullptr;
  TNotFoundReport m_notFoundReport;
  TShownFile m_shown;
  QString m_identity;
  TPrefs m_prefs;
  TBrowserPos m_stored;
};
