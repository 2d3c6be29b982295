/*
 * ApplyOptionRules takes a TConsoleOptions holding ticks, a COM number and a file name, and
 * recomputes which boxes and fields are enabled, the message, whether Send is enabled, and any
 * reason not to send. Click replays user clicks, applying the rules again after each one. Names
 * turns the enabled or ticked boxes into a string of ConsoleFacts names. Together they let each
 * case compare a whole state against short strings.
 */
#include "rules/ConsoleOptions.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// Clicks the boxes in order, as a user can: only enabled boxes, each click toggles.
TConsoleOptions Click(TConsoleKind kind, std::initializer_list<int> boxes, int comNumber = 1,
                      const QString& fileName = QString::fromLatin1(kFileNamePlaceholder)) {
  TConsoleOptions options;
  options.ComNumber = comNumber;
  options.FileName = fileName;
  // The rules are applied before any click so that Enabled is valid for the first click.
  ApplyOptionRules(kind, options);
  for (const int box : boxes) {
    // A click on a disabled box is reported, but it still toggles, so the case goes on.
    EXPECT_TRUE(options.Enabled[box]) << "box " << box << " clicked while disabled";
    options.Ticked[box] = !options.Ticked[box];
    // A click can untick or disable other boxes, so the rules are applied again after each one.
    ApplyOptionRules(kind, options);
  }
  return options;
}

// The names of the boxes that are enabled (or ticked), then "#" and "file" for the fields.
std::string Names(TConsoleKind kind, const TConsoleOptions& options, bool ticked) {
  const TConsoleFacts& facts = ConsoleFacts(kind);
  std::string names;
  for (int box = 0; box < static_cast<int>(facts.Boxes.size()); ++box)
    if (ticked ? options.Ticked[box] : options.Enabled[box])
      names += std::string(names.empty() ? "" : " ") + facts.Boxes[box].Name;
  // The two fields come after the boxes, as " #" for the COM number and " file" for the file name.
  if (!ticked && options.ComNumberEnabled) names += " #";
  if (!ticked && options.FileNameEnabled) names += " file";
  return names;
}

struct TCase {
  TConsoleKind Kind;
  std::initializer_list<int> Clicks;
  int ComNumber;
  const char* FileName;
  const char* Enabled;
  const char* Ticked;
  const char* Message;
};

TEST(ConsoleOptions, RulesAndMessageAfterClicks) {
  constexpr auto E = TConsoleKind::Editor;
  constexpr auto L = TConsoleKind::Loader;
  const TCase cases[] = {
      {E, {}, 1, "{file name here}", "Download Tokenize Identify", "", " {file name here}"},
      {E, {kEditorDownload}, 1, "p.tm2",
       "Com Download Updates NoPrompts NoDebug file", "Download", " /Download p.tm2"},
      {E,
       {kEditorDownload, kEditorCom, kEditorUpdates, kEditorNoDebug, kEditorNoPrompts},
       3, "/tmp/p.tm2",
       "Com Download Updates NoPrompts NoDebug # file",
       "Com Download Updates NoPrompts NoDebug",
       " /COM3 /Download /Updates /NoDebug /NoPrompts /tmp/p.tm2"},
      {E,
       {kEditorDownload, kEditorCom, kEditorUpdates, kEditorNoDebug, kEditorDownload},
       3, "/tmp/p.tm2", "Download Tokenize Identify", "", " /tmp/p.tm2"},
      {E, {kEditorIdentify, kEditorCom, kEditorNoPrompts}, 12, "p.tm2",
       "Com NoPrompts Identify #", "Com NoPrompts Identify", " /COM12 /Identify /NoPrompts"},
      {E, {kEditorTokenize}, 1, "p.tm2", "Tokenize file", "Tokenize", " /Tokenize p.tm2"},
      {E, {kEditorTokenize, kEditorTokenize}, 1, "", "Download Tokenize Identify", "", " "},
      {E, {kEditorTokenize}, 1, "a\x04" "b\n\t.tm2", "Tokenize file", "Tokenize",
       " /Tokenize a?b??.tm2"},
      {L, {}, 1, "{file name here}", "Com NoInfo NoPrompts GetInfo ObjectFile", "", ""},
      {L, {kLoaderNoPrompts, kLoaderUpdates, kLoaderCom, kLoaderObjectFile}, 5, "p.obj",
       "Com NoPrompts Updates ObjectFile # file", "Com NoPrompts Updates ObjectFile",
       " /COM5 /NoPrompts /Updates p.obj"},
      {L, {kLoaderGetInfo}, 1, "p.obj", "GetInfo ObjectFile", "GetInfo", " /GetInfo"},
      {L, {kLoaderCom, kLoaderGetInfo}, 1, "p.obj", "GetInfo ObjectFile", "GetInfo",
       " /GetInfo"},
      {L, {kLoaderNoInfo}, 1, "p.obj", "Com NoInfo ObjectFile", "NoInfo", " /NoInfo"},
      {L, {kLoaderObjectFile}, 1, "\x01p\r.obj", "Com NoInfo NoPrompts GetInfo ObjectFile file",
       "ObjectFile", " ?p?.obj"},
      {L, {kLoaderNoPrompts, kLoaderUpdates, kLoaderNoPrompts}, 1, "p.obj",
       "Com NoInfo NoPrompts GetInfo ObjectFile", "", ""},
  };
  for (const TCase& c : cases) {
    const TConsoleOptions options = Click(c.Kind, c.Clicks, c.ComNumber, c.FileName);
    const std::string label = std::string(c.Kind == E ? "editor: " : "loader: ") + c.Message;
    EXPECT_EQ(Names(c.Kind, options, false), c.Enabled) << label;
    EXPECT_EQ(Names(c.Kind, options, true), c.Ticked) << label;
    EXPECT_EQ(options.Message.toStdString(), c.Message) << label;
    // Send is expected to be enabled exactly when the message has text other than blanks. The
    // editor's message " " therefore leaves it disabled.
    EXPECT_EQ(options.SendEnabled, !QString(c.Message).trimmed().isEmpty()) << label;
  }
}

// A file name with blanks would reach the driven program in pieces: the message is not
// sent, and the console says why (the placeholder is one such name).
TEST(ConsoleOptions, FileNameWithBlanksIsNotSent) {
  const struct {
    TConsoleKind Kind;
    std::initializer_list<int> Clicks;
    const char* FileName;
    const char* Problem;  // a piece of it; nullptr: none
  } cases[] = {
      {TConsoleKind::Editor, {kEditorTokenize}, "{file name here}",
       "Type the file's name in place of \"{file name here}\" first."},
      {TConsoleKind::Editor, {kEditorDownload}, "/home/me/my prog.tm2",
       "The file name \"/home/me/my prog.tm2\" has blanks in it. Zirkow reads a command"},
      {TConsoleKind::Editor, {kEditorDownload}, "/home/me/prog.tm2", nullptr},
      {TConsoleKind::Editor, {kEditorIdentify}, "{file name here}", nullptr},
      {TConsoleKind::Loader, {kLoaderObjectFile}, "a\tb.obj", "ZirkoLoader reads a command"},
      {TConsoleKind::Loader, {kLoaderGetInfo}, "{file name here}", nullptr},
  };
  for (const auto& c : cases) {
    const TConsoleOptions options = Click(c.Kind, c.Clicks, 1, c.FileName);
    SCOPED_TRACE(options.Message.toStdString());
    // Only a piece of the reason is compared, so the rest of its wording can change.
    if (c.Problem)
      EXPECT_TRUE(options.SendProblem.contains(c.Problem)) << options.SendProblem.toStdString();
    else
      EXPECT_TRUE(options.SendProblem.isEmpty()) << options.SendProblem.toStdString();
  }
}

// Command gives the text that a single ticked box adds to the message. The unticked NoInfo gives
// an empty string, and so does the index kMaxOptionBoxes.
TEST(ConsoleOptions, CommandIsWhatOneOptionAdds) {
  TConsoleOptions options = Click(TConsoleKind::Loader, {kLoaderCom, kLoaderObjectFile}, 42,
                                  "dir/p.obj");
  EXPECT_EQ(Command(TConsoleKind::Loader, options, kLoaderCom), " /COM42");
  EXPECT_EQ(Command(TConsoleKind::Loader, options, kLoaderObjectFile), " dir/p.obj");
  EXPECT_EQ(Command(TConsoleKind::Loader, options, kLoaderNoInfo), "");
  EXPECT_EQ(Command(TConsoleKind::Loader, options, kMaxOptionBoxes), "");
}

}  // namespace
