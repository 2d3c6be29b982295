#include "CommandLineErrors.h"

#include "report/OutsideText.h"

#include <array>

namespace {

// Each message is head + the failure's text + tail.
struct TFailureMessage {
  const char* Head;
  const char* Tail;
};

constexpr std::array<TFailureMessage, kCommandLineFailureCount> kFailureMessages = {{
    {"001-Invalid command-line switch: '", "'."},
    {"002-Duplicate or Conflicting command-line switch: '",
     "'.\r\nThis switch either:\r\n1) appears more than once, or\r\n"
     "2) is not allowed in combination with the switches appearing before it."},
    {"003-", " switch not allowed while in Inter-Process Communication Pipe Mode."},
    {"004-Duplicate command-line option: '",
     "'.\r\nOnly one input filename (object_file or master_file) is allowed."},
    {"005-Missing parameter required.\r\n", ""},
    {"051-File not found: ", ""},
    {nullptr, nullptr},  // help
}};

}  // namespace

QString TopLevelMessage(const ECommandLineError& error) {
  const TFailureMessage& message = kFailureMessages[static_cast<int>(error.Failure())];
  if (message.Head == nullptr) return {};
  return QString::fromLatin1(message.Head) + OutsideText(error.Text()) +
         QString::fromLatin1(message.Tail);
}
