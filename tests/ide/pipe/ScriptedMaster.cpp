// A pipe master for tests: started by the driven program with the pipes as its standard
// handles, it sends the lines of $ZIRKO_MASTER_SCRIPT one command each ("\t" and "\xHH" stand
// for their bytes), reads each reply up to its EOT, and writes what it saw to
// $ZIRKO_MASTER_LOG. Other lines:
//   #long N   sends one command of N bytes, "/Tokenize aaa...a.tm2";
//   #close    stops sending: the master closes its standard output and reads until the driven
//             program ends;
//   #wait     stops sending and reads until the driven program ends, its output still open;
//   #exit     ends the master at once.

#include "pipe/PipeIo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QFile g_log;

void Log(const QByteArray& line) {
  g_log.write(line + "\n");
  g_log.flush();
}

// Control characters made visible: SOH ^A, EOT ^D, CR ^M.
QByteArray Visible(QByteArray bytes) {
  return bytes.replace('\x01', "^A").replace('\x04', "^D").replace('\r', "^M");
}

// A script line's bytes: "\t" is a tab, "\xHH" the byte HH.
QByteArray Unescaped(const QByteArray& line) {
  QByteArray bytes;
  for (qsizetype at = 0; at < line.size(); ++at) {
    if (line.mid(at, 2) == "\\t") {
      bytes += '\t';
      ++at;
    } else if (line.mid(at, 2) == "\\x" && at + 3 < line.size()) {
      bytes += static_cast<char>(line.mid(at + 2, 2).toInt(nullptr, 16));
      at += 3;
    } else {
      bytes += line[at];
    }
  }
  return bytes;
}

QByteArray LongCommand(qsizetype bytes) {
  return "/Tokenize " + QByteArray(bytes - 14, 'a') + ".tm2";
}

void ReadUntilTheDrivenProgramEnds() {
  while (ReadPipe(STDIN_FILENO).Ok()) {
  }
  Log("end");
}

QByteArray HandleKind(int handle) {
  struct stat info{};
  if (::fstat(handle, &info) != 0) return "closed";
  return S_ISFIFO(info.st_mode) ? "pipe" : "other";
}

// Our open handles beyond the standard three.
QByteArray ExtraHandles() {
  QByteArray extra;
  const QStringList names = QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::System);
  for (const QString& name : names) {
    // The listing's own handle is closed again by now.
    const int handle = name.toInt();
    if (handle <= 2 || QFile::symLinkTarget("/proc/self/fd/" + name).isEmpty()) continue;
    if (handle == g_log.handle()) continue;
    extra += " " + name.toLatin1();
  }
  return extra.isEmpty() ? QByteArray(" none") : extra;
}

// A driven program that has gone shows as a broken pipe, whether the write or the read fails.
void SendCommand(const QByteArray& command, const QByteArray& shown) {
  Log("> " + shown);
  QByteArray reply;
  int end = WritePipe(STDOUT_FILENO, command);
  if (end == 0) end = ReadReply(STDIN_FILENO, [&](const QByteArray& chunk) { reply += chunk; });
  Log(Visible(reply));
  Log(end == 0 ? QByteArray("= EOT") : "= " + QByteArray(end == EPIPE ? "broken pipe" : "failed"));
}

}  // namespace

int main(int argc, char**) {
  IgnoreBrokenPipeSignal();
  g_log.setFileName(QFile::decodeName(std::getenv("ZIRKO_MASTER_LOG")));
  if (!g_log.open(QIODevice::WriteOnly | QIODevice::Append)) return 2;
  Log("arguments " + QByteArray::number(argc - 1) + ", input " + HandleKind(STDIN_FILENO) +
      ", output " + HandleKind(STDOUT_FILENO) + ", extra handles" + ExtraHandles());

  QFile script(QFile::decodeName(std::getenv("ZIRKO_MASTER_SCRIPT")));
  if (!script.open(QIODevice::ReadOnly)) return 3;
  for (const QByteArray& line : script.readAll().split('\n')) {
    if (line == "#close") break;
    if (line == "#exit") return 0;
    if (line == "#wait") {
      ReadUntilTheDrivenProgramEnds();
      return 0;
    }
    if (line.startsWith("#long ")) {
      const qsizetype bytes = line.mid(6).toLongLong();
      SendCommand(LongCommand(bytes), "(" + QByteArray::number(bytes) + " bytes)");
    } else if (!line.isEmpty()) {
      const QByteArray command = Unescaped(line);
      SendCommand(command, Visible(command).replace('\n', "^J"));
    }
  }
  ::close(STDOUT_FILENO);
  ReadUntilTheDrivenProgramEnds();
  return 0;
}
