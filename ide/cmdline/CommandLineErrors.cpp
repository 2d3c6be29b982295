/*
 * Builds the reported text of a command-line failure from a table of head and tail per kind,
 * looked up by the failure's enum value.
 */
#include "CommandLineErrors.h"

#include "report/OutsideText.h"

#include <array>

namespace {

// Each message is head + the failure's text + tail.
struct TFailureMessage {
  const char* Head;
  const char* Tail;
};

// Indexed by TCommandLineFailure, so the rows must keep the enum's order. The FileNotFound head
// comes from the caller, and Help has no message.
constexpr std::array<TFailureMessage, kCommandLineFailureCount> kFailureMessages = {{
    {"001-Invalid command-line switch: '", "'."},
    {"002-Duplicate or Conflicting command-line switch: '",
     "'.\r\nThis switch either:\r\n1) appears more than once, or\r\n"
     "2) is not allowed in combination with the switches appearing before it."},
    {"003-", " switch not allowed while in Inter-Process Communication Pipe Mode."},
    {"004-Duplicate command-line option: '",
     "'.\r\nOnly one input filename (object_file or master_file) is allowed."},
    {"005-Missing parameter required.\r\n", ""},
    {nullptr, ""},  // file not found: the program's own head
    {nullptr, nullptr},  // help
}};

}  // namespace

QString FailureMessage(const ECommandLineError& error, const char* fileNotFoundHead) {
  // Help returns before the table is read, so its null entries are never used.
  if (error.Failure() == TCommandLineFailure::Help) return {};
  const TFailureMessage& message = kFailureMessages[static_cast<int>(error.Failure())];
  const char* head =
      error.Failure() == TCommandLineFailure::FileNotFound ? fileNotFoundHead : message.Head;
  return QString::fromLatin1(head) + OutsideText(error.Text()) +
         QString::fromLatin1(message.Tail);
}
