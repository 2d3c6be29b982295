#include "ReceivePipedCommands.h"

#include "PipeIo.h"

#include <QEventLoop>

void TReceivePipedCommands::run() {
  const TPipeRead command = ReadPipe(m_handle);
  if (command.Ok()) m_words = SplitCommandWords(command.Text);
}

bool ReceiveCommand(int commandHandle, QStringList& words) {
  words.clear();
  TReceivePipedCommands receiver(commandHandle);
  QEventLoop waiting;
  QObject::connect(&receiver, &QThread::finished, &waiting, &QEventLoop::quit);
  receiver.start();
  waiting.exec();
  receiver.wait();
  words = receiver.Words();
  return !words.isEmpty();
}

void RunPipeCommands(int commandHandle, const TPipeCommandHandler& handler) {
  QStringList words;
  while (ReceiveCommand(commandHandle, words))
    if (!handler(words)) return;
}
