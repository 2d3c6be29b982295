// zirko-sim: a BASIC Zirko module on a pseudo-terminal, for tests, demos and scripts.

#include <csignal>
#include <cstdio>
#include <iostream>

#include "SimLog.h"

namespace {

// Set only by OnStopSignal and passed to line.Run as its stop flag.
volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) { g_stop = 1; }

// Signals stay blocked except while the line waits, so none slips past the stop check.
void InstallStopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigaction(sig, &action, nullptr);
    sigaddset(&set, sig);
  }
  // Blocked only after every handler is installed, so no stop signal arrives before its handler is
  // set.
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  TSimParseResult parsed = ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.Help) {
    std::cout << SimHelpText();
    return 0;
  }
  if (!parsed.Ok) {
    std::cerr << "zirko-sim: " << parsed.Error << "\nTry zirko-sim --help.\n";
    // Exit code 2 is for command-line errors; failing to open or announce the line gives 1.
    return 2;
  }
  const TSimOptions& options = parsed.Options;
  InstallStopSignals();

  TSimModule module(options);
  TSimLine line(options, module);
  TSimAnnouncement announcement;
  std::string error;
  if (!line.Open(error) || !announcement.Announce(options, line.DevicePath(), error)) {
    std::cerr << "zirko-sim: " << error << "\n";
    return 1;
  }
  std::cout << announcement.PortLine() << std::endl;

  auto writeLog = [&] {
    if (!options.LogPath.empty() &&
        !WriteSimLog(options.LogPath, options, announcement, module, line, error))
      std::cerr << "zirko-sim: " << error << "\n";
  };
  // Counts the events already examined, so across callbacks each event is checked once. The log is
  // rewritten only when a new "run" event has appeared since the last callback.
  std::size_t logged = 0;
  line.Run(g_stop, [&] {
    const auto& events = module.Events();
    bool started = false;
    for (; logged < events.size(); ++logged) started |= events[logged].Kind == "run";
    if (started) writeLog();
  });
  // The line is closed and the announcement withdrawn before the final log is written, so that log
  // shows the state at exit.
  line.Close();
  announcement.Withdraw();
  writeLog();
  return 0;
}
