// The programs end to end: zirko-tokenize writes the object code and a loader executable
// from a two-program project; ZirkoLoader and that executable download it into a simulated
// module, refuse bad files, answer a pipe master; LoaderConsole starts the loader.

#include "CommFixture.h"
#include "ProgramRun.h"
#include "QtPrinters.h"
#include "XServer.h"

#include "objcode/LoaderBundle.h"

#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <memory>

namespace {

using test::TRun;

// A result line as the loader frames it: EOT after every line but its progress lines.
QByteArray Line(const char* tag, const QString& message) {
  // The first three characters of the message give its number, and any text that is not a number
  // gives 0. For example, "112-SLOT=0 PROGRESS=50%" is progress and has no EOT, while
  // "044-Download successful!" gets EOT.
  const QByteArray line = "\x01" + QByteArray(tag) + message.toUtf8() + "\r\n";
  const int number = message.left(3).toInt();
  const bool progress = (number >= 101 && number <= 104) || number == 111 || number == 112;
  return progress ? line : line + "\x04";
}

// The bytes are taken by value. Control characters are replaced with caret names so that a
// mismatch prints readably.
QByteArray Visible(QByteArray bytes) {
  return bytes.replace('\x01', "^A").replace('\x04', "^D").replace('\r', "^M");
}

class LoaderProgram : public test::TProgramFolderTest {
 protected:
  // A fixed umask makes the mode of the written executable predictable for the 0755 check.
  // "first.tma" names "second.tma" as its second program. The tokenizer writes "x.obj" and
  // "x-loader" before any module exists.
  void SetUp() override {
    TProgramFolderTest::SetUp();
    ::umask(022);
    Write("first.tma", "' Program 0 of a two-program project.\r\n'{$ZIRKO TM2A, second}\r\n"
                       "DEBUG \"first\", CR\r\nEND\r\n");
    Write("second.tma", Read(QString(ZIRKO_SOURCE_DIR) + "/examples/counter.tma"));
    const TRun made = Run(ZIRKO_TEST_TOKENIZE,
                          {"--object-code", "x.obj", "--executable", "x-loader", "first.tma"});
    ASSERT_EQ(made.ExitCode, 0) << made.Errors.data();
    // The ports are created after tokenizing and released in TearDown before the base class cleans
    // up the folder.
    m_ports = std::make_unique<TSimPorts>();
  }
  void TearDown() override {
    m_ports.reset();
    TProgramFolderTest::TearDown();
  }
  void StartModule(std::vector<std::string> args) {
    // Port 5 is the COM5 that the expected lines name.
    m_ports->Add(5, std::move(args));
    m_ports->Publish();
  }
  nlohmann::json SimLog() {
    // The simulator is stopped before its log is read. Parsing with exceptions off gives a
    // discarded value for bad JSON instead of throwing.
    m_ports->Sim(0).Stop();
    return nlohmann::json::parse(TTempFolder::Read(m_ports->LogPath(0)), nullptr, false);
  }
  // The packets zirko-tokenize gives for a program compiled on its own.
  std::vector<TBytes> TokenizerPackets(const char* file) {
    // The JSON output lists each packet as a hex string.
    const TRun json = Run(ZIRKO_TEST_TOKENIZE, {"--format", "json", file});
    const nlohmann::json result = nlohmann::json::parse(json.Output.toStdString());
    std::vector<TBytes> packets;
    for (const auto& hex : result["packets"]) packets.push_back(FromHex(hex.get<std::string>()));
    return packets;
  }

  std::unique_ptr<TSimPorts> m_ports;
};

// A 111 line, so it has no EOT.
const QString kFound = "111-PORT=COM5 DEVICE=BASIC Zirko 2A VERSION=v1.2 LOOPBACK=No ECHO=Yes";

// The lines of the download of both programs; EOT comes with the last only.
QByteArray DownloadReply(bool updates) {
  QByteArray reply = Line("INF:", kFound) + Line("EVT:", "104-Downloading to COM5.");
  if (updates) {
    for (const char* line : {"112-SLOT=0 PROGRESS=50%", "112-SLOT=0 PROGRESS=100%"})
      reply += Line("INF:", line);
    for (int step = 1; step <= 6; ++step)
      reply += Line("INF:", QString("112-SLOT=1 PROGRESS=%1%").arg(step * 100 / 6));
  }
  return reply + Line("EVT:", "044-Download successful!");
}

// The object record is 19400 bytes and is the tail of the executable. The part before it matches
// the loader carried by the program at ZIRKO_TEST_ZIRKOW, whose Size minus Offset gives that
// part's length.
TEST_F(LoaderProgram, TheObjectFileAndTheExecutable) {
  const QByteArray record = Read(Path("x.obj"));
  EXPECT_EQ(record.size(), 19400);
  const QByteArray executable = Read(Path("x-loader"));
  EXPECT_TRUE(executable.endsWith(record)) << "the same record appended";
  struct stat info{};
  ASSERT_EQ(::stat(QFile::encodeName(Path("x-loader")).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  // Zirkow carries the loader that was written out.
  const auto carried = ProbeCarriedLoader(ZIRKO_TEST_ZIRKOW);
  ASSERT_TRUE(carried);
  EXPECT_EQ(executable.size() - 19400, carried->Size - carried->Offset);

  // A compile error exits with 1 and writes no object file. A missing or unreadable source exits
  // with 2.
  Write("bad.tma", "'{$ZIRKO TM2A}\r\nGOTO nowhere\r\n");
  const TRun bad = Run(ZIRKO_TEST_TOKENIZE, {"--object-code", "bad.obj", "bad.tma"});
  EXPECT_EQ(bad.ExitCode, 1);
  EXPECT_TRUE(bad.Output.contains("error: 111-Undefined label")) << bad.Output.data();
  EXPECT_FALSE(QFile::exists(Path("bad.obj")));
  EXPECT_EQ(Run(ZIRKO_TEST_TOKENIZE, {"--object-code", "y.obj"}).ExitCode, 2);
  EXPECT_EQ(Run(ZIRKO_TEST_TOKENIZE, {"--object-code", "y.obj", "missing.tma"}).ExitCode, 2);
}

// Both runs use the same module. Only the run from the file passes /Updates and so gets progress
// lines.
TEST_F(LoaderProgram, DownloadsFromTheFileAndFromItself) {
  StartModule({"--model", "TM2A"});
  const TRun fromFile = Run(ZIRKO_TEST_LOADER, {"/NoPrompts", "/Updates", "x.obj"});
  const TRun fromItself = Run(Path("x-loader"), {"/NoPrompts"});
  EXPECT_EQ(Visible(fromFile.Output), Visible(DownloadReply(true)));
  EXPECT_EQ(fromFile.ExitCode, 0);
  EXPECT_EQ(Visible(fromItself.Output), Visible(DownloadReply(false)));
  // The module holds exactly the tokenizer's packets in slots 0 and 1.
  const nlohmann::json log = SimLog();
  const char* files[] = {"first.tma", "second.tma"};
  for (int slot = 0; slot < 2; ++slot) {
    const TBytes stored = FromHex(log["eeprom"][std::to_string(slot)]);
    const std::vector<TBytes> packets = TokenizerPackets(files[slot]);
    ASSERT_FALSE(packets.empty());
    for (const TBytes& packet : packets) {
      // The first byte minus 0x80, times 16, gives the address, so 0x82 gives 32. The bytes
      // between the first and the last are compared with the module's memory there.
      const std::size_t address = (packet[0] - 0x80u) * 16;
      EXPECT_TRUE(std::equal(packet.begin() + 1, packet.end() - 1, stored.begin() + address))
          << files[slot] << " block " << address / 16;
    }
  }
}

// Flipping one bit of byte 5000 breaks the checksum, and changing byte 24 gives the version
// message. Neither file may send anything to the module.
TEST_F(LoaderProgram, BadFilesNeverReachTheModule) {
  StartModule({"--model", "TM2A"});
  const QByteArray good = Read(Path("x.obj"));
  QByteArray flipped = good;
  flipped[5000] = static_cast<char>(flipped[5000] ^ 0x20);
  QByteArray version17 = good;
  version17[24] = 0x11;
  const struct {
    const char* File;
    QByteArray Bytes;
    QString Line;
  } cases[] = {
      {"flipped.obj", flipped,
       "012-Checksum Error.  Data is corrupt in file \"" + Path("flipped.obj") + "\"."},
      {"v17.obj", version17,
       "013-Can not process object code.  File format is version 1.1.  Expected version 1.3."},
  };
  for (const auto& c : cases) {
    Write(c.File, c.Bytes);
    EXPECT_EQ(Run(ZIRKO_TEST_LOADER, {"/NoPrompts", c.File}).Output, Line("ERR:", c.Line))
        << c.File;
  }
  // Crafted counts, slots and packet counts with a checksum of their own: the structure is
  // what refuses them.
  const struct {
    int At;
    char Value;
  } crafted[] = {{941, 9}, {942 + 2307, 8}, {943, char(200)}};
  // The CRC over the first 19398 bytes is stored low byte first in bytes 19398 and 19399. The
  // checksum therefore passes and only the structure check can refuse the file.
  for (const auto& c : crafted) {
    QByteArray bytes = good;
    bytes[c.At] = c.Value;
    const std::uint16_t crc = Crc16({reinterpret_cast<const std::uint8_t*>(bytes.data()), 19398});
    bytes[19398] = static_cast<char>(crc);
    bytes[19399] = static_cast<char>(crc >> 8);
    Write("crafted.obj", bytes);
    EXPECT_EQ(Run(ZIRKO_TEST_LOADER, {"/NoPrompts", "crafted.obj"}).Output,
              Line("ERR:", "014-Not proper object code file format."))
        << c.At;
  }
  // Across every case, the module received nothing.
  EXPECT_EQ(SimLog()["received"], "");
}

// The older layout is 19391 bytes: byte 940 takes byte 941 of the current file, then eight
// 2306-byte blocks follow from 941. Each block is copied from the current file's 2307-byte block
// at 943 + i*2307, dropping its last byte. 941 + 8*2306 = 19389, where a CRC over the preceding
// bytes is stored low byte first.
TEST_F(LoaderProgram, AVersion18FileIsConverted) {
  const QByteArray current = Read(Path("x.obj"));
  QByteArray old = current.left(19391);
  old[24] = 0x12;
  old[940] = current[941];
  for (int i = 0; i < 8; ++i) old.replace(941 + i * 2306, 2306, current.mid(943 + i * 2307, 2306));
  const std::uint16_t crc = Crc16({reinterpret_cast<const std::uint8_t*>(old.data()), 19389});
  old[19389] = static_cast<char>(crc);
  old[19390] = static_cast<char>(crc >> 8);
  Write("old.obj", old);
  const QByteArray info = Run(ZIRKO_TEST_LOADER, {"/GetInfo", "old.obj"}).Output;
  const QByteArray expected = Run(ZIRKO_TEST_LOADER, {"/GetInfo", "x.obj"}).Output;
  EXPECT_TRUE(info.startsWith("\x01INF:051-COMPANY=Korvane, Inc. PRODUCT=BASIC Zirko 2A "
                              "FIRMWARE=first CHECKSUM =")) << Visible(info).data();
  EXPECT_TRUE(info.contains("INTROMESSAGE=This program will download new firmware to the BASIC "
                            "Zirko??module listed above."));
  // The converted file must report exactly as the current one, ending in a single EOT.
  EXPECT_EQ(info, expected) << "the two slots numbered 0 and 1 in order, as in x.obj";
  EXPECT_EQ(info.count('\x04'), 1);
}

// The master sends each script line as a command and logs each reply up to EOT. "#long 1025"
// produces a 1025-byte command, which is refused with 008. The loader's exit code, and the log
// once the ports are gone and orphans reaped, are checked.
TEST_F(LoaderProgram, APipeMasterDrivesTheLoader) {
  StartModule({"--model", "TM2A"});
  Write("script.txt",
        "/NoPrompts /Updates x.obj\n/NoPrompts missing.obj\n#long 1025\n/Help\n"
        "/NoPrompts x.obj\n");
  EXPECT_EQ(Run(ZIRKO_TEST_LOADER, {"/Pipe", ZIRKO_TEST_PIPE_MASTER}).ExitCode, 0);
  m_ports.reset();
  ASSERT_TRUE(ReapOrphans());
  EXPECT_EQ(Read(Path("master.log")),
            "arguments 0, input pipe, output pipe, extra handles none\n"
            "> /NoPrompts /Updates x.obj\n" + Visible(DownloadReply(true)) + "\n= EOT\n"
            "> /NoPrompts missing.obj\n^AERR:011-File not found: 'missing.obj'.^M\n^D\n= EOT\n"
            "> (1025 bytes)\n^AERR:008-Command too long.  A pipe command holds at most 1024 "
            "bytes.^M\n^D\n= EOT\n"
            "> /Help\n^AERR:003-/Help switch not allowed while in Inter-Process Communication "
            "Pipe Mode.^M\n^D\n= EOT\n> /NoPrompts x.obj\n\n= broken pipe\nend\n");
}

// On a display of the test's own: a console refuses to start without one.
TEST_F(LoaderProgram, LoaderConsoleStartsTheLoaderWhichStartsAConnectedConsole) {
  // The console is started with DISPLAY set to a test X server. The loader is linked into the
  // folder under its expected name so that the console finds it.
  const test::TXServer server;
  ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
  const test::TNoDisplay none;
  qputenv("DISPLAY", server.Display());
  ASSERT_TRUE(QFile::link(ZIRKO_TEST_LOADER, Path("ZirkoLoader")));
  const TRun console = Run(ZIRKO_TEST_LOADER_CONSOLE, {});
  EXPECT_EQ(console.ExitCode, 0) << console.Errors.data();
  // The expected process chain is this test, then ZirkoLoader, then a LoaderConsole child.
  const pid_t loader = test::OneChild(::getpid(), "ZirkoLoader");
  ASSERT_GT(loader, 0);
  const pid_t connected = test::OneChild(loader, "LoaderConsole");
  ASSERT_GT(connected, 0);
  char target[64] = {};
  const QByteArray input = QFile::encodeName("/proc/" + QString::number(connected) + "/fd/0");
  // Reading one byte less than the buffer keeps its terminating zero. The console's standard input
  // must be a pipe.
  ASSERT_GT(::readlink(input.constData(), target, sizeof target - 1), 0);
  EXPECT_TRUE(QByteArray(target).startsWith("pipe:")) << target;
  // Ending the console breaks the pipes; the loader ends in turn.
  ::kill(connected, SIGTERM);
  // Once the console ends, the loader must end too and exit with 0.
  EXPECT_EQ(FinishWithinBound(loader).ExitCode, 0);
}

}  // namespace
