// zirko-tokenize run as a process on real files and projects.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "cli/report.h"
#include "tokenizer/messages.h"
#include "tokenize/explain.h"

namespace zirko::cli {
namespace {

// Collects one run of the program: its exit status, everything it wrote to standard output and the
// standard error file. Exit stays -1 when the child did not end through a normal exit, for example
// when a signal killed it.
struct TRunResult {
  int Exit = -1;
  std::string Out;
  std::string Err;
};

// Environment changes for one run: a value, or nullptr to remove the variable.
using TEnvironment = std::vector<std::pair<const char*, const char*>>;

// Each test gets a fresh scratch folder; files written there are compiled by starting the real
// zirko-tokenize binary as a child process, so the tests check exit codes and printed text exactly
// as a user would see them.
class ZirkoTokenize : public ::testing::Test {
protected:
  // Returns the path of the written file, which the tests pass straight to Run as the FILE
  // argument.
  std::string Write(const std::string& name, const std::string& text) {
    return m_folder.Write(name, text);
  }

  // Runs the program in the test's folder, its output on a pipe (or on a terminal).
  TRunResult Run(const std::vector<std::string>& args, const TEnvironment& environment = {},
                 bool onTerminal = false) {
    // Standard error goes to a file rather than a second pipe, so the parent drains only one pipe
    // and a child writing a lot to standard error cannot stall while the parent is still reading
    // standard output.
    const std::string errPath = m_dir + "/stderr.txt";
    int out[2] = {-1, -1};
    pid_t pid = -1;
    // With a terminal, forkpty gives the parent the master side in out[0] and makes the terminal
    // the child's standard streams, so the program sees a tty; out[1] stays -1 and is never used.
    if (onTerminal) {
      pid = ::forkpty(&out[0], nullptr, nullptr, nullptr);
    } else {
      EXPECT_EQ(::pipe(out), 0);
      pid = ::fork();
    }
    if (pid == 0) {
      // On the pipe path only, the write end becomes standard output; on a terminal standard
      // output already is the terminal.
      if (!onTerminal) ::dup2(out[1], STDOUT_FILENO);
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, STDERR_FILENO);
      if (!onTerminal) ::close(out[0]);
      // Runs in the scratch folder so relative names such as "first.tma" or "p.obj" resolve there;
      // 126 and 127 mark a failed chdir or exec so they do not look like one of the program's own
      // exit codes.
      if (::chdir(m_dir.c_str()) != 0) ::_exit(126);
      // Applied in the child only, after fork, so the test process's own environment stays
      // untouched between runs.
      for (const auto& [name, value] : environment) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
      }
      // argv[0] is the binary's path; the pointers into args stay valid because args outlives
      // execv in the child.
      std::vector<char*> argv{const_cast<char*>(ZIRKO_TOKENIZE_BIN)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    // The parent must close its copy of the write end, or read would never see end of file after
    // the child exits.
    if (!onTerminal) ::close(out[1]);
    TRunResult result;
    char buffer[4096];
    // The loop stops on 0 (pipe closed) or on an error; on a terminal the master usually reports
    // an error instead of 0 once the child is gone, and that ends the loop as well.
    ssize_t got;
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0) result.Out.append(buffer, got);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Only a normal exit yields its status; the child is reaped before standard error is read, so
    // the file is complete.
    result.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Err = ::test::TTempFolder::Read(errPath);
    return result;
  }

  static nlohmann::json Json(const TRunResult& run) {
    return nlohmann::json::parse(run.Out);  // throws on anything but one JSON object
  }

  ::test::TTempFolder m_folder;
  // Initialised from m_folder, which is declared before it and so already constructed; reordering
  // the two members would read a folder that does not exist yet.
  const std::string m_dir = m_folder.Path();
};

// One case per second-generation model, checking that the same scanner error is reported with the
// same span whatever the header names.
TEST_F(ZirkoTokenize, ScannerErrorWithExactSpanForEverySecondGenerationModel) {
  for (const char* model : {"TM2", "TM2A", "TM2B", "TM2C", "TM2D", "TM2F"}) {
    SCOPED_TRACE(model);
    const std::string header = std::string("'{$ZIRKO ") + model + "}\r\n";
    const std::string file = Write("prog.bas", header + "B0 = 5 ! 3\r\n");
    const TRunResult run = Run({"--format", "json", file});
    EXPECT_EQ(run.Exit, 1);
    const nlohmann::json json = Json(run);
    EXPECT_EQ(json["succeeded"], false);
    EXPECT_EQ(json["error_text"], "103-Unrecognized character");
    EXPECT_EQ(json["error_start"], header.size() + 7);
    EXPECT_EQ(json["error_length"], 1);
    EXPECT_EQ(json["error_line"], 2);
    EXPECT_EQ(json["error_column"], 8);
    EXPECT_EQ(json["model"], model);
    // The EEPROM image and its flags are each 4096 characters for every model; tm1_usage appears
    // only for TM1 programs.
    EXPECT_EQ(json["eeprom"].get<std::string>().size(), 4096u);
    EXPECT_EQ(json["eeprom_flags"].get<std::string>().size(), 4096u);
    EXPECT_FALSE(json.contains("tm1_usage"));
  }
}

TEST_F(ZirkoTokenize, TextDiagnosticPointsAtTheSpanUnderALineNumberGutter) {
  // The tab counts as one column, so "65536" after "\tB0 = " is column 7; the caret line repeats
  // the tab so the caret lines up under the number on screen.
  const std::string file = Write("p.tm2", "'{$ZIRKO TM2}\n\tB0 = 65536 + 1\n");
  const TRunResult run = Run({file});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Out, file + ":2:7: error: 109-Constant exceeds 16 bits\n"
                            "    2 | \tB0 = 65536 + 1\n"
                            "      | \t     ^~~~~~\n");
}

// The caret and error_column count what a terminal shows; offsets stay bytes.
TEST_F(ZirkoTokenize, CaretStandsUnderTheErrorOnAUtf8Line) {
  // "70000" starts at byte 23 of this line, but four multi-byte UTF-8 sequences precede it, each
  // counted as one column, so the text column is 21 while error_start is the 14-byte header plus
  // 23.
  const std::string line = "DEBUG \"Gr\xC3\xBC\xC3\x9F" "e 25\xC2\xB0" "C\", 70000";
  const std::string file = Write("u.tm2", "'{$ZIRKO TM2}\n" + line + "\n");
  const TRunResult run = Run({file});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Out, file + ":2:21: error: 109-Constant exceeds 16 bits\n"
                            "    2 | " + line + "\n"
                            "      |                     ^~~~~\n");
  const nlohmann::json json = Json(Run({"--format", "json", file}));
  EXPECT_EQ(json["error_column"], 21);
  EXPECT_EQ(json["error_start"], 14 + 23);
}

// A file without $ZIRKO is compiled for its extension's model, as the editor does; an
// extension that names no model is 217, without a place.
TEST_F(ZirkoTokenize, ModelRuleOfTheEditor) {
  // Each case compiles "HIGH 1" with no directive; the expected output follows the file name, so
  // the table holds only the model decision and its result.
  const struct {
    const char* Name;
    int Exit;
    const char* Out;  // after the file name
  } cases[] = {
      {"plain.tm2", 0, ": TM2 (from the file extension), TBASIC 2.0: 1 packet, EEPROM 1% used\n"},
      {"plain.bas", 0, ": TM1 (from the file extension), TBASIC 1.0: 1 packet, EEPROM 2% used\n"},
      {"plain.txt", 1, ": error: 217-Zirko mode undetermined.  Please enter $ZIRKO directive.\n"},
      {"plain.tm1", 1, ": error: 217-Zirko mode undetermined.  Please enter $ZIRKO directive.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = Write(c.Name, "HIGH 1\n");
    for (const char* single : {"--single", ""}) {
      std::vector<std::string> args{file};
      if (*single) args.insert(args.begin(), single);
      const TRunResult run = Run(args);
      EXPECT_EQ(run.Exit, c.Exit) << single;
      EXPECT_EQ(run.Out, file + c.Out) << single;
    }
  }
  // A 217 error has no place: its start and line are 0 and no model is reported. A .tm2 file
  // without a directive reports "extension" as where its model came from.
  const nlohmann::json json = Json(Run({"--format", "json", Write("p.txt", "HIGH 1\n")}));
  EXPECT_EQ(json["error_start"], 0);
  EXPECT_EQ(json["error_line"], 0);
  EXPECT_TRUE(json["model"].is_null());
  EXPECT_EQ(Json(Run({"--format", "json", Write("p.tm2", "HIGH 1\n")}))["model_source"],
            "extension");
}

TEST_F(ZirkoTokenize, DirectivesOnly) {
  // The last line would be a scanner error in a full compile; --directives-only reads just the
  // directive lines, so the run still succeeds.
  const std::string file =
      Write("main.tma", "'{$ZIRKO TM2A, io.tma, \"my lib.tma\"}\n'{$PORT COM3}\n"
                        "'{$TBASIC 2.5}\nB0 = 5 ! 3\n");
  const TRunResult text = Run({"--directives-only", file});
  EXPECT_EQ(text.Exit, 0);
  EXPECT_EQ(text.Out, file + ": TM2A, TBASIC 2.5, port COM3, files: io.tma, my lib.tma\n");

  const TRunResult run = Run({"--directives-only", "--format", "json", file});
  EXPECT_EQ(run.Exit, 0);
  const nlohmann::json json = Json(run);
  EXPECT_EQ(json["succeeded"], true);
  EXPECT_EQ(json["model"], "TM2A");
  // Positions are byte offsets: "'{$ZIRKO " is 9 bytes, so the model sits at 9; io.tma follows
  // "TM2A, " at 15; the quoted name starts after its quote, at 24.
  EXPECT_EQ(json["model_pos"], 9);
  // The version is reported as the number times 100, so TBASIC 2.5 is 250 and TBASIC 1.0 is 100.
  EXPECT_EQ(json["version"], 250);
  EXPECT_EQ(json["port_name"], "COM3");
  EXPECT_EQ(json["project_files"], nlohmann::json::parse(R"([{"name": "io.tma", "pos": 15},
                                                           {"name": "my lib.tma", "pos": 24}])"));
  EXPECT_EQ(json["packets"], nlohmann::json::array());

  // A full compile reports where the model stood as well.
  const std::string program = Write("p.tm2", "'{$ZIRKO TM2}\nEND\n");
  const nlohmann::json full = Json(Run({"--format", "json", program}));
  EXPECT_EQ(full["succeeded"], true);
  EXPECT_EQ(full["model_pos"], 9);
}

// --model overrides the file's own directive; the TM1 program compiles into one packet and the
// directive is rewritten in memory only.
TEST_F(ZirkoTokenize, TM1CompileAndTheModelOption) {
  // The file names TM2, the option makes it a TM1 program.
  const std::string file = Write("p.bas", "'{$ZIRKO TM2}\nHIGH 1\nDEBUG B0\n");
  const TRunResult run = Run({"--model", "tm1", "--format", "json", file});
  EXPECT_EQ(run.Exit, 0) << run.Out;
  const nlohmann::json json = Json(run);
  EXPECT_EQ(json["succeeded"], true);
  EXPECT_EQ(json["model"], "TM1");
  EXPECT_EQ(json["version"], 100);
  EXPECT_EQ(json["packet_count"], 1);
  ASSERT_EQ(json["packets"].size(), 1u);
  const std::string image = json["packets"][0];
  const std::string eeprom = json["eeprom"];
  ASSERT_EQ(image.size(), 512u);
  // The packet holds 256 bytes, two characters each, in the reverse order of the EEPROM's first
  // 256 bytes: for i = 0, packet characters 510 and 511 equal EEPROM characters 0 and 1.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(image.substr(static_cast<std::size_t>(510 - 2 * i), 2), eeprom.substr(2 * i, 2));
  }
  EXPECT_EQ(json["debug_flag"], true);
  EXPECT_EQ(json["debug_data_size"], 1);
  EXPECT_EQ(json["debug_data"].get<std::string>().size(), 2048u);
  EXPECT_EQ(json["tm1_usage"].get<std::string>().size(), 10u);

  // As the editor's Directive menu: the directive changes in memory, the file stays.
  const TRunResult text = Run({"--model", "TM1", file});
  EXPECT_EQ(text.Exit, 0);
  EXPECT_EQ(text.Out.rfind(file + ": TM1 (from --model), TBASIC 1.0: 1 packet, EEPROM ", 0), 0u)
      << text.Out;
  EXPECT_NE(text.Out.find(": note: 554-The ZIRKO directive in line 1 has been modified to "
                          "indicate that this is now a BASIC Zirko 1 program. (in memory; the "
                          "file is unchanged)"),
            std::string::npos)
      << text.Out;
  // The source file on disk must still read exactly as written, with its TM2 directive.
  EXPECT_EQ(::test::TTempFolder::Read(file), "'{$ZIRKO TM2}\nHIGH 1\nDEBUG B0\n");
}

TEST_F(ZirkoTokenize, SourceOf64KOrMoreIsRefused) {
  // A 65536-byte file is refused before compiling, exit 2 with nothing on standard output.
  const std::string big = Write("big.tm2", std::string(65536, ' '));
  const TRunResult refused = Run({big});
  EXPECT_EQ(refused.Exit, 2);
  EXPECT_EQ(refused.Out, "");
  EXPECT_NE(refused.Err.find("Cannot compile.  Source size exceeds 64K bytes."),
            std::string::npos);

  // The 14-byte header plus 65521 spaces makes 65535 bytes, one under the limit, so it is compiled
  // and fails only because nothing follows the header.
  const std::string largest = Write("largest.tm2", "'{$ZIRKO TM2}\n" + std::string(65521, ' '));
  const TRunResult run = Run({"--format", "json", largest});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(Json(run)["error_text"], "157-Nothing to tokenize");
}

TEST_F(ZirkoTokenize, UsageAndInputErrors) {
  const std::string missing = m_dir + "/missing.tm2";
  const TRunResult notFound = Run({missing});
  EXPECT_EQ(notFound.Exit, 2);
  EXPECT_NE(notFound.Err.find(missing), std::string::npos);
  // A folder given as FILE cannot be read and counts as an input error, exit 2, like a missing
  // file.
  EXPECT_EQ(Run({m_dir}).Exit, 2);

  // Each list is a command line the option parser must reject with exit 2 and a usage text, among
  // them option pairs that exclude each other and values out of range.
  const std::vector<std::vector<std::string>> usage = {
      {},
      {"--bogus", "x"},
      {"--format", "xml", "x"},
      {"--model", "TM3", "x"},
      {"--model"},
      {"a", "b"},
      {"--reserved-words"},
      {"--reserved-words", "--model", "TM2", "--language", "3.0"},
      {"--reserved-words", "--model", "TM2", "file"},
      {"--language", "2.5", "x.tm2"},
      {"--explain", "109", "x.tm2"},
      {"-Wno-such-warning", "x.tm2"},
      {"--color=sometimes", "x.tm2"},
      {"--executable", "x", "x.tma"},
      {"--object-code", "x.obj", "--single", "x.tma"},
      {"--object-code", "x.obj", "--loader", "Zirkow", "x.tma"},
      {"--object-code", "x.obj", "--company", std::string(51, 'c'), "x.tma"},
  };
  for (const auto& args : usage) {
    const TRunResult run = Run(args);
    EXPECT_EQ(run.Exit, 2) << ::testing::PrintToString(args);
    EXPECT_NE(run.Err.find("usage:"), std::string::npos);
  }
  // The message for an unknown model lists every model the option accepts.
  EXPECT_NE(Run({"--model", "TM3", "x"}).Err.find("(TM1, TM2, TM2A, TM2B, TM2C, TM2D or TM2F)"),
            std::string::npos);
}

// With --format json every outcome is one JSON object on standard output; the exit status
// stays what it was.
TEST_F(ZirkoTokenize, JsonForEveryOutcome) {
  // A source at 64K, written once and reused by the size case below.
  const std::string big = Write("big.tm2", std::string(65536, ' '));
  const struct {
    std::vector<std::string> Args;
    int Exit;
    const char* Reason;  // a piece of error_text
  } cases[] = {
      {{"missing.tm2"}, 2, "cannot read missing.tm2: No such file or directory"},
      {{m_dir}, 2, "cannot read"},
      {{big}, 2, "Cannot compile.  Source size exceeds 64K bytes."},
      {{"--bogus", "x.tm2"}, 2, "unknown option '--bogus'"},
      {{"--model", "TM9", "x.tm2"}, 2, "unknown model 'TM9'"},
      {{}, 2, "no FILE given"},
      {{"--explain", "998"}, 2, "no message 998"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.Args;
    // Each case gets "--format json" in front, so even parse errors of the options themselves come
    // back as one JSON object with succeeded false.
    args.insert(args.begin(), {"--format", "json"});
    const TRunResult run = Run(args);
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(run.Exit, c.Exit);
    const nlohmann::json json = Json(run);
    EXPECT_EQ(json["succeeded"], false);
    EXPECT_NE(json["error_text"].get<std::string>().find(c.Reason), std::string::npos)
        << json["error_text"];
  }
}

// --object-code writes the compiled project's record with the texts given (the standard ones
// otherwise) and, with --executable, the loader with the record appended; nothing is written
// when the project does not compile, and a failed write is a file error.
TEST_F(ZirkoTokenize, ObjectCodeOfAProject) {
  // A fixed umask makes the executable's mode predictable: the check below expects 0755. The
  // previous mask is put back at the end.
  const mode_t umask = ::umask(022);
  Write("first.tma", "'{$ZIRKO TM2A, second}\r\nHIGH 1\r\nEND\r\n");
  Write("second.tma", "LOW 2\r\nEND\r\n");
  // Stands in for the loader: four bytes of ELF signature plus text, so the executable can be
  // compared as loader followed by record.
  const std::string loader = Write("loader", std::string("\x7f" "ELF", 4) + "a loader");
  const TRunResult run =
      Run({"--object-code", "p.obj", "--executable", "p", "--loader", "loader", "--company",
           "Acme", "--message", "Line one\nLine two", "--hide-slots", "--format", "json",
           "first.tma"});
  ASSERT_EQ(run.Exit, 0) << run.Out << run.Err;
  const std::string record = ::test::TTempFolder::Read(m_dir + "/p.obj");
  // Text fields in the record are length-prefixed: "Acme" is preceded by 4, the model text by 14
  // and the message by 18, its newline stored as CR LF (8 + 2 + 8 bytes).
  ASSERT_EQ(record.size(), 19400u);
  EXPECT_EQ(record.substr(26, 5), "\x04" "Acme");
  EXPECT_EQ(record.substr(77, 15), "\x0e" "BASIC Zirko 2A");
  EXPECT_EQ(record.substr(128, 6), "\x05" "first");
  EXPECT_EQ(record.substr(187, 19), "\x12" "Line one\r\nLine two");
  // With --hide-slots the flag byte is 1; the next byte counts the two programs, and bytes 942 and
  // 942 + 2307 hold 0 and 1, matching the slots list in the JSON.
  EXPECT_EQ(record[940], 1) << "slots hidden";
  EXPECT_EQ(record[941], 2) << "both programs";
  EXPECT_EQ(record[942], 0);
  EXPECT_EQ(record[942 + 2307], 1);
  const nlohmann::json json = Json(run)["object_code"];
  EXPECT_EQ(json["slots"], nlohmann::json({0, 1}));
  // The checksum is the record's last two bytes read low byte first.
  EXPECT_EQ(json["checksum"], static_cast<unsigned char>(record[19398]) +
                                  256 * static_cast<unsigned char>(record[19399]));
  EXPECT_EQ(json["executable"], "p");
  EXPECT_EQ(::test::TTempFolder::Read(m_dir + "/p"), ::test::TTempFolder::Read(loader) + record);
  struct stat info{};
  ASSERT_EQ(::stat((m_dir + "/p").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);

  // Without --company and the other texts the standard ones are written; the company text at
  // offset 26 then has 13 bytes.
  const TRunResult standard = Run({"--object-code", "s.obj", "first.tma"});
  EXPECT_EQ(standard.Exit, 0);
  EXPECT_NE(standard.Out.find("s.obj: BASIC Zirko 2A, slots 0, 1, 19400 bytes, checksum "),
            std::string::npos)
      << standard.Out;
  EXPECT_EQ(::test::TTempFolder::Read(m_dir + "/s.obj").substr(26, 14), "\x0d" "Korvane, Inc.");

  // A path into a folder that does not exist cannot be saved, which is a file error with exit 2,
  // not a compile error.
  const TRunResult unwritable = Run({"--object-code", "no/folder/u.obj", "first.tma"});
  EXPECT_EQ(unwritable.Exit, 2);
  EXPECT_NE(unwritable.Err.find("Cannot save file 'no/folder/u.obj'."), std::string::npos)
      << unwritable.Err;
  // The member now jumps to an undefined label, so the project fails with exit 1 and no object
  // file may appear.
  Write("second.tma", "GOTO nowhere\r\n");
  EXPECT_EQ(Run({"--object-code", "b.obj", "first.tma"}).Exit, 1);
  EXPECT_EQ(::access((m_dir + "/b.obj").c_str(), F_OK), -1) << "nothing written";
  ::umask(umask);
}

// Reserved words for a model and language: 401 entries for TM2A with TBASIC 2.5, the directives
// first with category 0.
TEST_F(ZirkoTokenize, ReservedWords) {
  const TRunResult run =
      Run({"--reserved-words", "--model", "TM2A", "--language", "2.5", "--format", "json"});
  EXPECT_EQ(run.Exit, 0);
  const nlohmann::json words = Json(run)["words"];
  ASSERT_EQ(words.size(), 401u);
  EXPECT_EQ(words[0], nlohmann::json::parse(R"({"name":"$ZIRKO","category":0})"));
  std::map<std::string, int> categories;
  for (const auto& word : words) categories[word["name"]] = word["category"];
  // Words new in TBASIC 2.5 are category 3 and "#IF" is 2; words of other models, such as LCDOUT,
  // are absent.
  for (const char* name : {"GET", "PUT", "RUN", "DO", "LOOP"}) EXPECT_EQ(categories[name], 3);
  EXPECT_EQ(categories["#IF"], 2);
  EXPECT_FALSE(categories.count("LCDOUT"));
  EXPECT_FALSE(categories.count("CONFIGPIN"));

  const TRunResult text = Run({"--reserved-words", "--model", "TM2"});
  EXPECT_EQ(text.Exit, 0);
  // The text form is one word per line, name and category separated by a tab, starting with the
  // three directive words.
  EXPECT_EQ(text.Out.rfind("$ZIRKO\t0\n$PORT\t0\n$TBASIC\t0\nTM1\t1\n", 0), 0u);
  EXPECT_EQ(text.Out.find("\nDO\t"), std::string::npos);  // 2.0 is TM2's default

  // TM1 has no TBASIC 2.5, so this is the compile message 231 with exit 1 rather than a usage
  // error.
  const TRunResult wrong = Run({"--reserved-words", "--model", "TM1", "--language", "2.5"});
  EXPECT_EQ(wrong.Exit, 1);
  EXPECT_NE(wrong.Err.find("231-Invalid TBASIC version number."), std::string::npos);

  // The language option's old name still works, and says so.
  const TRunResult alias = Run({"--reserved-words", "--model", "TM2A", "--version", "2.5"});
  EXPECT_EQ(alias.Exit, 0);
  EXPECT_NE(alias.Out.find("\nDO\t3\n"), std::string::npos);
  EXPECT_NE(alias.Err.find("note: --version 2.5 is read as --language 2.5"), std::string::npos);
  // Alone, --version prints the program's own version instead of naming a language.
  const TRunResult version = Run({"--version"});
  EXPECT_EQ(version.Exit, 0);
  EXPECT_EQ(version.Out.rfind("zirko-tokenize 2.", 0), 0u) << version.Out;
}

TEST_F(ZirkoTokenize, ExamplesNameTheirModelAndScanCleanly) {
  // The examples are read from the source tree, whose root comes from this variable.
  const char* root = std::getenv("ZIRKO_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const std::map<std::string, std::string> models = {
      {"doorbell.tm1", "TM1"},   {"blink.tm2", "TM2"},   {"counter.tma", "TM2A"},
      {"potmeter.tmb", "TM2B"},  {"display.tmc", "TM2C"}, {"eeprom.tmd", "TM2D"},
      {"comparator.tmf", "TM2F"},
  };
  for (const auto& [name, model] : models) {
    SCOPED_TRACE(name);
    const std::string path = std::string(root) + "/examples/" + name;
    const nlohmann::json directives = Json(Run({"--directives-only", "--format", "json", path}));
    EXPECT_EQ(directives["succeeded"], true) << directives["error_text"];
    EXPECT_EQ(directives["model"], model);
    const nlohmann::json full = Json(Run({"--format", "json", path}));
    // TM1 examples must compile fully; the others only have to pass the scanner, so 157 counts as
    // passing.
    if (model == "TM1") {
      EXPECT_EQ(full["succeeded"], true) << full["error_text"];
    } else {
      // Every second-generation example gets past the scanner.
      EXPECT_TRUE(full["succeeded"] == true || full["error_text"] == "157-Nothing to tokenize")
          << full["error_text"];
    }
  }
}

// A project is compiled as the editor's project compile does: program 0, then each member
// with its directive made to follow program 0's model in memory. Places are the files'.
TEST_F(ZirkoTokenize, ProjectCompilesEveryProgram) {
  Write("first.tma", "' Program 0.\r\n'{$ZIRKO TM2A, second}\r\nDEBUG \"first\", CR\r\nEND\r\n");
  Write("second.tma", "DEBUG \"second\", CR\r\nEND\r\n");
  const TRunResult run = Run({"first.tma"});
  EXPECT_EQ(run.Exit, 0) << run.Out;
  EXPECT_EQ(run.Out,
            "first.tma: program 0: TM2A, TBASIC 2.0, files: second: 2 packets, EEPROM 1% used\n"
            "second.tma: program 1: TM2A (from the project), TBASIC 2.0: 2 packets, EEPROM 1% "
            "used\n"
            "second.tma: note: 555-A ZIRKO directive has been inserted at line 1 to indicate "
            "that this is now a BASIC Zirko 2A program. (in memory; the file is unchanged)\n");

  const nlohmann::json json = Json(Run({"--format", "json", "first.tma"}));
  EXPECT_EQ(json["succeeded"], true);
  EXPECT_EQ(json["file"], "first.tma");
  EXPECT_EQ(json["project"], nlohmann::json::parse(R"({"model": "TM2A", "slots": [
      {"slot": 0, "file": "first.tma"}, {"slot": 1, "file": "second.tma"}]})"));
  ASSERT_EQ(json["programs"].size(), 2u);
  EXPECT_EQ(json["programs"][1]["model"], "TM2A");
  EXPECT_EQ(json["programs"][1]["model_source"], "project");
  EXPECT_EQ(json["programs"][1]["notices"].size(), 1u);
  // The top-level packets are those of program 0.
  EXPECT_EQ(json["programs"][0]["packets"], json["packets"]);

  // --single keeps the file alone.
  const nlohmann::json single = Json(Run({"--single", "--format", "json", "first.tma"}));
  EXPECT_EQ(single["programs"].size(), 1u);

  // An error in a member whose directive was inserted in memory is at its place in the file.
  Write("second.tma", "END\r\nPAUSE 70000\r\n");
  const TRunResult failed = Run({"first.tma"});
  EXPECT_EQ(failed.Exit, 1);
  EXPECT_NE(failed.Out.find("second.tma:2:7: error: 109-Constant exceeds 16 bits\n"
                            "    2 | PAUSE 70000\n"),
            std::string::npos)
      << failed.Out;
  const nlohmann::json decided = Json(Run({"--format", "json", "first.tma"}));
  EXPECT_EQ(decided["succeeded"], false);
  EXPECT_EQ(decided["file"], "second.tma");
  EXPECT_EQ(decided["error_start"], 11);
  EXPECT_EQ(decided["error_line"], 2);

  // A member that is missing is the editor's 214, at its name in program 0's directive.
  ::unlink((m_dir + "/second.tma").c_str());
  const TRunResult missing = Run({"first.tma"});
  EXPECT_EQ(missing.Exit, 1);
  EXPECT_EQ(missing.Out.rfind("first.tma:2:16: error: 214-Program \"" + m_dir +
                                  "/second.tma\" not found.\n",
                              0),
            0u)
      << missing.Out;
}

// Notes explain an error from what the compile knows; warnings point at silent traps. Neither
// changes the result, the packets or the exit status unless --werror.
TEST_F(ZirkoTokenize, NotesAndWarnings) {
  const struct {
    const char* Source;  // after '{$ZIRKO TM2}
    const char* Kind;    // "note" or "warning"
    const char* Text;
    int Line;
    int Column;
  } cases[] = {
      {"DO WHILE B0 < 5\nLOOP\n", "note",
       "DO is a TBASIC 2.5 word; add '{$TBASIC 2.5}' to the program", 2, 1},
      {"LCDOUT 0, 1, [\"x\"]\n", "note", "LCDOUT exists on TM2C, TM2D and TM2F", 2, 1},
      {"Main:\n  GOTO Mian\n", "note", "did you mean Main?", 3, 8},
      {"PAUZE 100\n", "note", "did you mean PAUSE?", 2, 1},
      {"'{$TBASIC 2.5}\nPAUZE 100\n", "note", "did you mean PAUSE?", 3, 1},
      {"DO\n  TOGGLE 1\nLOOP\n", "warning",
       "DO is a label here: it is a keyword of TBASIC 2.5, not of 2.0; add '{$TBASIC 2.5}' to "
       "use it [-Wkeyword-label]",
       2, 1},
      {"GOSUB sub\nEND\nsub:\n  HIGH 1\nRETRUN\n", "warning",
       "label RETRUN is never used; did you mean the instruction RETURN? "
       "[-Wmisspelled-instruction]",
       6, 1},
      {"HIGH 1\nENDD\n", "warning",
       "label ENDD is never used; did you mean the instruction END? [-Wmisspelled-instruction]",
       3, 1},
      {"total VAR BYTE\nHIGH 1\n", "warning", "variable total is never used [-Wunused-variable]",
       2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    const std::string file = Write("p.tm2", std::string("'{$ZIRKO TM2}\n") + c.Source);
    const TRunResult run = Run({file});
    const std::string place = file + ":" + std::to_string(c.Line) + ":" +
                              std::to_string(c.Column) + ": " + c.Kind + ": " + c.Text + "\n";
    EXPECT_NE(run.Out.find(place), std::string::npos) << run.Out;
    const bool warning = std::string(c.Kind) == "warning";
    // The same file with every warning switched off must keep the same exit status.
    const TRunResult quiet = Run({"-Wno-keyword-label", "-Wno-misspelled-instruction",
                                  "-Wno-unused-variable", file});
    // A note accompanies an error and so comes with exit 1; a warning alone leaves the compile
    // successful, exit 0.
    EXPECT_EQ(run.Exit, warning ? 0 : 1);
    EXPECT_EQ(quiet.Exit, run.Exit);
    const nlohmann::json json = Json(Run({"--format", "json", file}));
    const nlohmann::json off = Json(Run({"--format", "json", "-Wno-keyword-label",
                                         "-Wno-misspelled-instruction", "-Wno-unused-variable",
                                         file}));
    EXPECT_EQ(json["succeeded"], warning);
    // Warnings must not change the compiled packets.
    EXPECT_EQ(json["packets"], off["packets"]);
    const nlohmann::json& findings = json[warning ? "warnings" : "notes"];
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                            [&](const nlohmann::json& f) {
                              // The JSON text must be a prefix of the expected text, so it may
                              // leave off the trailing "[-W...]" tag the text output shows.
                              return std::string(c.Text).rfind(f["text"].get<std::string>(), 0) ==
                                         0 &&
                                     f["line"] == c.Line && f["column"] == c.Column;
                            }))
        << findings;
    if (!warning) continue;
    EXPECT_EQ(quiet.Out.find("warning:"), std::string::npos) << quiet.Out;
    EXPECT_EQ(off["warnings"].size(), 0u);
    // --werror turns a warning into an error: exit 1, an "error:" line and succeeded false.
    const TRunResult strict = Run({"--werror", file});
    EXPECT_EQ(strict.Exit, 1);
    EXPECT_NE(strict.Out.find(": error: "), std::string::npos) << strict.Out;
    EXPECT_EQ(Json(Run({"--werror", "--format", "json", file}))["succeeded"], false);
  }
  // A TM1 program meets a TBASIC 2.x word.
  const std::string tm1 = Write("t.bas", "'{$ZIRKO TM1}\nDO\n");
  EXPECT_NE(Run({tm1}).Out.find(": note: DO is a TBASIC 2.x word (TM2 to TM2F); a TM1 program "
                                "is written in TBASIC 1.0\n"),
            std::string::npos);
}

// Every message of the tokenizer's table has its entry in the help pages' message reference,
// which --explain prints.
TEST_F(ZirkoTokenize, ExplainPrintsTheMessageReference) {
  // Goes through the tokenizer's whole message table and checks that --explain's lookup by the
  // three-digit number finds an entry starting with the full message text and a newline.
  for (int i = 0; i < kMessageCount; ++i) {
    const std::string text = MessageText(static_cast<TMessage>(i));
    // A text of four characters or fewer is only a number and a dash, with no reference entry to
    // find.
    if (text.size() <= 4) continue;  // a number without a text has no entry
    SCOPED_TRACE(text);
    const std::vector<std::string> entries = ExplainMessage(text.substr(0, 3));
    bool found = false;
    for (const std::string& entry : entries) found = found || entry.rfind(text + "\n", 0) == 0;
    EXPECT_TRUE(found) << ::testing::PrintToString(entries);
  }
  const TRunResult run = Run({"--explain", "109"});
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Out.rfind("109-Constant exceeds 16 bits\n", 0), 0u) << run.Out;
  EXPECT_NE(run.Out.find("Cause. A number is above 65535"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("    PAUSE 70000\n"), std::string::npos) << run.Out;
  // The editor's messages are there too, their placeholders in words.
  EXPECT_EQ(Run({"--explain", "51"}).Out.rfind("051-File not found: 'name'.\n", 0), 0u);
  // In JSON the explanation comes as a list of entries; the first one for 303 starts with its
  // message text.
  const nlohmann::json json = Json(Run({"--explain", "303", "--format", "json"}));
  EXPECT_EQ(json["succeeded"], true);
  EXPECT_EQ(json["entries"][0].get<std::string>().rfind("303-No model found.", 0), 0u);
}

TEST_F(ZirkoTokenize, HelpTellsModelsDirectivesWarningsAndCategories) {
  const TRunResult run = Run({"--help"});
  EXPECT_EQ(run.Exit, 0);
  // Each piece must appear somewhere in the help text; their order is not checked.
  for (const char* piece :
       {"TM2A, TM2B, TM2C, TM2D, TM2F", "'{$ZIRKO TM2A, b, c}", "'{$TBASIC 2.5}", "'{$PORT COM3}",
        "--relax", "misspelled-instruction", "keyword-label", "unused-variable",
        "reserved-word categories", "--explain NUMBER", "--language 1.0|2.0|2.5", "--werror"})
    EXPECT_NE(run.Out.find(piece), std::string::npos) << piece;
}

// Colour on a terminal, unless NO_COLOR or --color=never; never into a pipe unless asked.
TEST_F(ZirkoTokenize, ColourOnlyWhereItIsWanted) {
  const std::string file = Write("p.tm2", "'{$ZIRKO TM2}\nPAUSE 70000\n");
  // The bold red "error:" that coloured output uses.
  const std::string red = "\033[1;31merror:\033[0m";
  // Each case sets or removes environment variables (nullptr removes one), chooses a pipe or a
  // terminal and says whether the red error marker must appear; the message itself must appear in
  // every case.
  const struct {
    std::vector<std::string> Args;
    TEnvironment Environment;
    bool OnTerminal;
    bool Coloured;
  } cases[] = {
      {{file}, {{"NO_COLOR", nullptr}, {"TERM", "xterm"}}, true, true},
      {{file}, {{"NO_COLOR", "1"}, {"TERM", "xterm"}}, true, false},
      {{"--color=never", file}, {{"NO_COLOR", nullptr}, {"TERM", "xterm"}}, true, false},
      {{file}, {{"NO_COLOR", nullptr}}, false, false},
      {{"--color=always", file}, {{"NO_COLOR", nullptr}}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args) + (c.OnTerminal ? " on a terminal" : ""));
    const TRunResult run = Run(c.Args, c.Environment, c.OnTerminal);
    EXPECT_EQ(run.Out.find(red) != std::string::npos, c.Coloured) << run.Out;
    EXPECT_NE(run.Out.find("109-Constant exceeds 16 bits"), std::string::npos);
  }
}

#ifdef ZIRKO_TEST_ZIRKOW
// One compile rule: the editor's batch Tokenize and zirko-tokenize agree, program by program,
// on every example, a file without $ZIRKO and a two-program project.
TEST_F(ZirkoTokenize, AgreesWithTheEditorsTokenize) {
  // The member's PAUSE 70000 gives a failing program 1, so both success and error lines are
  // compared.
  Write("first.tma", "'{$ZIRKO TM2A, second}\r\nDEBUG \"first\", CR\r\nEND\r\n");
  Write("second.tma", "DEBUG \"second\", CR\r\nPAUSE 70000\r\n");
  Write("plain.tm2", "HIGH 1\r\n");
  Write("plain.txt", "HIGH 1\r\n");
  std::vector<std::string> files = {m_dir + "/first.tma", m_dir + "/plain.tm2",
                                    m_dir + "/plain.txt"};
  const std::string examples = std::string(std::getenv("ZIRKO_SOURCE_DIR")) + "/examples";
  for (const char* name : {"doorbell.tm1", "blink.tm2", "counter.tma", "potmeter.tmb",
                           "display.tmc", "eeprom.tmd", "comparator.tmf", "gpsclock.tma"})
    files.push_back(examples + "/" + name);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // Zirkow runs without a display through the offscreen platform; its report goes to zirkow.txt
    // in the scratch folder.
    const std::string command = "cd '" + m_dir + "' && QT_QPA_PLATFORM=offscreen '" +
                                ZIRKO_TEST_ZIRKOW + "' /Tokenize '" + file +
                                "' > zirkow.txt 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // "TAG:NNN-PROGRAM=n:file ..." lines of Zirkow, and the same made from the JSON.
    std::vector<std::string> zirkow;
    std::string lines = ::test::TTempFolder::Read(m_dir + "/zirkow.txt");
    // Each report line starts after a \x01 byte and ends at the next \r; only program lines and
    // the 217 line are kept, cut before " START=" and " STATUS=".
    for (std::size_t at = 0; (at = lines.find('\x01', at)) != std::string::npos; ++at) {
      const std::string line = lines.substr(at + 1, lines.find('\r', at) - at - 1);
      if (line.find("PROGRAM=") != std::string::npos || line.find("-Zirko mode") != line.npos)
        zirkow.push_back(line.substr(0, line.find(" START=")).substr(0, line.find(" STATUS=")));
    }
    std::vector<std::string> ours;
    const nlohmann::json json = Json(Run({"--format", "json", file}));
    for (const auto& program : json["programs"]) {
      const std::string text = program["error_text"];
      const std::string name = program["file"];
      // Relative file names from the JSON are joined with the scratch folder, so they compare
      // equal to Zirkow's absolute paths.
      const std::string full = name.front() == '/' ? name : m_dir + "/" + name;
      const std::string where = "PROGRAM=" + std::to_string(program["program"].get<int>()) +
                                ":" + full;
      // Builds the same line from the JSON: success is INF:551, 217 has no place, and a message
      // numbered below 200, such as 109, becomes ERR:101 with the place; others, such as 214, keep
      // their own number.
      if (program["succeeded"] == true) ours.push_back("INF:551-" + where);
      else if (text.starts_with("217-")) ours.push_back("ERR:" + text);
      else if (text.size() > 4 && text[3] == '-' && text < "2")
        ours.push_back("ERR:101-" + where);
      else ours.push_back("ERR:" + text.substr(0, 4) + where);
    }
    EXPECT_EQ(ours, zirkow);
  }
}
#endif

TEST(SourceLocation, CountsEveryKindOfLineBreakOnce) {
  const struct {
    const char* Source;
    int Offset;
    int Line;
    int Column;
  } cases[] = {
      {"ab", 1, 1, 2},      {"a\nb", 2, 2, 1},     {"a\r\nb", 3, 2, 1},
      {"a\rb", 2, 2, 1},    {"a\r\n\r\nb", 5, 3, 1}, {"a\n\rb", 3, 3, 1},
      {"\tx", 1, 1, 2},     {"ab", 3, 1, 4},        {"", 0, 1, 1},
      // UTF-8 lines count characters (wide ones twice, marks not); others bytes.
      {"\xC3\xBC!", 2, 1, 2},  {"x\n\xE6\x97\xA5!", 5, 2, 3},
      {"e\xCC\x81!", 3, 1, 2}, {"\xFC!", 1, 1, 2},  {"\xC3\xBC\xFC!", 3, 1, 4},
  };
  // Each case locates its offset and compares line and column; the failure message names the
  // source and offset.
  for (const auto& c : cases) {
    const TSourceLocation at = LocateOffset(c.Source, c.Offset);
    EXPECT_EQ(at.Line, c.Line) << c.Source << " @" << c.Offset;
    EXPECT_EQ(at.Column, c.Column) << c.Source << " @" << c.Offset;
  }
}

}  // namespace
}  // namespace zirko::cli
