#pragma once
// The driven program's command loop: one command per read of the in-pipe, read on a
// short-lived thread while the main thread keeps processing events.

#include <QStringList>
#include <QThread>

#include <functional>

struct TPipeCommand {
  QStringList Words;
  bool TooLong = false;  // more than one pipe message: its bytes were dropped, no words
  // False when nothing more will come: the master closed its end or sent blanks only.
  bool Received() const { return TooLong || !Words.isEmpty(); }
};

// Reads one command (ReadCommand) and splits it into words.
class TReceivePipedCommands : public QThread {
  Q_OBJECT

 public:
  explicit TReceivePipedCommands(int commandHandle) : m_handle(commandHandle) {}
  // Valid once the thread has finished.
  const TPipeCommand& Command() const { return m_command; }

 protected:
  void run() override;

 private:
  const int m_handle;
  TPipeCommand m_command;
};

// Waits for the next command, processing events meanwhile (a QCoreApplication must exist).
TPipeCommand ReceiveCommand(int commandHandle);

// Returns false to end the loop after this command.
using TPipeCommandHandler = std::function<bool(const QStringList& words)>;
// Answers a command too long to read with one numbered error line; the loop goes on.
using TTooLongCommandHandler = std::function<void()>;
// Receives and handles commands until nothing more comes or the handler ends the loop.
void RunPipeCommands(int commandHandle, const TPipeCommandHandler& handler,
                     const TTooLongCommandHandler& tooLong);
