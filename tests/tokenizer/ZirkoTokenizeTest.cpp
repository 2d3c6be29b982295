// zirko-tokenize run as a process on real files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "cli/report.h"

namespace zirko::cli {
namespace {

// Exit stays -1 when the child did not exit normally. Out is the child's stdout, and Err is its
// stderr read back from a file.
struct TRunResult {
  int Exit = -1;
  std::string Out;
  std::string Err;
};

class ZirkoTokenize : public ::testing::Test {
protected:
  std::string Write(const std::string& name, const std::string& text) {
    return m_folder.Write(name, text);
  }

  // Forks and execs the tokenizer with stdout on a pipe and stderr in a file under the temp
  // folder. With stderr in a file the parent drains only one pipe, reading it to end of file
  // before waitpid, so a child with a large report cannot stall on a full pipe.
  TRunResult Run(const std::vector<std::string>& args) {
    const std::string errPath = m_dir + "/stderr.txt";
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      // O_TRUNC makes each run replace the previous run's stderr text.
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, STDERR_FILENO);
      ::close(out[0]);
      // execv takes non-const char pointers. The strings in args outlive the call, and the list
      // must end with nullptr.
      std::vector<char*> argv{const_cast<char*>(ZIRKO_TOKENIZE_BIN)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its copy of the write end, so read returns 0 once the child's copy
    // closes at exit.
    TRunResult result;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0) result.Out.append(buffer, got);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after waitpid, so the child has finished writing the file.
    result.Err = ::test::TTempFolder::Read(errPath);
    return result;
  }

  static nlohmann::json Json(const TRunResult& run) {
    return nlohmann::json::parse(run.Out);  // throws on anything but one JSON object
  }

  ::test::TTempFolder m_folder;
  // Declared after m_folder, so the folder exists when this member is initialized.
  const std::string m_dir = m_folder.Path();
};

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
    // Both images are 2048 bytes at two hex characters each, reported even when the scan failed.
    EXPECT_EQ(json["eeprom"].get<std::string>().size(), 4096u);
    EXPECT_EQ(json["eeprom_flags"].get<std::string>().size(), 4096u);
    EXPECT_FALSE(json.contains("tm1_usage"));
  }
}

TEST_F(ZirkoTokenize, TextDiagnosticPointsAtTheSpan) {
  const std::string file = Write("p.tm2", "'{$ZIRKO TM2}\n\tB0 = 65536 + 1\n");
  const TRunResult run = Run({file});
  EXPECT_EQ(run.Exit, 1);
  // The tab counts as one column, so the 6 of 65536 is column 7. The marker line repeats the tab
  // so the caret lands under it.
  EXPECT_EQ(run.Out, file + ":2:7: error: 109-Constant exceeds 16 bits\n"
                            "\tB0 = 65536 + 1\n"
                            "\t     ^~~~~~\n");
}

TEST_F(ZirkoTokenize, ErrorWithoutSpanHasNoPlace) {
  const std::string file = Write("p.tm2", "HIGH 1\n");
  const TRunResult run = Run({file});
  EXPECT_EQ(run.Exit, 1);
  // With no $ZIRKO line the error has no span: the text form omits line and column, and JSON gives
  // zeros and a null model.
  EXPECT_EQ(run.Out, file + ": error: 156-Unknown target module.  $ZIRKO directive not found\n");
  const nlohmann::json json = Json(Run({"--format", "json", file}));
  EXPECT_EQ(json["error_start"], 0);
  EXPECT_EQ(json["error_line"], 0);
  EXPECT_EQ(json["error_column"], 0);
  EXPECT_TRUE(json["model"].is_null());
}

TEST_F(ZirkoTokenize, DirectivesOnly) {
  const std::string file =
      Write("main.tma", "'{$ZIRKO TM2A, io.tma, \"my lib.tma\"}\n'{$PORT COM3}\n"
                        "'{$TBASIC 2.5}\nB0 = 5 ! 3\n");
  // Only the header lines are read, so the bad '!' line raises nothing and the exit code is 0.
  const TRunResult text = Run({"--directives-only", file});
  EXPECT_EQ(text.Exit, 0);
  EXPECT_EQ(text.Out, file + ": TM2A, TBASIC 2.5, port COM3, files: io.tma, my lib.tma\n");

  const TRunResult run = Run({"--directives-only", "--format", "json", file});
  EXPECT_EQ(run.Exit, 0);
  const nlohmann::json json = Json(run);
  EXPECT_EQ(json["succeeded"], true);
  EXPECT_EQ(json["model"], "TM2A");
  // Positions are file offsets. "'{$ZIRKO " is 9 characters, io.tma starts at 15, and the quoted
  // name starts at 24, just past its opening quote. Version 2.5 is reported as 250.
  EXPECT_EQ(json["model_pos"], 9);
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

TEST_F(ZirkoTokenize, TM1CompileAndTheModelOption) {
  // The file names TM2, the option makes it a TM1 program.
  const std::string file = Write("p.bas", "'{$ZIRKO TM2}\nHIGH 1\nDEBUG B0\n");
  // The --model option overrides the TM2 named in the header, and it is accepted in lower case.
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
  // The single packet holds the 256-byte image backwards: packet byte 255 - i is EEPROM byte i.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(image.substr(static_cast<std::size_t>(510 - 2 * i), 2), eeprom.substr(2 * i, 2));
  }
  EXPECT_EQ(json["debug_flag"], true);
  EXPECT_EQ(json["debug_data_size"], 1);
  EXPECT_EQ(json["debug_data"].get<std::string>().size(), 2048u);
  EXPECT_EQ(json["tm1_usage"].get<std::string>().size(), 10u);

  const TRunResult text = Run({"--model", "TM1", file});
  EXPECT_EQ(text.Exit, 0);
  // rfind at position 0 checks that the output starts with this text.
  EXPECT_EQ(text.Out.rfind(file + ": TM1, TBASIC 1.0: 1 packet, EEPROM ", 0), 0u) << text.Out;
}

TEST_F(ZirkoTokenize, SourceOf64KOrMoreIsRefused) {
  const std::string big = Write("big.tm2", std::string(65536, ' '));
  const TRunResult refused = Run({big});
  EXPECT_EQ(refused.Exit, 2);
  EXPECT_EQ(refused.Out, "");
  EXPECT_NE(refused.Err.find("Cannot compile.  Source size exceeds 64K bytes."),
            std::string::npos);

  // The header is 14 bytes, so this file is 65535 bytes, one under the limit. It is compiled,
  // exits 1 rather than 2, and fails with message 157.
  const std::string largest = Write("largest.tm2", "'{$ZIRKO TM2}\n" + std::string(65521, ' '));
  const TRunResult run = Run({"--format", "json", largest});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(Json(run)["error_text"], "157-Nothing to tokenize");
}

// Exit code 2 covers files that cannot be read, such as a missing file or a directory, and bad
// arguments. Compile errors exit 1.
TEST_F(ZirkoTokenize, UsageAndInputErrors) {
  const std::string missing = m_dir + "/missing.tm2";
  const TRunResult notFound = Run({missing});
  EXPECT_EQ(notFound.Exit, 2);
  EXPECT_NE(notFound.Err.find(missing), std::string::npos);
  EXPECT_EQ(Run({m_dir}).Exit, 2);

  const std::vector<std::vector<std::string>> usage = {
      {},
      {"--bogus", "x"},
      {"--format", "xml", "x"},
      {"--model", "TM3", "x"},
      {"--model"},
      {"a", "b"},
      {"--reserved-words"},
      {"--reserved-words", "--model", "TM2", "--version", "3.0"},
      {"--reserved-words", "--model", "TM2", "file"},
  };
  for (const auto& args : usage) {
    const TRunResult run = Run(args);
    EXPECT_EQ(run.Exit, 2) << ::testing::PrintToString(args);
    EXPECT_NE(run.Err.find("usage:"), std::string::npos);
  }
}

TEST_F(ZirkoTokenize, ReservedWords) {
  const TRunResult run =
      Run({"--reserved-words", "--model", "TM2A", "--version", "2.5", "--format", "json"});
  EXPECT_EQ(run.Exit, 0);
  const nlohmann::json words = Json(run)["words"];
  ASSERT_EQ(words.size(), 401u);
  EXPECT_EQ(words[0], nlohmann::json::parse(R"({"name":"$ZIRKO","category":0})"));
  // operator[] inserts 0 for an absent name, so the absence checks below use count instead.
  std::map<std::string, int> categories;
  for (const auto& word : words) categories[word["name"]] = word["category"];
  for (const char* name : {"GET", "PUT", "RUN", "DO", "LOOP"}) EXPECT_EQ(categories[name], 3);
  EXPECT_EQ(categories["#IF"], 2);
  EXPECT_FALSE(categories.count("LCDOUT"));
  EXPECT_FALSE(categories.count("CONFIGPIN"));

  const TRunResult text = Run({"--reserved-words", "--model", "TM2"});
  EXPECT_EQ(text.Exit, 0);
  // The text form prints one name, a tab and its category per line.
  EXPECT_EQ(text.Out.rfind("$ZIRKO\t0\n$PORT\t0\n$TBASIC\t0\nTM1\t1\n", 0), 0u);
  EXPECT_EQ(text.Out.find("\nDO\t"), std::string::npos);  // 2.0 is TM2's default

  // TM1 with version 2.5 is refused with message 231 on stderr and exit code 1, not as a usage
  // error.
  const TRunResult wrong = Run({"--reserved-words", "--model", "TM1", "--version", "2.5"});
  EXPECT_EQ(wrong.Exit, 1);
  EXPECT_NE(wrong.Err.find("231-Invalid TBASIC version number."), std::string::npos);
}

TEST_F(ZirkoTokenize, ExamplesNameTheirModelAndScanCleanly) {
  // The examples are found under ZIRKO_SOURCE_DIR. Each file's extension pairs with the model its
  // header must name.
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
    if (model == "TM1") {
      EXPECT_EQ(full["succeeded"], true) << full["error_text"];
    } else {
      // Every second-generation example gets past the scanner.
      EXPECT_TRUE(full["succeeded"] == true || full["error_text"] == "157-Nothing to tokenize")
          << full["error_text"];
    }
  }
}

// Line and column are 1-based. "\r\n" counts as one break, and a lone "\r" or "\n" as one each, so
// "\n\r" counts as two. A tab is one column, an offset past the end keeps counting columns, and
// the empty source is at 1:1.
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
  };
  for (const auto& c : cases) {
    const TSourceLocation at = LocateOffset(c.Source, c.Offset);
    EXPECT_EQ(at.Line, c.Line) << c.Source << " @" << c.Offset;
    EXPECT_EQ(at.Column, c.Column) << c.Source << " @" << c.Offset;
  }
}

}  // namespace
}  // namespace zirko::cli
