// zirko-ports: the serial ports as the editor sees them, and (--watch) their arrivals and
// removals as they happen.

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "PortListing.h"
#include "options/OptionTable.h"
#include "portlist/PortMetrics.h"
#include "ports/PortDiscovery.h"
#include "ports/PortWatcher.h"
#include "settings/ProductVersion.h"
#include "settings/Settings.h"

namespace {

using TJson = nlohmann::ordered_json;

// Exit status returned from main when the command line does not fit the usage.
constexpr int kExitUsage = 2;

// Filled by the Apply functions of the option table; Run checks Help, then Version, before doing
// anything else.
struct TOptions {
  bool Json = false;
  bool Watch = false;
  bool All = false;
  bool Help = false;
  bool Version = false;
};

// The same table drives parsing through ApplyTableOption and the help through OptionHelpLines, so
// the help lists options in this order.
constexpr TOptionSpec<TOptions> kOptions[] = {
    {"--format", "text|json", "one aligned line per port (default), or JSON",
     [](TOptions& o, const std::string& v) {
       // Any other value is a usage error, thrown from inside ApplyTableOption, so main answers
       // with the usage text.
       if (v != "text" && v != "json")
         throw EUsageError("unknown format '" + v + "' (text or json)");
       o.Json = v == "json";
     }},
    {"--all", nullptr, "list the ports the search rules exclude as well",
     [](TOptions& o, const std::string&) { o.All = true; }},
    {"--watch", nullptr,
     "after the list, report each port that arrives or goes, until interrupted",
     [](TOptions& o, const std::string&) { o.Watch = true; }},
    {"--version", nullptr, "print the program's version",
     [](TOptions& o, const std::string&) { o.Version = true; }},
    {"--help", nullptr, "print this help (also -h)",
     [](TOptions& o, const std::string&) { o.Help = true; }},
};

std::span<const TOptionSpec<TOptions>> OptionTable() { return kOptions; }

std::string UsageText() { return "usage: zirko-ports [--format text|json] [--watch] [--all]\n"; }

std::string HelpText() {
  return UsageText() +
         "\n"
         "Lists the serial ports the way the editor finds them: the same COM numbers (udev,\n"
         "comports.conf, the simulators' ports.d, or only the file ZIRKO_PORTMAP names), the\n"
         "same search rules from the editor's settings. Each port shows its device and\n"
         "/dev/serial/by-id link, its description, whether the rules include it and which rule\n"
         "decided, and whether it is free, in use (by which program, when that can be seen),\n"
         "closed to you (permission denied: join the dialout group) or missing.\n"
         "\n"
         "options:\n" +
         OptionHelpLines(OptionTable());
}

// Every argument must be an option of the table. ApplyTableOption may advance i past a value word
// and reads "-h" as "--help". A repeated option applies again, so the last --format wins.
TOptions ParseOptions(const std::vector<std::string>& arguments) {
  TOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i)
    if (!ApplyTableOption(OptionTable(), arguments, i, options))
      throw EUsageError("unknown argument '" + arguments[i] + "'");
  return options;
}

// An empty device or by-id link becomes JSON null, and access is the same text as the listing's
// access column.
TJson PortJson(const TListedPort& port) {
  TJson json;
  json["port"] = port.Port;
  json["device"] = port.Device.empty() ? TJson(nullptr) : TJson(port.Device);
  json["by_id"] = port.ById.empty() ? TJson(nullptr) : TJson(port.ById);
  json["description"] = port.Description;
  json["present"] = port.Present;
  json["included"] = port.Included;
  json["rule"] = port.Rule;
  json["access"] = AccessText(port);
  json["holder"] = port.Holder ? TJson{{"name", port.Holder->Name}, {"pid", port.Holder->Pid}}
                               : TJson(nullptr);
  return json;
}

// Flushes at once so each line reaches a pipe as soon as it is printed. This matters under
// --watch, which ends through _exit, and _exit does not flush stdio buffers.
void Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

std::string Dump(const TJson& json) {
  // Compact output; invalid UTF-8 in names or descriptions is replaced instead of raising an
  // exception.
  return json.dump(-1, ' ', false, TJson::error_handler_t::replace) + "\n";
}

// The editor's search list: its rules from the settings, read and never written.
void LoadSearchList(TPortMetrics& searchList) {
  // The rules are set before Rescan, and the listing draws on what the rescan finds. A discovery
  // failure is reported on stderr, and the listing goes on with whatever the search list holds.
  TSettings settings;
  settings.Load();
  searchList.SetRules(settings.Text(TSetting::SerialSearchRules).toStdString());
  try {
    searchList.Rescan();
  } catch (const EPortDiscovery& error) {
    std::fprintf(stderr, "zirko-ports: %s\n", error.what());
  }
}

// Keys ports by name; emplace keeps the first port when names repeat.
std::map<std::string, TListedPort> ByName(const std::vector<TListedPort>& ports) {
  std::map<std::string, TListedPort> named;
  for (const TListedPort& port : ports) named.emplace(port.Port, port);
  return named;
}

void PrintList(const std::vector<TListedPort>& ports, const TOptions& options) {
  if (options.Json) {
    TJson list = TJson::array();
    for (const TListedPort& port : ports) list.push_back(PortJson(port));
    Print(Dump(TJson{{"ports", std::move(list)}}));
  } else if (ports.empty()) {
    std::fputs("zirko-ports: no serial port is listed (--all shows excluded ones)\n", stderr);
  } else {
    Print(PortLines(ports));
  }
}

// A port that went is told with what was known of it, its state no longer.
void PrintEvent(const char* event, const TListedPort& port, const TOptions& options) {
  if (options.Json) {
    TJson json{{"event", event}};
    json.update(PortJson(port));
    Print(Dump(json));
  } else if (std::string(event) == "removal") {
    Print("removal: " + port.Port + "  " + port.Device + "  " + port.Description + "\n");
  } else {
    Print(std::string(event) + ": " + PortLines({port}));
  }
}

// The list again after a notice: what came and what went since the last one.
void ReportChanges(TPortMetrics& searchList, std::map<std::string, TListedPort>& known,
                   const TOptions& options) {
  try {
    searchList.Rescan();
  } catch (const EPortDiscovery&) {
    // A failed rescan reports nothing and keeps the known ports, so the next notice is compared
    // against them.
    return;
  }
  // A removal is a known port that left the list or is no longer present. An arrival is a present
  // port that was unknown or absent before. A port that is listed but not present counts as
  // neither.
  std::map<std::string, TListedPort> now = ByName(ListPorts(searchList, options.All));
  for (const auto& [name, port] : known)
    if (!now.contains(name) || (port.Present && !now.at(name).Present))
      PrintEvent("removal", port, options);
  for (const auto& [name, port] : now)
    if (port.Present && (!known.contains(name) || !known.at(name).Present))
      PrintEvent("arrival", port, options);
  // The new list becomes the baseline for the next notice.
  known = std::move(now);
}

// _exit ends the process at once, without unwinding the stack or leaving the event loop.
void EndOnSignal(int) { ::_exit(0); }

int Run(const std::vector<std::string>& arguments) {
  const TOptions options = ParseOptions(arguments);
  if (options.Help) {
    Print(HelpText());
    return 0;
  }
  if (options.Version) {
    Print(std::string("zirko-ports ") + kProductVersion + "\n");
    return 0;
  }
  // Watching starts before the list is made: a change after it is seen as a change.
  std::unique_ptr<TPortWatcher> watcher;
  if (options.Watch) watcher = std::make_unique<TPortWatcher>();
  TPortMetrics searchList;
  LoadSearchList(searchList);
  const std::vector<TListedPort> ports = ListPorts(searchList, options.All);
  PrintList(ports, options);
  if (!watcher) return 0;
  // Handlers are installed only when watching; a plain listing keeps the default signal behavior.
  std::signal(SIGINT, EndOnSignal);
  std::signal(SIGTERM, EndOnSignal);
  std::map<std::string, TListedPort> known = ByName(ports);
  // The event's own arguments are ignored, and every notice rescans and compares whole lists. The
  // lambda captures Run's locals by reference, and they live as long as exec runs.
  QObject::connect(watcher.get(), &TPortWatcher::PortEvent, watcher.get(),
                   [&](int, const QString&) { ReportChanges(searchList, known, options); });
  return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments, without the program name, are copied before QCoreApplication is built, because
  // QCoreApplication may take its own options out of argv.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  QCoreApplication application(argc, argv);
  try {
    return Run(arguments);
  } catch (const EUsageError& error) {
    // AsksForJson reads the raw arguments, so a JSON error answer is given even when parsing
    // failed. The text error and the usage still go to stderr. Only usage errors are caught here.
    if (AsksForJson(arguments))
      Print(Dump(TJson{{"succeeded", false}, {"error_text", error.what()}}));
    std::fprintf(stderr, "zirko-ports: %s\n%s", error.what(), UsageText().c_str());
    return kExitUsage;
  }
}
