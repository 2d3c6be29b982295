#pragma once
// The option boxes of the two pipe consoles, the rules that enable and clear them, and the
// command message they build.

#include <QString>

#include <array>
#include <span>

enum class TConsoleKind { Editor, Loader };

// Check boxes, in the order of their kind's box table.
enum TEditorBox : int {
  kEditorCom, kEditorDownload, kEditorUpdates, kEditorNoPrompts, kEditorTokenize, kEditorIdentify,
  kEditorNoDebug, kEditorBoxCount,
};
enum TLoaderBox : int {
  kLoaderCom, kLoaderNoInfo, kLoaderNoPrompts, kLoaderUpdates, kLoaderGetInfo, kLoaderObjectFile,
  kLoaderBoxCount,
};
inline constexpr int kMaxOptionBoxes = 7;
inline constexpr int kFirstComNumber = 1;
inline constexpr int kLastComNumber = 99;
inline constexpr const char* kFileNamePlaceholder = "{file name here}";

struct TOptionBox {
  const char* Name;     // control name
  const char* Caption;  // also the word it adds to the message
};

// What the controls hold and which of them are enabled.
struct TConsoleOptions {
  std::array<bool, kMaxOptionBoxes> Ticked{};
  std::array<bool, kMaxOptionBoxes> Enabled{};
  bool ComNumberEnabled = false;
  bool FileNameEnabled = false;
  int ComNumber = kFirstComNumber;
  QString FileName = QString::fromLatin1(kFileNamePlaceholder);
  QString Message;
  bool SendEnabled = false;
  // Why the message must not go as it is, shown in its place; empty when it may. The driven
  // program splits a command into words at blanks, so a file name with blanks in it (the
  // placeholder included) would arrive in pieces.
  QString SendProblem;
};

// Per kind: names, captions and texts of the window, and the driven program.
struct TConsoleFacts {
  const char* Program;  // the console's own program name
  const char* Caption;
  const char* MessageLabel;
  const char* MessageName;
  const char* RepliesLabel;
  const char* RepliesName;
  const char* SendName;
  const char* SendCaption;
  const char* TerminatedMessage;
  const char* DrivenProgram;
  std::span<const TOptionBox> Boxes;
  int ComBox;
  int FileNameBox;  // the box that enables the file name field; -1 when none does
};
const TConsoleFacts& ConsoleFacts(TConsoleKind kind);

// The rules of the kind in their order: enabled states, disabled boxes cleared, the message
// and the send button.
void ApplyOptionRules(TConsoleKind kind, TConsoleOptions& options);

// The text one option adds to the message ("" when it adds nothing now). A typed file name
// goes in without its control characters (OutsideText), which would frame or split it.
QString Command(TConsoleKind kind, const TConsoleOptions& options, int box);
