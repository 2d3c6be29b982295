#pragma once
// The driven program's command loop: one command per read of the in-pipe, read on a
// short-lived thread while the main thread keeps processing events.

#include <QStringList>
#include <QThread>

#include <functional>

// Reads one command and splits it into words; the words are empty when the read failed,
// returned nothing, or brought blanks only.
class TReceivePipedCommands : public QThread {
  Q_OBJECT

 public:
  explicit TReceivePipedCommands(int commandHandle) : m_handle(commandHandle) {}
  // Valid once the thread has finished.
  const QStringList& Words() const { return m_words; }

 protected:
  void run() override;

 private:
  const int m_handle;
  QStringList m_words;
};

// Waits for the next command, processing events meanwhile (a QCoreApplication must exist).
// False when nothing more will come: the master closed its end or sent blanks only.
bool ReceiveCommand(int commandHandle, QStringList& words);

// Returns false to end the loop after this command.
using TPipeCommandHandler = std::function<bool(const QStringList& words)>;
// Receives and handles commands until nothing more comes or the handler ends the loop.
void RunPipeCommands(int commandHandle, const TPipeCommandHandler& handler);
