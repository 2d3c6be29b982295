/*
 * Tests for macro keys. TMacroSet keeps its macros sorted by key and tracks whether they were
 * changed. SaveMacroFile and LoadMacroFile write and read the {KEY} text format inside a fixture's
 * temporary directory. ParseMacroFile is run against a table of accepted and rejected texts.
 * TMacroSender is driven by key presses and then emptied piece by piece. In every failing load or
 * save shown here, the set keeps its contents and its modified flag.
 */
#include "macros/MacroFile.h"
#include "macros/MacroSender.h"
#include "macros/MacroSet.h"

#include "FileNodes.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds the set through Replace, which sorts the macros by key and leaves Modified false, so each
// test starts from a saved-looking set.
TMacroSet SetOf(std::vector<TMacro> macros) {
  TMacroSet set;
  set.Replace(std::move(macros));
  return set;
}

// Lists the keys in the set's current order, so tests can check the re-sorting after Add, SetKey
// or Remove.
std::vector<std::string> Keys(const TMacroSet& set) {
  std::vector<std::string> keys;
  for (const TMacro& macro : set.Macros()) keys.push_back(macro.Key);
  return keys;
}

// Gives each test its own empty directory under the system temp directory and deletes it
// afterwards with everything in it, including links and FIFOs.
class MacroFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zirko-macros-XXXXXX").string();
    // mkdtemp fills in the six X characters inside pattern's own buffer, so m_dir must be taken
    // from pattern after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads in binary mode so CR LF pairs reach the exact comparisons unchanged.
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  void WriteFile(const fs::path& path, std::string_view text) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the test reads it.
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path m_dir;
};

// The expected text shows the format: a {KEY} line, a name line, then the data lines, every line
// ended by CR LF. Empty data still writes one empty line, and data "x\r\n" gives a line "x"
// followed by an empty line.
TEST_F(MacroFiles, MultiLineAndEmptyDataRoundTrip) {
  TMacroSet set = SetOf({{"Ctrl+Shft+B", "three", "line 1\r\nline 2\r\nline 3"},
                         {"Ctrl+Shft+A", "one", "single"},
                         {"Ctrl+Shft+Q", "empty", ""},
                         {"Ctrl+Shft+T", "trailing break", "x\r\n"}});
  // After sorting, index 0 is Ctrl+Shft+A, so this renames "one", as the saved "one!" shows.
  set.SetName(0, "one!");
  ASSERT_TRUE(set.Modified());
  const fs::path path = m_dir / "keys.mcr";
  ASSERT_TRUE(SaveMacroFile(path, set).Ok());
  EXPECT_FALSE(set.Modified());
  EXPECT_EQ(ReadFile(path),
            "{KEY}Ctrl+Shft+A\r\none!\r\nsingle\r\n"
            "{KEY}Ctrl+Shft+B\r\nthree\r\nline 1\r\nline 2\r\nline 3\r\n"
            "{KEY}Ctrl+Shft+Q\r\nempty\r\n\r\n"
            "{KEY}Ctrl+Shft+T\r\ntrailing break\r\nx\r\n\r\n");
  // No file with the .tmp~ suffix may be left beside the target after a successful save.
  EXPECT_FALSE(fs::exists(path.string() + ".tmp~"));

  // The set to load into starts with an unrelated, edited macro, so the checks show that a load
  // replaces everything and clears the modified flag.
  TMacroSet loaded = SetOf({{"Ctrl+Shft+Z", "old", "old"}});
  loaded.SetData(0, "edited");
  ASSERT_TRUE(LoadMacroFile(path, loaded).Ok());
  EXPECT_EQ(loaded.Macros(), set.Macros());
  EXPECT_FALSE(loaded.Modified());
}

// The link's relative target resolves from the link's own directory, so the text ends up in
// shared/keys.mcr while keys.mcr stays a link.
TEST_F(MacroFiles, SavingThroughALinkKeepsTheLink) {
  fs::create_directory(m_dir / "shared");
  const fs::path path = m_dir / "keys.mcr";
  fs::create_symlink("shared/keys.mcr", path);
  TMacroSet set = SetOf({{"Ctrl+Shft+A", "one", "single"}});
  ASSERT_TRUE(SaveMacroFile(path, set).Ok());
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(ReadFile(m_dir / "shared/keys.mcr"), "{KEY}Ctrl+Shft+A\r\none\r\nsingle\r\n");
}

// A macro file kept as a link to a FIFO (or a device) is never replaced by a file.
TEST_F(MacroFiles, ALinkToSomethingElseThanAFileIsNeverWritten) {
  const fs::path fifo = m_dir / "fifo";
  ASSERT_TRUE(test::MakeFifo(fifo.string()));
  const fs::path path = m_dir / "keys.mcr";
  fs::create_symlink("fifo", path);
  TMacroSet set = SetOf({{"Ctrl+Shft+A", "one", "single"}});
  set.SetData(0, "edited");
  // The save is refused with Unwritable, and the message names the link, its target and the
  // target's kind; the set stays modified because nothing was saved.
  const TMacroFileResult result = SaveMacroFile(path, set);
  EXPECT_EQ(result.Status, TMacroFileStatus::Unwritable);
  EXPECT_EQ(result.Message, "Cannot write Macro Key file '" + path.string() + "': '" +
                                path.string() + "' is a link to '" + fifo.string() +
                                "', which is a FIFO, not a regular file.");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_TRUE(set.Modified());
}

// An empty set writes zero bytes, and loading that empty file empties a set that had a macro.
TEST_F(MacroFiles, EmptySetWritesEmptyFile) {
  TMacroSet set;
  const fs::path path = m_dir / "none.mcr";
  ASSERT_TRUE(SaveMacroFile(path, set).Ok());
  EXPECT_EQ(ReadFile(path), "");
  TMacroSet loaded = SetOf({{"Ctrl+Shft+A", "a", "a"}});
  ASSERT_TRUE(LoadMacroFile(path, loaded).Ok());
  EXPECT_EQ(loaded.Count(), 0);
}

TEST_F(MacroFiles, MissingFileLeavesSetAlone) {
  TMacroSet set = SetOf({{"Ctrl+Shft+A", "a", "data"}});
  const fs::path path = m_dir / "gone.mcr";
  // A missing file gives Missing with its own message, and the set keeps its one macro.
  const TMacroFileResult result = LoadMacroFile(path, set);
  EXPECT_EQ(result.Status, TMacroFileStatus::Missing);
  EXPECT_EQ(result.Message, "Macro Key file '" + path.string() + "' does not exist.");
  EXPECT_EQ(set.Count(), 1);
}

TEST_F(MacroFiles, InvalidFileLeavesSetAlone) {
  const fs::path path = m_dir / "bad.mcr";
  WriteFile(path, "{KEY}Ctrl+Shft+A\r\nn\r\nd\r\n{KEY}Ctrl+Shft+A\r\nn\r\nd\r\n");
  TMacroSet set = SetOf({{"Ctrl+Shft+C", "c", "c"}});
  const TMacroFileResult result = LoadMacroFile(path, set);
  EXPECT_EQ(result.Status, TMacroFileStatus::Invalid);
  EXPECT_EQ(result.Message, "Macro Key file '" + path.string() +
                                "' is not valid: line 4 repeats the key 'Ctrl+Shft+A'.");
  EXPECT_EQ(Keys(set), std::vector<std::string>{"Ctrl+Shft+C"});

  // Loading a directory is reported as Unreadable, which is separate from Missing and Invalid.
  EXPECT_EQ(LoadMacroFile(m_dir, set).Status, TMacroFileStatus::Unreadable);
}

TEST_F(MacroFiles, UnwritableSavesFailWithoutLeftovers) {
  // The data's second line starts with {KEY}, so reading the file back would begin a new macro
  // there; the save refuses with Invalid and creates no file.
  TMacroSet set = SetOf({{"Ctrl+Shft+A", "a", "first\r\n{KEY}Ctrl+Shft+B"}});
  set.SetName(0, "x");
  const fs::path path = m_dir / "k.mcr";
  TMacroFileResult result = SaveMacroFile(path, set);
  EXPECT_EQ(result.Status, TMacroFileStatus::Invalid);
  EXPECT_EQ(result.Message, "Cannot save Macro Key file '" + path.string() +
                                "': a data line of macro key 'Ctrl+Shft+A' begins with {KEY}.");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(set.Modified());

  // A {KEY} text as the first data line is allowed, because the line after the name is always read
  // as data; see NameAndFirstDataLineAreTakenAsTheyAre.
  set.SetData(0, "{KEY}Ctrl+Shft+B as the first line reads back as data");
  const fs::path missingDir = m_dir / "no" / "k.mcr";
  // The parent directory does not exist, which gives Unwritable with the shorter message.
  result = SaveMacroFile(missingDir, set);
  EXPECT_EQ(result.Status, TMacroFileStatus::Unwritable);
  EXPECT_EQ(result.Message, "Cannot write Macro Key file '" + missingDir.string() + "'.");
  EXPECT_TRUE(set.Modified());

  // After both failures, a save to a valid path still succeeds and reads back equal.
  ASSERT_TRUE(SaveMacroFile(path, set).Ok());
  TMacroSet loaded;
  ASSERT_TRUE(LoadMacroFile(path, loaded).Ok());
  EXPECT_EQ(loaded.Macros(), set.Macros());
}

// One parse case: Name becomes the test's suffix, and an empty Error means the text must be
// accepted.
struct TParseCase {
  const char* Name;
  std::string Text;
  std::vector<TMacro> Macros;  // expected when Error is empty
  std::string Error;
};

// Line numbers in the errors count from 1 and include blank lines. Bare LF breaks are accepted,
// and data lines are joined again with CR LF, so "a\nb" reads as "a\r\nb". A key line on its own
// gives an empty name and empty data.
const TParseCase kParseCases[] = {
    {"Empty", "", {}, ""},
    {"LfLinesAndNoFinalBreak", "{KEY}Ctrl+Shft+C\nname\na\nb", {{"Ctrl+Shft+C", "name", "a\r\nb"}},
     ""},
    {"BlankLinesBeforeFirstMacro", "\r\n\r\n{KEY}Ctrl+Shft+A\r\nn\r\nd\r\n",
     {{"Ctrl+Shft+A", "n", "d"}}, ""},
    {"NameAndFirstDataLineAreTakenAsTheyAre",
     "{KEY}Ctrl+Shft+A\r\n{KEY}Ctrl+Shft+B\r\n{KEY}x\r\n",
     {{"Ctrl+Shft+A", "{KEY}Ctrl+Shft+B", "{KEY}x"}}, ""},
    {"TruncatedMacro", "{KEY}Ctrl+Shft+A\r\n", {{"Ctrl+Shft+A", "", ""}}, ""},
    {"SortedOnReading", "{KEY}Ctrl+Shft+Z\r\nz\r\n\r\n{KEY}Ctrl+Shft+A\r\na\r\n\r\n",
     {{"Ctrl+Shft+A", "a", ""}, {"Ctrl+Shft+Z", "z", ""}}, ""},
    {"TextBeforeFirstMacro", "hello\r\n{KEY}Ctrl+Shft+A\r\n", {},
     "line 1 does not start a macro key."},
    {"LowerCaseKey", "{KEY}Ctrl+Shft+a\r\n", {}, "line 1 has an unknown key 'Ctrl+Shft+a'."},
    {"KeyWithBlank", "{KEY}Ctrl+Shft+A\r\nn\r\nd\r\n{KEY}Ctrl+Shft+B \r\n", {},
     "line 4 has an unknown key 'Ctrl+Shft+B '."},
    {"RepeatedKey", "{KEY}Ctrl+Shft+A\r\nn\r\nd\r\nmore\r\n{KEY}Ctrl+Shft+A\r\n", {},
     "line 5 repeats the key 'Ctrl+Shft+A'."},
};

// Makes gtest print the case's name instead of its raw bytes in failure output.
void PrintTo(const TParseCase& c, std::ostream* out) { *out << c.Name; }

class MacroParse : public ::testing::TestWithParam<TParseCase> {};

TEST_P(MacroParse, ReadsOrRejects) {
  const TParseCase& c = GetParam();
  std::vector<TMacro> macros;
  const TMacroFileResult result = ParseMacroFile(c.Text, macros);
  // The message is compared even on success, so a successful parse must leave it empty.
  EXPECT_EQ(result.Message, c.Error);
  if (c.Error.empty()) {
    TMacroSet set;
    // Passing the result through Replace compares the macros in key order, whatever order the
    // parser returned them in.
    set.Replace(macros);
    EXPECT_EQ(set.Macros(), c.Macros);
  }
}

// Each case's Name becomes the test name, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Macros, MacroParse, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// FreeKeys(row) lists the keys no other row uses, and -1 stands for a new macro. With A and C
// taken, both start at B; row 1 is C after sorting, so it gets 26 letters minus A.
TEST(MacroSet, AddOffersFirstFreeKey) {
  TMacroSet set = SetOf({{"Ctrl+Shft+C", "c", ""}, {"Ctrl+Shft+A", "a", ""}});
  EXPECT_EQ(set.FreeKeys(-1).front(), "Ctrl+Shft+B");
  EXPECT_EQ(set.FreeKeys(1).front(), "Ctrl+Shft+B");
  EXPECT_EQ(set.FreeKeys(1).back(), "Ctrl+Shft+Z");
  EXPECT_EQ(set.FreeKeys(1).size(), 25u);  // the row's own key C stays offered
  EXPECT_FALSE(set.Modified());

  // Add takes the first free key (B), inserts the macro in sorted order, returns its index 1 and
  // marks the set modified.
  EXPECT_EQ(set.Add(), 1);
  EXPECT_EQ(Keys(set), (std::vector<std::string>{"Ctrl+Shft+A", "Ctrl+Shft+B", "Ctrl+Shft+C"}));
  EXPECT_EQ(set.At(1), (TMacro{"Ctrl+Shft+B", "", ""}));
  EXPECT_TRUE(set.Modified());
}

TEST(MacroSet, KeyChangeResortsAndFollowsTheMacro) {
  TMacroSet set = SetOf({{"Ctrl+Shft+B", "b", ""}, {"Ctrl+Shft+Z", "z", "zz"}});
  // SetKey returns the macro's index after re-sorting: Z renamed to A moves from 1 to 0 with its
  // name and data. An unknown, taken or out-of-range change returns nullopt.
  EXPECT_EQ(set.SetKey(1, "Ctrl+Shft+A"), 0);
  EXPECT_EQ(set.At(0), (TMacro{"Ctrl+Shft+A", "z", "zz"}));
  EXPECT_TRUE(set.Modified());

  EXPECT_EQ(set.SetKey(0, "Ctrl+Shft+B"), std::nullopt);  // taken by the other macro
  EXPECT_EQ(set.SetKey(0, "Ctrl+Shft+a"), std::nullopt);
  EXPECT_EQ(set.SetKey(0, "Ctrl+Shft+A"), 0);              // its own key
  EXPECT_EQ(set.SetKey(2, "Ctrl+Shft+C"), std::nullopt);  // no such row
  // Removing a row that does not exist leaves both macros in place.
  set.Remove(2);
  EXPECT_EQ(Keys(set), (std::vector<std::string>{"Ctrl+Shft+A", "Ctrl+Shft+B"}));
}

TEST(MacroSet, TwentySixMacrosFillTheSet) {
  TMacroSet set;
  // Add hands out keys A, B, C, … in order, so the macro at index i gets the i-th letter.
  for (int i = 0; i < kMaxMacros; ++i) ASSERT_EQ(set.Add(), i);
  EXPECT_TRUE(set.Full());
  EXPECT_EQ(set.Add(), std::nullopt);
  // In a full set, the last row is offered only its own key, Z.
  EXPECT_EQ(set.FreeKeys(25), std::vector<std::string>{"Ctrl+Shft+Z"});
  set.Remove(4);
  EXPECT_FALSE(set.Full());
  // Removing E frees index 4, and the next Add reuses E, which sorts back to index 4.
  EXPECT_EQ(set.Add(), 4);
  EXPECT_EQ(set.At(4).Key, "Ctrl+Shft+E");
}

TEST(MacroSet, EditsSetModifiedAndFindLooksUpKeys) {
  // SetData and Remove set Modified; MarkSaved and Replace clear it. MacroKeyText upper-cases the
  // letter, so 'k' gives Ctrl+Shft+K.
  TMacroSet set = SetOf({{"Ctrl+Shft+K", "k", "data"}});
  EXPECT_FALSE(set.Modified());
  set.SetData(0, "other");
  EXPECT_TRUE(set.Modified());
  set.MarkSaved();
  set.Remove(0);
  EXPECT_TRUE(set.Modified());
  set.Replace({{"Ctrl+Shft+K", "k", "data"}});
  EXPECT_FALSE(set.Modified());
  ASSERT_NE(set.Find("Ctrl+Shft+K"), nullptr);
  EXPECT_EQ(set.Find("Ctrl+Shft+K")->Data, "data");
  EXPECT_EQ(set.Find("Ctrl+Shft+J"), nullptr);
  EXPECT_EQ(MacroKeyText('k'), "Ctrl+Shft+K");
}

// A macro's text goes in pieces of at most 256 characters; keys are ignored until the last
// piece has been taken.
TEST(MacroSender, SendsTheWholeTextInPieces) {
  // The text is 255 characters, then CR LF. A cut at 256 would split CR from LF, so the first
  // piece stops at 255 and the pair begins the second piece.
  const std::string crlfAtTheCut = std::string(255, 'c') + "\r\n" + "tail";
  const struct {
    const char* Name;
    std::string Data;
    std::vector<std::string> Pieces;
  } cases[] = {
      {"short", "hi\r\n", {"hi\r\n"}},
      {"exactly 256", std::string(256, 'x'), {std::string(256, 'x')}},
      {"300", std::string(300, 'x'), {std::string(256, 'x'), std::string(44, 'x')}},
      {"600", std::string(600, 'y'),
       {std::string(256, 'y'), std::string(256, 'y'), std::string(88, 'y')}},
      {"CR LF kept together", crlfAtTheCut, {std::string(255, 'c'), "\r\ntail"}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh set and sender. Pressing the lowercase 'l' still starts the
    // Ctrl+Shft+L macro.
    TMacroSet set = SetOf({{"Ctrl+Shft+L", "macro", c.Data}, {"Ctrl+Shft+S", "s", "s"}});
    TMacroSender sender;
    ASSERT_TRUE(sender.Press(set, 'l')) << c.Name;
    std::vector<std::string> pieces;
    // The size bound ends the loop if the sender never becomes inactive, so that fault fails the
    // comparison instead of hanging the test.
    while (sender.Active() && pieces.size() <= c.Pieces.size()) {
      EXPECT_FALSE(sender.Press(set, 'S')) << c.Name << ": ignored while pieces remain";
      pieces.push_back(sender.NextPiece());
    }
    EXPECT_EQ(pieces, c.Pieces) << c.Name;
    // After the last piece, NextPiece returns an empty string and the sender accepts the next key.
    EXPECT_EQ(sender.NextPiece(), "") << c.Name;
    EXPECT_TRUE(sender.Press(set, 'S')) << c.Name << ": the next macro key works";
  }
}

// A "{" ends the text; the macro ends once the text before it has gone.
TEST(MacroSender, BraceSendsTheTextBeforeItAndEnds) {
  TMacroSet set = SetOf({{"Ctrl+Shft+B", "brace", "abc{ENTER}def"},
                         {"Ctrl+Shft+F", "first", "{x}"},
                         {"Ctrl+Shft+S", "short", "s"}});
  TMacroSender sender;
  // There is no macro on X, and '1' is not a macro letter, so both presses are refused.
  EXPECT_FALSE(sender.Press(set, 'X'));  // no macro on X
  EXPECT_FALSE(sender.Press(set, '1'));

  // "abc{ENTER}def" sends only "abc"; the sender then goes inactive.
  ASSERT_TRUE(sender.Press(set, 'B'));
  EXPECT_EQ(sender.NextPiece(), "abc");
  EXPECT_EQ(sender.NextPiece(), "");
  EXPECT_FALSE(sender.Active());

  // Data that starts with "{" has no text to send, so the press is accepted but nothing stays
  // pending.
  ASSERT_TRUE(sender.Press(set, 'F'));
  EXPECT_FALSE(sender.Active());
  EXPECT_EQ(sender.NextPiece(), "");
  ASSERT_TRUE(sender.Press(set, 'S'));
  EXPECT_EQ(sender.NextPiece(), "s");

  ASSERT_TRUE(sender.Press(set, 'B'));
  // Reset drops a started macro before any piece has been taken.
  sender.Reset();
  EXPECT_FALSE(sender.Active());
  EXPECT_EQ(sender.NextPiece(), "");
}

}  // namespace
