// zirko-monitor: a running module's debug output in the terminal, and typed keys sent to it;
// with --download the program is first downloaded the way Zirkow's Run does it. The headless
// twin of Run and the debug terminal.

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Monitor.h"
#include "ReceivedText.h"
#include "app/WindowlessEditor.h"
#include "app/ZirkowOperations.h"
#include "identify/ModuleFacts.h"
#include "options/OptionTable.h"
#include "portlist/PortMetrics.h"
#include "portlist/PortRules.h"
#include "ports/PortDiscovery.h"
#include "report/LenientNumber.h"
#include "report/ResultLines.h"
#include "serial/CrashMarkers.h"
#include "serial/PortSlots.h"
#include "serial/Serial.h"
#include "serial/SerialConstants.h"
#include "settings/ProductVersion.h"
#include "settings/Settings.h"

namespace {

// A usage error exits with 2 after the usage text; any other failure exits with 1.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kPipeRows = 1;        // into a pipe every line is written once it is left
constexpr int kDefaultRows = 24;    // a terminal that does not tell its size
constexpr int kDefaultColumns = 80;
constexpr int kMonitorTerminal = 1;  // the debug terminal place the monitor takes
// AUTO is compared without regard to case, so "auto" works as well.
constexpr const char* kAuto = "AUTO";

enum class TView { Screen, Raw, Hex };

struct TOptions {
  std::string Download;  // the program to download first
  std::string Port;      // COMn, a device path (without --download) or AUTO
  int Baud = 0;          // 0: the model's
  bool TM1 = false;
  TView View = TView::Screen;
  bool Timestamps = false;
  std::string Log;
  bool Help = false;
  bool Version = false;
};

// Repeating the same view is allowed, but two different views are not: --hex --hex is accepted,
// while --hex --raw throws.
void SetView(TOptions& options, TView view) {
  if (options.View != TView::Screen && options.View != view)
    throw EUsageError("--raw and --hex exclude each other");
  options.View = view;
}

// Each entry gives the option, its value placeholder (nullptr for a flag), its help text and the
// setter that stores it in TOptions.
constexpr TOptionSpec<TOptions> kOptions[] = {
    {"--download", "PROGRAM",
     "first tokenize and download PROGRAM (and its project) as Zirkow's Run does, result "
     "lines on standard error, then keep the port open for what the program sends",
     [](TOptions& o, const std::string& v) { o.Download = v; }},
    {"--baud", "N", "the line's baud (default: the module's, 4800 for a TM1)",
     [](TOptions& o, const std::string& v) {
       // The value goes through LenientNumber, and anything below kMinBaud is refused.
       o.Baud = static_cast<int>(LenientNumber(QString::fromStdString(v)));
       if (o.Baud < kMinBaud) throw EUsageError("--baud needs a baud of 110 or more");
     }},
    {"--tm1", nullptr,
     "the module is a TM1: 4800 baud, DTR held; its DEBUG reports are shown as text when "
     "--download compiled them",
     [](TOptions& o, const std::string&) { o.TM1 = true; }},
    {"--hex", nullptr, "show the received bytes as a hex dump, 16 to a line",
     [](TOptions& o, const std::string&) { SetView(o, TView::Hex); }},
    {"--raw", nullptr, "write the received bytes as they are, without the terminal's screen",
     [](TOptions& o, const std::string&) { SetView(o, TView::Raw); }},
    {"--timestamps", nullptr, "put the local time before each line (not with --raw)",
     [](TOptions& o, const std::string&) { o.Timestamps = true; }},
    {"--log", "FILE", "append every received byte to FILE",
     [](TOptions& o, const std::string& v) { o.Log = v; }},
    {"--version", nullptr, "print the program's version",
     [](TOptions& o, const std::string&) { o.Version = true; }},
    {"--help", nullptr, "print this help (also -h)",
     [](TOptions& o, const std::string&) { o.Help = true; }},
};

// The option table serves both the parsing in ParseOptions and the help lines in HelpText.
std::span<const TOptionSpec<TOptions>> OptionTable() { return kOptions; }

std::string UsageText() {
  return "usage: zirko-monitor [--download PROGRAM] [--baud N] [--tm1] [--hex|--raw] "
         "[--timestamps]\n"
         "                     [--log FILE] PORT|AUTO\n";
}

std::string HelpText() {
  return UsageText() +
         "\n"
         "Shows what a running module sends on PORT (COM5, or without --download also a\n"
         "device path) through the debug terminal's screen, so its control characters (clear,\n"
         "home, cursor moves) act as they do there, and sends what is typed. AUTO is the port\n"
         "a download finds, or without one the only port of the search list. Ctrl+] ends the\n"
         "monitor; so does the port going away (exit status 1).\n"
         "\n"
         "options:\n" +
         OptionHelpLines(OptionTable());
}

TOptions ParseOptions(const std::vector<std::string>& arguments) {
  TOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (ApplyTableOption(OptionTable(), arguments, i, options)) continue;
    // An argument that is not a table option is an unknown option if it starts with '-' and is
    // longer than one character; otherwise it is the PORT, and a lone "-" also counts as a port.
    if (arguments[i].size() > 1 && arguments[i][0] == '-')
      throw EUsageError("unknown option '" + arguments[i] + "'");
    if (!options.Port.empty()) throw EUsageError("more than one PORT given");
    options.Port = arguments[i];
  }
  // --help and --version skip the PORT checks, so either works with no other arguments.
  if (options.Help || options.Version) return options;
  if (options.Port.empty()) throw EUsageError("no PORT given (COM5, a device, or AUTO)");
  if (options.Timestamps && options.View == TView::Raw)
    throw EUsageError("--timestamps does not go with --raw");
  // A COM name is one PortNumberOf gives a positive number for. With --download a device path is
  // refused, because the download forces the port by its COM number.
  const bool comName = PortNumberOf(options.Port) > 0;
  if (!options.Download.empty() && !comName && QString::fromStdString(options.Port)
                                                   .compare(kAuto, Qt::CaseInsensitive) != 0)
    throw EUsageError("with --download, PORT is a COM port or AUTO");
  return options;
}

bool IsAuto(const std::string& port) {
  return QString::fromStdString(port).compare(kAuto, Qt::CaseInsensitive) == 0;
}

// Rows and columns of the terminal on standard output; none when it is no terminal.
std::optional<std::pair<int, int>> TerminalSize() {
  // When standard output is not a terminal, MakeOutput writes for a pipe.
  if (!::isatty(STDOUT_FILENO)) return std::nullopt;
  winsize size{};
  // When the ioctl fails or gives a zero size, 24 rows by 80 columns are assumed.
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
    return std::pair{kDefaultRows, kDefaultColumns};
  return std::pair{static_cast<int>(size.ws_row), static_cast<int>(size.ws_col)};
}

std::unique_ptr<TReceivedOutput> MakeOutput(const TOptions& options) {
  if (options.View == TView::Raw) return std::make_unique<TRawOutput>();
  if (options.View == TView::Hex) return std::make_unique<THexOutput>(options.Timestamps);
  const auto size = TerminalSize();
  // The timestamp's width is taken off the columns, so stamped lines still fit the terminal.
  const int stamp = options.Timestamps ? static_cast<int>(TimestampText({}).size()) : 0;
  // Into a pipe the window is one row of the widest line and never drawn, so each line is written
  // once the cursor leaves it.
  if (!size) return std::make_unique<TScreenOutput>(kPipeRows, kScreenLineWidth, false,
                                                    options.Timestamps);
  // One terminal row is left out of the window: a 24 by 80 terminal without timestamps gives a
  // window of 23 rows by 80 columns.
  return std::make_unique<TScreenOutput>(size->first - 1, size->second - stamp, true,
                                         options.Timestamps);
}

TTerminalMode ModeOf(int model) {
  // Any model other than TM1 is treated as second generation.
  return model == static_cast<int>(TModuleModel::TM1) ? TTerminalMode::TM1
                                                      : TTerminalMode::SecondGeneration;
}

std::string BaudOf(const TOptions& options, int model) {
  // An explicit --baud wins. Otherwise --tm1 selects the TM1's facts, and a model IsModuleModel
  // rejects falls back to TM2's baud.
  if (options.Baud) return std::to_string(options.Baud);
  if (options.TM1) model = static_cast<int>(TModuleModel::TM1);
  const TModuleModel known = IsModuleModel(model) ? static_cast<TModuleModel>(model)
                                                  : TModuleModel::TM2;
  return std::to_string(FactsOf(known).Baud);
}

// AUTO without a download: the one present port the search rules include.
std::string OnlyListedPort(TSettings& settings) {
  // The search list uses the saved search rules, and Rescan takes a fresh look at the ports
  // present.
  TPortMetrics searchList;
  searchList.SetRules(settings.Text(TSetting::SerialSearchRules).toStdString());
  searchList.Rescan();
  std::vector<std::string> ports;
  for (int i = 0; i < searchList.Count(); ++i)
    if (searchList.Present(i) && searchList.Included(i)) ports.push_back(searchList.PortId(i));
  // Only a port that is both present and included counts. None or several throw, naming the ones
  // found.
  if (ports.size() == 1) return ports.front();
  std::string names;
  for (const std::string& port : ports) names += (names.empty() ? "" : ", ") + port;
  throw EUsageError("AUTO needs exactly one listed port, there are " +
                    (ports.empty() ? std::string("none") : names) +
                    "; name one (zirko-ports lists them)");
}

// Zirkow's Run on the program, without a window and without questions; the debug terminal
// that takes the port after the download is the monitor. False when nothing was downloaded.
bool DownloadAndMonitor(TSettings& settings, const TOptions& options, TMonitor& monitor) {
  const QFileInfo program(QString::fromLocal8Bit(options.Download.c_str()));
  if (!program.isFile())
    throw EUsageError("cannot read " + options.Download + ": no such file");
  // Result lines go to standard error, keeping standard output for what the module sends.
  ResultWriter().SetHandles(STDERR_FILENO, kInvalidHandle);
  TRunState state;
  state.FileName = program.absoluteFilePath();
  state.Switches = kSwitchDownload | kSwitchNoPrompts | kSwitchFile;
  if (!IsAuto(options.Port)) {
    // A named port is forced by its number, so "com5" becomes "COM5".
    state.Switches |= kSwitchCom;
    state.ForcedPort = "COM" + QString::number(PortNumberOf(options.Port));
  } else {
    // With AUTO the run's own port setting is set to AUTO, so the download searches as Run does.
    settings.SetText(TSetting::ComPort, kAuto);
  }
  ResultWriter().SetSwitchSet(state.Switches);
  TWindowlessEditor editor(settings, false);
  bool monitoring = false;
  // The editor opens a terminal after every run, and the opener hands that terminal place to the
  // monitor instead of a window.
  editor.Core().SetTerminalAfterEveryRun(true);
  editor.Core().SetTerminalOpener([&](int place, int model, bool) {
    std::optional<TTM1DebugTable> tm1;
    // Only in TM1 mode is the shell's TM1 debug table passed, so DEBUG reports show as text.
    if (ModeOf(model) == TTerminalMode::TM1) tm1 = editor.Shell().TM1DebugTable();
    TTerminalLine line;
    // The port comes from the slot the download used, which the download may leave open.
    line.Port = PortSlot(place).PortName();
    line.Baud = BaudOf(options, model);
    // monitoring stays false when the opener never runs or Start fails.
    monitoring = monitor.Start(place, line, ModeOf(model), std::move(tm1));
  });
  TZirkowOperations(editor.Shell()).Execute(state);
  // The opener is cleared before the editor goes out of scope, because the lambda holds references
  // to the editor and the monitor.
  editor.Core().SetTerminalOpener(nullptr);
  return monitoring;
}

bool MonitorPort(TSettings& settings, const TOptions& options, TMonitor& monitor) {
  TTerminalLine line;
  line.Port = IsAuto(options.Port) ? OnlyListedPort(settings) : options.Port;
  // Without a download no model is known, so 0 is passed and BaudOf falls back to --tm1 or TM2.
  line.Baud = BaudOf(options, 0);
  return monitor.Start(kMonitorTerminal, line,
                       options.TM1 ? TTerminalMode::TM1 : TTerminalMode::SecondGeneration,
                       std::nullopt);
}

int Run(const std::vector<std::string>& arguments) {
  // A bad argument throws EUsageError, which main reports together with the usage text.
  const TOptions options = ParseOptions(arguments);
  if (options.Help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (options.Version) {
    std::printf("zirko-monitor %s\n", kProductVersion);
    return 0;
  }
  TSettings settings;
  settings.Load();
  InitMarkerFolder(kProductVersion);
  // The monitor says itself why a port does not open.
  SetSerialErrorReporter(nullptr);
  TMonitor monitor(MakeOutput(options), options.Log);
  int status = kExitFailed;
  // Ended stores the monitor's status and quits the event loop; until then status stays
  // kExitFailed.
  QObject::connect(&monitor, &TMonitor::Ended, &monitor, [&status](int ended) {
    status = ended;
    QCoreApplication::quit();
  });
  const bool started = options.Download.empty() ? MonitorPort(settings, options, monitor)
                                                : DownloadAndMonitor(settings, options, monitor);
  // A failed start returns before any event loop runs.
  if (!started) return kExitFailed;
  QCoreApplication::exec();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments are copied before QApplication is built, because QApplication removes the Qt
  // options it recognises from argv.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Nothing is ever shown in a window: a download's dialogs answer at once.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::signal(SIGPIPE, SIG_IGN);
  QApplication application(argc, argv);
  try {
    return Run(arguments);
  } catch (const EUsageError& error) {
    // Usage errors print the usage text and exit with 2. Port discovery errors exit with 1 without
    // it, and other exceptions are not caught.
    std::fprintf(stderr, "zirko-monitor: %s\n%s", error.what(), UsageText().c_str());
    return kExitUsage;
  } catch (const EPortDiscovery& error) {
    std::fprintf(stderr, "zirko-monitor: %s\n", error.what());
    return kExitFailed;
  }
}
