/*
 * Builds the help window around a QTextBrowser that fills it, and wires link clicks, the context
 * menu and the print shortcut to its own methods. After construction, and after any
 * SetNotFoundReport, Start finds the page and sets the identity that names both the caption and
 * the settings group. It then reads the stored placement and shows the window before loading the
 * page. Closing runs StorePlacement, which writes the settings only when the placement differs
 * from the stored one.
 */
#include "BrowserForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

TBrowserForm::TBrowserForm(TBrowserStart start, QWidget* parent)
    : QWidget(parent), m_start(std::move(start)) {
  setObjectName("BrowserForm");
  setAcceptDrops(false);
  m_browser = new QTextBrowser(this);
  m_browser->setObjectName("WebBrowser");
  m_browser->setAcceptDrops(false);
  m_browser->viewport()->setAcceptDrops(false);
  // With link opening off, the browser does not follow a click itself; it only emits
  // anchorClicked, so OpenLink decides between this window and the desktop.
  m_browser->setOpenLinks(false);
  m_browser->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_browser);
  connect(m_browser, &QTextBrowser::anchorClicked, this, &TBrowserForm::OpenLink);
  connect(m_browser, &QWidget::customContextMenuRequested, this,
          &TBrowserForm::ShowContextMenu);
  connect(new QShortcut(QKeySequence::Print, this), &QShortcut::activated, this,
          &TBrowserForm::Print);
  // The default report; SetNotFoundReport may replace it before Start calls it.
  m_notFoundReport = [this](const QString& message) { ReportNotFound(message); };
}

void TBrowserForm::Start() {
  m_shown = FindShownFile(m_start.Argument, QFileInfo(m_start.InvokedPath).absolutePath(),
                          m_start.CurrentFolder);
  const bool found = m_shown.Outcome == TFindOutcome::Found;
  // The shown path is passed only when found, so a path that does not exist never names the
  // window.
  m_identity = IdentityName(m_start.InvokedPath, found ? m_shown.Path : QString());
  if (m_shown.Outcome == TFindOutcome::NotFound) m_notFoundReport(NotFoundMessage(m_shown.Path));
  setWindowTitle(Caption(m_identity, found));
  m_prefs.Read(m_start.SettingsPath, SettingsGroup(m_identity));
  m_stored = ParseBrowserPos(m_prefs.BrowserPos());
  // The window is placed and shown before setSource, so it appears before the page loads.
  Place();
  if (found) m_browser->setSource(QUrl::fromLocalFile(m_shown.Path));
}

void TBrowserForm::ReportNotFound(const QString& message) {
  QApplication::beep();
  // The identity can be empty when the invoked name is generic and no page was found, so the
  // invoked file's name titles the box instead.
  const QString title = m_identity.isEmpty() ? QFileInfo(m_start.InvokedPath).fileName()
                                             : m_identity;
  QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok);
  box.exec();
}

void TBrowserForm::Place() {
  const TWindowFrame frame{style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth),
                           style()->pixelMetric(QStyle::PM_TitleBarHeight)};
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens.append(screen->geometry());
  const TBrowserPos pos = PlaceOnScreens(m_stored, frame, screens);
  move(pos.Left, pos.Top);
  resize(pos.Width(), pos.Height());
  if (pos.Maximized()) {
    showMaximized();
  } else {
    show();
  }
}

// The frame's position, as move() takes it, and the normal size, as resize() takes it.
TBrowserPos TBrowserForm::CurrentPlacement() const {
  const bool maximized = isMaximized();
  const QRect normal = maximized ? normalGeometry() : geometry();
  // Offset of the client area inside the frame, used to turn a maximized window's normal client
  // rectangle into a frame position. Example: frame at 100,80 and client at 104,110 give 4,30, so
  // a normal client corner at 204,130 is stored as 200,100.
  const QPoint decoration = geometry().topLeft() - pos();
  const QPoint origin = maximized ? normal.topLeft() - decoration : pos();
  return {origin.x(), origin.y(), origin.x() + normal.width(), origin.y() + normal.height(),
          maximized ? TBrowserPos::kMaximized : TBrowserPos::kNormal};
}

void TBrowserForm::StorePlacement() {
  const TBrowserPos current = CurrentPlacement();
  // Nothing is written when the placement matches the stored one.
  if (SamePlacement(current, m_stored)) return;
  m_prefs.SetBrowserPos(FormatBrowserPos(current));
  m_prefs.Write(m_start.SettingsPath, SettingsGroup(m_identity));
  m_stored = current;
}

void TBrowserForm::closeEvent(QCloseEvent* event) {
  StorePlacement();
  event->accept();
}

void TBrowserForm::OpenLink(const QUrl& link) {
  // Relative links are resolved against the page shown now.
  const QUrl target = m_browser->source().resolved(link);
  if (LeavesHelp(target)) {
    QDesktopServices::openUrl(target);
  } else {
    m_browser->setSource(target);
  }
}

void TBrowserForm::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Portrait);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) m_browser->print(&printer);
}

void TBrowserForm::ShowContextMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(tr("&Back"), m_browser, &QTextBrowser::backward)
      ->setEnabled(m_browser->isBackwardAvailable());
  menu.addAction(tr("&Forward"), m_browser, &QTextBrowser::forward)
      ->setEnabled(m_browser->isForwardAvailable());
  menu.addSeparator();
  menu.addAction(tr("&Copy"), m_browser, &QTextBrowser::copy)
      ->setEnabled(m_browser->textCursor().hasSelection());
  menu.addAction(tr("Select &All"), m_browser, &QTextBrowser::selectAll);
  menu.addSeparator();
  menu.addAction(tr("&Print..."), this, &TBrowserForm::Print);
  // The position comes in viewport coordinates, as QAbstractScrollArea subclasses report context
  // menu positions, so it is mapped from the viewport.
  menu.exec(m_browser->viewport()->mapToGlobal(at));
}
