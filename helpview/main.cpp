// HelpView: shows the help pages in one window; the editor starts it from its Help folder.

#include "form/BrowserForm.h"
#include "options/OptionTable.h"
#include "settings/ProductVersion.h"

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* kUsage =
    "usage: HelpView [FILE|FOLDER]\n"
    "\n"
    "Shows the help pages of the BASIC Zirko IDE in one window: the page FILE, or the first of\n"
    "Default.htm, Default.html, Index.htm and Index.html in FOLDER, or without an argument in\n"
    "the folder of the name it was started under (the editor starts it through the link\n"
    "\"BASIC Zirko Help\" beside the pages).\n";

// Written by the signal handler and read by the notifier; both ends stay -1 when the pipe cannot
// be made.
int g_signalPipe[2] = {-1, -1};

void SignalReceived(int) {
  // A signal handler may call only a few functions such as write, so it writes one byte and leaves
  // closing the window to the event loop; on the non-blocking pipe a full buffer drops the byte
  // instead of blocking.
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP (a session ending) close the window as its close box does, so
// the placement is kept.
void CloseOnSignals(QWidget& window) {
  // Without the pipe no handlers are installed, and the signals keep their default action.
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
  const std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
  // Help and version requests are answered and the program exits before QApplication is
  // constructed.
  if (const auto text = HelpOrVersionText(words, "HelpView", kProductVersion, kUsage)) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  QApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  TBrowserStart start;
  start.CurrentFolder = QDir::currentPath();
  start.InvokedPath = InvokedPath(arguments.value(0), start.CurrentFolder);
  // A bare argv[0] that is not found on PATH gives an empty path, so Qt's own executable path is
  // used instead.
  if (start.InvokedPath.isEmpty()) start.InvokedPath = QCoreApplication::applicationFilePath();
  start.Argument = arguments.value(1);
  start.SettingsPath = BrowserSettingsPath();
  TBrowserForm form(start);
  CloseOnSignals(form);
  form.Start();
  return app.exec();
}
