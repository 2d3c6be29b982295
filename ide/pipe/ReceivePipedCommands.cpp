/*
 * Receives each command on a fresh thread while the main thread runs a local event loop.
 * RunPipeCommands repeats this until a read yields no words or the handler asks to stop.
 */
#include "ReceivePipedCommands.h"

#include "PipeIo.h"

#include <QEventLoop>

void TReceivePipedCommands::run() {
  const TPipeRead command = ReadCommand(m_handle);
  m_command.TooLong = command.TooLong;
  // After a failed read Words stays empty, so Received() is false and the loop ends.
  if (command.Ok()) m_command.Words = SplitCommandWords(command.Text);
}

TPipeCommand ReceiveCommand(int commandHandle) {
  TReceivePipedCommands receiver(commandHandle);
  QEventLoop waiting;
  // The connection is made before start so that finished cannot be missed; the queued quit only
  // takes effect once exec runs.
  QObject::connect(&receiver, &QThread::finished, &waiting, &QEventLoop::quit);
  receiver.start();
  waiting.exec();
  // wait makes sure run has fully returned before Command is read.
  receiver.wait();
  return receiver.Command();
}

void RunPipeCommands(int commandHandle, const TPipeCommandHandler& handler,
                     const TTooLongCommandHandler& tooLong) {
  for (TPipeCommand command = ReceiveCommand(commandHandle); command.Received();
       command = ReceiveCommand(commandHandle)) {
    if (command.TooLong)
      tooLong();
    else if (!handler(command.Words))
      return;
  }
}
