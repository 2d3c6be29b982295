// HelpView: shows the help pages in one window; the editor starts it from its Help folder.

#include "form/BrowserForm.h"

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void SignalReceived(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP (a session ending) close the window as its close box does, so
// the placement is kept.
void CloseOnSignals(QWidget& window) {
  if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, &QWidget::close);
  struct sigaction action {};
  action.sa_handler = SignalReceived;
  ::sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  TBrowserStart start;
  start.CurrentFolder = QDir::currentPath();
  start.InvokedPath = InvokedPath(arguments.value(0), start.CurrentFolder);
  if (start.InvokedPath.isEmpty()) start.InvokedPath = QCoreApplication::applicationFilePath();
  start.Argument = arguments.value(1);
  start.SettingsPath = BrowserSettingsPath();
  TBrowserForm form(start);
  CloseOnSignals(form);
  form.Start();
  return app.exec();
}
