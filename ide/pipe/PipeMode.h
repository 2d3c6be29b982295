#pragma once
// Pipe mode of a driven program (the editor or the loader): the master started over two
// pipes, then one command line per message, parsed with the program's command line and
// executed as at start, answered with result lines.

#include "PipeMaster.h"

#include "cmdline/CommandLineEngine.h"
#include "report/ResultLines.h"

#include <QString>

#include <exception>
#include <functional>

// The pipes or the master could not be created; carries the numbered message.
class EPipeCreation : public std::exception {
 public:
  explicit EPipeCreation(QString message)
      : m_message(std::move(message)), m_what(m_message.toUtf8()) {}
  const QString& Message() const { return m_message; }
  const char* what() const noexcept override { return m_what.constData(); }

 private:
  QString m_message;
  QByteArray m_what;
};

// The program's messages for the two start failures and for a command too long to read.
struct TPipeMessages {
  const char* CreatePipes;
  const char* StartMaster;
  const char* CommandTooLong;
};
inline constexpr TPipeMessages kEditorPipeMessages{
    "006-Can not create In-Pipe or Out-Pipe.", "007-Can not create child process.",
    "008-Command too long.  A pipe command holds at most 1024 bytes."};

// Runs the operation a parsed command names; its result lines end the reply.
using TPipeOperation = std::function<void(const TRunState& state)>;

class TPipeMode {
 public:
  // The writer's handles become the pipe ends; the state is marked as in pipe mode.
  TPipeMode(TResultWriter& writer, TRunState& state, TParseContext context,
            const TCommandLineSpec& commandLine,
            const TPipeMessages& messages = kEditorPipeMessages);
  ~TPipeMode();
  TPipeMode(const TPipeMode&) = delete;
  TPipeMode& operator=(const TPipeMode&) = delete;

  // Starts the master named by the state's file name; from now on the program ends with its
  // parent (EndWithParent). Throws EPipeCreation.
  void Start();
  // Commands until the master breaks the in-pipe, sends blanks, or sends a command line that
  // fails for another reason than a missing file; a command too long to read is answered with
  // the program's message for it and the loop goes on. Closing the pipes ends the master's
  // input.
  void Run(const TPipeOperation& operation);
  pid_t Master() const { return m_link.Master(); }

 private:
  // One command: false when the loop must end.
  bool Handle(const QStringList& words, const TPipeOperation& operation);

  TResultWriter& m_writer;
  TRunState& m_state;
  TParseContext m_context;
  const TCommandLineSpec& m_commandLine;
  TPipeMessages m_messages;
  TPipeLink m_link;
  int m_savedOutput;
  int m_savedInput;
};
