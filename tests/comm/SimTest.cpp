// zirko-sim over real pseudo-terminals: what goes back on the line for what the port sends.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "SimProcess.h"

namespace {

constexpr int kReplyLimitMs = 2000;  // generous: only a missing answer waits this long
constexpr int kQuietWindowMs = 150;  // to show that nothing more comes
constexpr std::uint8_t kTM1Sync = 0xF0;
constexpr std::size_t kTM1BurstSize = 19;  // 17 sync bytes, the mark and the version byte

// Reads count bytes sent after a TM1 took AAh. A sync burst it sent before it took AAh (the
// bursts come every 100 ms) may come first; whole bursts are skipped. What follows AAh must
// not begin with F0h.
TBytes ReadAfterBursts(TRawPort& port, std::size_t count) {
  TBytes got;
  // Tops got up to size bytes in all, reading only the missing part; got never shrinks.
  const auto readUpTo = [&](std::size_t size) {
    const TBytes more = port.Read(size - std::min(size, got.size()), kReplyLimitMs);
    got.insert(got.end(), more.begin(), more.end());
  };
  readUpTo(count);
  // A leading F0h is taken as the start of a whole 19-byte burst, which is completed and dropped
  // before the count is refilled. For count 1 with got = F0h: 18 more bytes are read, 19 are
  // erased and 1 is read again. If the burst comes short, what has arrived is returned.
  while (!got.empty() && got[0] == kTM1Sync) {
    readUpTo(kTM1BurstSize);
    if (got.size() < kTM1BurstSize) break;
    got.erase(got.begin(), got.begin() + kTM1BurstSize);
    readUpTo(count);
  }
  return got;
}

// One simulator run: its arguments, the baud the port opens at, the bytes written, and every byte
// expected back.
struct TLineCase {
  const char* Name;
  std::vector<std::string> Args;
  int Baud;
  const char* Send;     // hexadecimal
  const char* Expect;   // everything that comes back, hexadecimal
};

// Every identification byte is answered at once; others are only echoed.
const TLineCase kLineCases[] = {
    {"TM2C 24-pin v1.3", {"--model", "TM2C", "--pins", "24", "--firmware", "1.3"}, 9600,
     "50", "5073"},
    {"TM2C 40-pin v1.3", {"--model", "TM2C", "--firmware", "v1.3"}, 9600, "50", "5053"},
    {"TM2 exchange", {"--model", "TM2", "--firmware", "1.0"}, 9600, "544D3200",
     "54AC4DB332CE0010"},
    {"TM2 restarts on T", {"--model", "TM2"}, 9600, "544D5400", "54AC4D B354AC00"},
    {"TM2A v1.2", {"--model", "TM2A"}, 9600, "65", "6567"},
    {"TM2B default v1.3", {"--model", "TM2B"}, 9600, "58", "585B"},
    {"TM2D 24-pin v1.6", {"--model", "TM2D", "--pins", "24"}, 9600, "49", "496F"},
    {"TM2F at its own baud", {"--model", "TM2F", "--firmware", "1.1"}, 19200, "54", "5455"},
    {"TM2F ignores 9600", {"--model", "TM2F"}, 9600, "54", "54"},
    {"TM2B ignores other models", {"--model", "TM2B"}, 9600, "65504954", "65504954"},
    {"every ID byte identifies anew", {"--model", "TM2B"}, 9600, "5858", "585B585B"},
    {"cable without module", {"--model", "none"}, 9600, "544D58", "544D58"},
    {"no echo", {"--model", "TM2B", "--no-echo"}, 9600, "58", "5B"},
    {"silent", {"--model", "TM2B", "--silent"}, 9600, "5854", ""},
    {"TM2 without version byte", {"--model", "TM2", "--no-version"}, 9600, "544D3200",
     "54AC4DB332CE00"},
    {"TM2A without reply", {"--model", "TM2A", "--no-version"}, 9600, "65", "65"},
    {"TM1 quiet and echo-free at 9600", {"--model", "TM1"}, 9600, "AA54", ""},
};

// Removes spaces, so expected strings may be grouped for reading, as in "54AC4D B354AC00".
std::string Compact(const char* hex) {
  std::string s;
  for (const char* p = hex; *p; ++p)
    if (*p != ' ') s += *p;
  return s;
}

// Each case starts its own simulator. Reading exactly the expected count and then listening 150 ms
// more lets surplus bytes show in the comparison; a case expecting "" reads nothing first and
// rests on the quiet window alone.
TEST(SimLine, AnswersEachExchangeAsTheModelDoes) {
  for (const TLineCase& c : kLineCases) {
    SCOPED_TRACE(c.Name);
    TSimProcess sim(c.Args);
    TRawPort port(sim.DevicePath(), c.Baud);
    ASSERT_TRUE(port.IsOpen());
    ASSERT_TRUE(port.Write(FromHex(Compact(c.Send))));
    TBytes expect = FromHex(Compact(c.Expect));
    TBytes got = port.Read(expect.size(), kReplyLimitMs);
    TBytes more = port.ReadFor(kQuietWindowMs);
    got.insert(got.end(), more.begin(), more.end());
    EXPECT_EQ(ToHex(got), ToHex(expect));
  }
}

// Two identification bytes give echo, answer, echo, answer; the echoes at 0 and 2 stay 58h while
// both answers differ from the 5Bh that kLineCases expects without --garbage.
TEST(SimLine, GarbageReplacesTheAnswerButKeepsTheEcho) {
  TSimProcess sim({"--model", "TM2B", "--garbage"});
  TRawPort port(sim.DevicePath(), 9600);
  port.Write({0x58, 0x58});
  TBytes got = port.Read(4, kReplyLimitMs);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], 0x58);
  EXPECT_NE(got[1], 0x5B);
  EXPECT_EQ(got[2], 0x58);
  EXPECT_NE(got[3], 0x5B);
}

// Requires a clean exit status of 0 from SIGTERM. Parsing with exceptions off turns a malformed
// log into a discarded value, so is_object fails the test instead of a throw.
nlohmann::json StopAndReadLog(TSimProcess& sim, const std::string& logPath) {
  EXPECT_EQ(sim.Stop(), 0);
  return nlohmann::json::parse(TTempFolder::Read(logPath), nullptr, false);
}

// Non-zero data sits only in block 0, block 40h (byte 400h / 16) and block 127 (bytes 2032 to
// 2047), so PacketsOfImage yields 3 packets. Byte 2032 (7F0h) stores its low 8 bits, F0h.
TBytes SampleImage() {
  TBytes image(2048, 0);
  for (int i = 0; i < 16; ++i) image[i] = static_cast<std::uint8_t>(0x10 + i);
  image[0x400] = 0xA5;
  for (int i = 2032; i < 2048; ++i) image[i] = static_cast<std::uint8_t>(i);
  return image;
}

// A slot download: identification, slot byte, packets with their replies, final byte.
TEST(SimDownload, StoresPacketsOfTheSelectedSlotAndLogsEverything) {
  // The same exchange must hold with and without --pace 115200.
  for (bool paced : {false, true}) {
    SCOPED_TRACE(paced ? "paced" : "unpaced");
    TTempFolder dir;
    std::string log = dir.Path() + "/sim.json";
    std::vector<std::string> args{"--model", "TM2B", "--log", log};
    if (paced) args.insert(args.end(), {"--pace", "115200"});
    TSimProcess sim(args);
    TRawPort port(sim.DevicePath(), 9600);
    // 58h is the TM2B identification byte from kLineCases. 03h is the slot; it comes back echoed
    // and appears as key "3" in the log's eeprom object.
    TBytes sent{0x58, 0x03};
    port.Write(sent);
    EXPECT_EQ(ToHex(port.Read(3, kReplyLimitMs)), "585B03");

    TBytes image = SampleImage();
    std::vector<TBytes> packets = PacketsOfImage(image);
    ASSERT_EQ(packets.size(), 3u);
    for (const TBytes& packet : packets) {
      port.Write(packet);
      TBytes expect = packet;
      // Each packet is echoed in full, followed by one 00h reply: 19 bytes in all.
      expect.push_back(0x00);
      EXPECT_EQ(ToHex(port.Read(19, kReplyLimitMs)), ToHex(expect));
      sent.insert(sent.end(), packet.begin(), packet.end());
    }
    // The closing 00h is echoed and logged as the run event.
    port.Write({0x00});
    sent.push_back(0x00);
    EXPECT_EQ(ToHex(port.Read(1, kReplyLimitMs)), "00");

    nlohmann::json j = StopAndReadLog(sim, log);
    ASSERT_TRUE(j.is_object());
    // received holds, in order, every byte the port sent, including the identification and slot
    // bytes.
    EXPECT_EQ(j["received"], ToHex(sent));
    ASSERT_TRUE(j["eeprom"].contains("3"));
    TBytes stored = FromHex(j["eeprom"]["3"]);
    for (int block : {0, 0x40, 127})
      EXPECT_TRUE(std::equal(image.begin() + block * 16, image.begin() + block * 16 + 16,
                             stored.begin() + block * 16))
          << "block " << block;
    // Block 1 (byte 16) was all zero in the image and never sent, yet it reads FFh, not 00h.
    EXPECT_EQ(stored[16], 0xFF) << "blocks never sent stay erased";
    std::vector<std::string> kinds;
    // Events other than open must come in exactly this order.
    for (const auto& e : j["events"])
      if (e["event"] != "open") kinds.push_back(e["event"]);
    EXPECT_EQ(kinds, (std::vector<std::string>{"identify", "slot", "packet", "packet",
                                                "packet", "run"}));
  }
}

// One fault aimed at the second packet: options, the bytes expected after its echo, and the result
// logged for it.
struct TPacketFault {
  const char* Name;
  std::vector<std::string> Args;
  const char* SecondReply;  // hexadecimal, after the 18-byte echo of packet 2
  const char* Result;       // of packet 2 in the log
};

// Empty Args marks the checksum case: the test flips the low bit of packet 2's checksum instead of
// passing an option.
const TPacketFault kPacketFaults[] = {
    {"verify failure", {"--verify-fail-at", "2"}, "02", "verify-failed"},
    {"no reply", {"--no-reply-at", "2"}, "", "no-reply"},
    {"bad checksum", {}, "02", "bad-checksum"},
};

TEST(SimDownload, PacketFaultsStrikeTheNumberedPacket) {
  for (const TPacketFault& f : kPacketFaults) {
    SCOPED_TRACE(f.Name);
    TTempFolder dir;
    std::string log = dir.Path() + "/sim.json";
    // A TM2 answers the 4-byte identification with 8 bytes, as in kLineCases, so the read waits
    // for 8.
    std::vector<std::string> args{"--model", "TM2", "--log", log};
    args.insert(args.end(), f.Args.begin(), f.Args.end());
    TSimProcess sim(args);
    TRawPort port(sim.DevicePath(), 9600);
    port.Write(FromHex("544D3200"));
    EXPECT_EQ(port.Read(8, kReplyLimitMs).size(), 8u);
    std::vector<TBytes> packets = PacketsOfImage(SampleImage());
    if (f.Args.empty()) packets[1][17] ^= 1;
    port.Write(packets[0]);
    // Packet 1 must pass: its 19th byte, the reply, is 00h.
    EXPECT_EQ(port.Read(19, kReplyLimitMs).back(), 0x00);
    port.Write(packets[1]);
    TBytes got = port.Read(18, kReplyLimitMs);
    EXPECT_EQ(ToHex(got), ToHex(packets[1]));
    // Packet 2 is still echoed; what follows in the quiet window is 02h, or nothing when no reply
    // comes.
    EXPECT_EQ(ToHex(port.ReadFor(kQuietWindowMs)), f.SecondReply);
    nlohmann::json j = StopAndReadLog(sim, log);
    EXPECT_EQ(j["events"][3]["result"], f.Result) << j["events"].dump();
  }
}

TEST(SimDownload, VanishingDeviceHangsUpTheLineAndWithdrawsItsPort) {
  TTempFolder runtime;
  // Points XDG_RUNTIME_DIR at a temporary folder, so nothing the simulator writes there outlives
  // the test.
  TSimProcess sim({"--model", "TM2B", "--vanish-at", "2", "--com", "77"},
                  {"XDG_RUNTIME_DIR=" + runtime.Path()});
  // --portmap is always given by TSimProcess, so no ports.d file here; that is tested below.
  TRawPort port(sim.DevicePath(), 9600);
  // Identification byte and slot 0; three bytes come back.
  port.Write({0x58, 0x00});
  port.Read(3, kReplyLimitMs);
  std::vector<TBytes> packets = PacketsOfImage(SampleImage());
  port.Write(packets[0]);
  EXPECT_EQ(port.Read(19, kReplyLimitMs).size(), 19u);
  // With --vanish-at 2 the second packet is echoed, and then the line hangs up instead of giving a
  // reply.
  port.Write(packets[1]);
  port.Read(18, kReplyLimitMs);
  EXPECT_TRUE(port.HungUp());
  int status = sim.WaitExit(kReplyLimitMs);
  // After vanishing, the simulator exits on its own with code 0 and its device path is gone.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(std::filesystem::exists(sim.DevicePath()));
}

// TM1: bootloader sync at 4800, then AAh, 256 echoed image bytes and FFh.
TEST(SimTM1, SendsSyncAndTakesTheImageByteByByte) {
  TTempFolder dir;
  std::string log = dir.Path() + "/sim.json";
  // In C++ source this passes backslash-r backslash-n; the simulator turns them into CR LF, as the
  // later 0D0A shows.
  TSimProcess sim({"--model", "TM1", "--firmware", "1.4", "--output", "Hi\\r\\n", "--log", log});
  TRawPort port(sim.DevicePath(), 4800);
  // The burst is 17 F0h sync bytes, the A5h mark and a version byte, which is 14h with --firmware
  // 1.4.
  TBytes burst = port.Read(19, kReplyLimitMs);
  std::string sync;
  for (int i = 0; i < 17; ++i) sync += "F0";
  EXPECT_EQ(ToHex(burst), sync + "A514");
  TBytes image(256);
  for (int i = 0; i < 256; ++i) image[i] = static_cast<std::uint8_t>(255 - i);
  port.Write({0xAA});
  for (std::size_t i = 0; i < image.size(); ++i) {
    port.Write({image[i]});
    // Only the first echo can follow a burst sent before AAh was taken; later echoes come
    // directly.
    const TBytes echo = i == 0 ? ReadAfterBursts(port, 1) : port.Read(1, kReplyLimitMs);
    ASSERT_EQ(ToHex(echo), ToHex({image[i]}));
  }
  port.Write({0xFF});
  // FFh starts the program, which sends the --output text.
  EXPECT_EQ(ToHex(port.Read(2, kReplyLimitMs)), "4869");  // "Hi"
  EXPECT_EQ(ToHex(port.Read(2, kReplyLimitMs)), "0D0A");
  nlohmann::json j = StopAndReadLog(sim, log);
  // The TM1 image is stored under key "0".
  EXPECT_EQ(j["eeprom"]["0"], ToHex(image));
}

TEST(SimTM1, RunningProgramSendsReports) {
  TSimProcess sim({"--model", "TM1", "--tm1-reports"});
  TRawPort port(sim.DevicePath(), 4800);
  port.Read(19, kReplyLimitMs);
  port.Write({0xAA});
  port.Write(TBytes(256, 0x11));
  port.Write({0xFF});
  // Skips the 256 echoes and any bursts ahead of them.
  ReadAfterBursts(port, 256);
  TBytes report = port.Read(50, kReplyLimitMs);
  ASSERT_EQ(report.size(), 50u);
  // 50 bytes hold one whole report: 17 sync bytes (0 to 16), the 5Ah mark at 17, and report bytes
  // 40h to 40h + 31 at 18 to 49. So bytes 15 to 18 are the last two sync bytes, the mark and the
  // first report byte.
  EXPECT_EQ(ToHex(TBytes(report.begin() + 15, report.begin() + 19)), "F0F05A40");
  EXPECT_EQ(report.back(), 0x40 + 31);
}

TEST(SimTM1, ReopeningThePortRestartsTheBootloader) {
  TSimProcess sim({"--model", "TM1"});
  {
    TRawPort port(sim.DevicePath(), 4800);
    port.Read(19, kReplyLimitMs);
    port.Write({0xAA});
    port.Write(TBytes(256, 0x22));
    port.Write({0xFF});
    EXPECT_EQ(ReadAfterBursts(port, 256).size(), 256u);
    EXPECT_EQ(port.ReadFor(kQuietWindowMs).size(), 0u) << "a running program without output";
  }
  // The simulator restarts the loader when it sees the port closed; a reopen before that
  // finds the program still running, so a busy machine gets longer pauses to notice.
  std::string hex;
  // Up to 7 reopens, pausing 20 ms and doubling each time (20 + 40 + ... + 1280 = 2540 ms in all).
  // Each reopen listens 500 ms, and the loop ends once a burst ending in F0A514 is seen.
  for (int attempt = 0; attempt < 7 && hex.find("F0A514") == std::string::npos; ++attempt) {
    usleep(20000u << attempt);
    TRawPort again(sim.DevicePath(), 4800);
    hex = ToHex(again.Read(40, 500));
  }
  EXPECT_NE(hex.find("F0A514"), std::string::npos) << hex;
}

TEST(SimAnnounce, WritesThePortLineToPortsDAndRemovesItOnExit) {
  TTempFolder runtime;
  std::string dir = runtime.Path() + "/zirko/ports.d";
  std::vector<std::string> env{"XDG_RUNTIME_DIR=" + runtime.Path()};
  // TSimProcess adds --portmap; a later --portmap-free start needs the plain spawn below.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  // Both children print into the same pipe; argv gets args as given, with no --portmap added.
  auto start = [&](std::vector<std::string> args) {
    pid_t pid = fork();
    if (pid == 0) {
      putenv(strdup(env[0].c_str()));
      dup2(out[1], 1);
      std::vector<char*> argv{const_cast<char*>(ZIRKO_SIM_PATH)};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  };
  pid_t first = start({"--model", "TM2C", "--desc", "Bench module"});
  pid_t second = start({"--model", "TM2"});
  // The parent's write end is closed, so the read loop can end at end of file once both children
  // are gone.
  close(out[1]);
  std::string printed;
  char c;
  // Reads byte by byte until both announcement lines are in; the folder is read only after that.
  while (std::count(printed.begin(), printed.end(), '\n') < 2 && read(out[0], &c, 1) == 1)
    printed += c;
  close(out[0]);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".port") files.push_back(TTempFolder::Read(e.path()));
  ASSERT_EQ(files.size(), 2u);
  // Directory order is unspecified, so the files are sorted before checking COM50 and COM51.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files[0].substr(0, 6), "COM50 ");
  EXPECT_EQ(files[1].substr(0, 6), "COM51 ");
  EXPECT_NE(printed.find(" Bench module\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find(" Zirko simulator TM2 v1.0\n"), std::string::npos) << printed;
  // Each simulator is stopped and reaped before the count below, so only files left after exit are
  // counted.
  for (pid_t pid : {first, second}) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  int left = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    left += e.path().extension() == ".port";
  EXPECT_EQ(left, 0);
}

struct TBadArgs {
  std::vector<std::string> Args;
  const char* Message;
};

TEST(SimOptions, RejectsBadArgumentsWithAClearMessage) {
  const TBadArgs cases[] = {
      {{"--model", "TM3"}, "bad value \"TM3\" for --model"},
      {{"--model", "TM2A", "--firmware", "1.5"}, "not one a TM2A can report (v1.0 to v1.4)"},
      {{"--model", "TM2", "--firmware", "1.G"}, "two hexadecimal digits"},
      {{"--model", "TM2B", "--pins", "24"}, "--pins applies to TM2C, TM2D and TM2F only"},
      {{"--pins", "28"}, "(24 or 40)"},
      {{"--verify-fail-at", "0"}, "a packet number from 1"},
      {{"--pace", "fast"}, "a baud rate or \"line\""},
      {{"--output", "\\q"}, "broken escape"},
      {{"--log"}, "--log needs a value"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"stray"}, "unknown option stray"},
  };
  for (const TBadArgs& c : cases) {
    std::string error;
    // Every bad argument must end the simulator with exit code 2 and the message on standard
    // error; --help exits with 0.
    EXPECT_EQ(RunSimToEnd(c.Args, error), 2) << c.Message;
    EXPECT_NE(error.find(c.Message), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(RunSimToEnd({"--help"}, error), 0);
}

}  // namespace
