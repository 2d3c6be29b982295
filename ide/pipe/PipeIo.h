#pragma once
// Reading and writing the two pipes of pipe mode, on either side, and the command words.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <functional>

inline constexpr int kNoPipe = -1;

struct TPipeRead {
  QByteArray Text;       // up to the first zero byte
  int Error = 0;         // errno of a failed read; EPIPE once the writer has gone
  bool TooLong = false;  // a command of more than kPipeMessageBytes; its bytes are gone
  bool Ok() const { return Error == 0; }
};

// One read of at most kPipeMessageBytes. End of file and kNoPipe fail with EPIPE.
TPipeRead ReadPipe(int handle);
// One command: one read as ReadPipe. A read that fills kPipeMessageBytes while more bytes are
// already waiting is a command too long: it and everything that follows it without a pause
// (kCommandTailWaitMs) is read and dropped, and TooLong is set, so the master's next write is
// the next command.
TPipeRead ReadCommand(int handle);
// The text up to its first zero byte in one write call, nothing when that is empty. Returns 0
// or the errno (EPIPE when the reader has gone or the handle is kNoPipe). The program must
// ignore SIGPIPE (IgnoreBrokenPipeSignal) so that a gone reader is an error, not the end.
int WritePipe(int handle, QByteArrayView text);
void IgnoreBrokenPipeSignal();

// The words of a command: runs of characters other than blanks (spaces and tabs; line breaks
// count as blanks too, as a master writing lines sends them). Bytes that are not UTF-8 stay
// as they are (DecodeFileName), so a word names the file the master means.
QStringList SplitCommandWords(QByteArrayView text);

// Master side: reads chunks until one ends with EOT or a read fails, handing each chunk over
// as it comes. Between chunks it waits in slices, calling idle; idle returning false abandons
// the reply (ECANCELED). Returns 0 after EOT, otherwise the failure's errno.
int ReadReply(int handle, const std::function<void(const QByteArray& chunk)>& onChunk,
              const std::function<bool()>& idle = {});
