/*
 * Holds the per-kind tables of option boxes and window texts, and the rules that turn ticked boxes
 * into enabled states, cleared boxes and the command message. ApplyOptionRules runs the steps in a
 * fixed order. First the kind's enable rules compute Enabled from Ticked. Then ClearDisabledBoxes
 * unticks whatever became disabled and sets the COM number and file name fields. Finally the
 * message is built from the remaining ticks, and the send state and send problem are derived from
 * it. Command gives one box's share of the message, and the message order tables decide how those
 * shares are joined, which is not the box index order.
 */
#include "ConsoleOptions.h"

#include "report/OutsideText.h"

#include <QRegularExpression>

namespace {

// Indexed by TEditorBox, so the entries must stay in that enum's order; the caption is the word a
// ticked box sends.
constexpr TOptionBox kEditorBoxes[kEditorBoxCount] = {
    {"Com", "/COM"},         {"Download", "/Download"}, {"Updates", "/Updates"},
    {"NoPrompts", "/NoPrompts"}, {"Tokenize", "/Tokenize"}, {"Identify", "/Identify"},
    {"NoDebug", "/NoDebug"},
};
// Indexed by TLoaderBox; the object file caption is never sent, because Command sends the typed
// file name for the FileNameBox instead.
constexpr TOptionBox kLoaderBoxes[kLoaderBoxCount] = {
    {"Com", "/COM"},         {"NoInfo", "/NoInfo"},   {"NoPrompts", "/NoPrompts"},
    {"Updates", "/Updates"}, {"GetInfo", "/GetInfo"}, {"ObjectFile", "object_file"},
};

// FileNameBox is -1 here, so ClearDisabledBoxes leaves the editor's file name field as
// EnableEditorBoxes set it.
const TConsoleFacts kEditorFacts = {
    "EditorConsole", "Editor Console", "Message To Editor:", "MessageToEditor",
    "Messages From Editor:", "MessagesFromEditor", "SendToEditorButton", "&Send Message To Editor",
    "Zirko Editor terminated!", "Zirkow", kEditorBoxes, kEditorCom, -1,
};
// The object file box is the loader's FileNameBox, so its tick both enables the file name field
// and puts the name into the message.
const TConsoleFacts kLoaderFacts = {
    "LoaderConsole", "Loader Console", "Message To Loader:", "MessageToLoader",
    "Messages From Loader:", "MessagesFromLoader", "SendToLoaderButton", "&Send Message To Loader",
    "ZirkoLoader terminated!", "ZirkoLoader", kLoaderBoxes, kLoaderCom, kLoaderObjectFile,
};

// The options of the message in their order.
constexpr int kEditorMessageOrder[] = {kEditorCom,     kEditorIdentify,  kEditorDownload,
                                       kEditorUpdates, kEditorNoDebug,   kEditorNoPrompts,
                                       kEditorTokenize};
// Example, editor with Com, Download and Updates ticked, COM number 3 and file name a.txt: " /COM3
// /Download /Updates a.txt".
constexpr int kLoaderMessageOrder[] = {kLoaderCom,     kLoaderNoInfo,  kLoaderNoPrompts,
                                       kLoaderUpdates, kLoaderGetInfo, kLoaderObjectFile};

// Download, Identify and Tokenize exclude each other: ticking one disables the other two. Com and
// NoPrompts need Download or Identify, while Updates and NoDebug need Download. The rules read
// Ticked only, so a box disabled here that is still ticked is unticked afterwards by
// ClearDisabledBoxes.
void EnableEditorBoxes(TConsoleOptions& options) {
  const auto& ticked = options.Ticked;
  auto& enabled = options.Enabled;
  enabled[kEditorCom] = ticked[kEditorDownload] || ticked[kEditorIdentify];
  enabled[kEditorDownload] = !ticked[kEditorIdentify] && !ticked[kEditorTokenize];
  enabled[kEditorIdentify] = !ticked[kEditorDownload] && !ticked[kEditorTokenize];
  enabled[kEditorTokenize] = !ticked[kEditorDownload] && !ticked[kEditorIdentify];
  enabled[kEditorUpdates] = ticked[kEditorDownload];
  enabled[kEditorNoDebug] = ticked[kEditorDownload];
  enabled[kEditorNoPrompts] = ticked[kEditorDownload] || ticked[kEditorIdentify];
  options.FileNameEnabled = ticked[kEditorDownload] || ticked[kEditorTokenize];
}

// NoInfo, NoPrompts and GetInfo exclude each other, GetInfo also disables Com, Updates needs
// NoPrompts, and the object file box is always enabled.
void EnableLoaderBoxes(TConsoleOptions& options) {
  const auto& ticked = options.Ticked;
  auto& enabled = options.Enabled;
  enabled[kLoaderCom] = !ticked[kLoaderGetInfo];
  enabled[kLoaderNoInfo] = !ticked[kLoaderNoPrompts] && !ticked[kLoaderGetInfo];
  enabled[kLoaderNoPrompts] = !ticked[kLoaderNoInfo] && !ticked[kLoaderGetInfo];
  enabled[kLoaderUpdates] = ticked[kLoaderNoPrompts];
  enabled[kLoaderGetInfo] = !ticked[kLoaderNoInfo] && !ticked[kLoaderNoPrompts];
  enabled[kLoaderObjectFile] = true;
}

// Runs once, after the enable rules; the enabled states are not recomputed from the cleared ticks.
void ClearDisabledBoxes(TConsoleKind kind, TConsoleOptions& options) {
  const TConsoleFacts& facts = ConsoleFacts(kind);
  for (int box = 0; box < static_cast<int>(facts.Boxes.size()); ++box)
    if (!options.Enabled[box]) options.Ticked[box] = false;
  // The COM number field follows the Com tick after clearing, not the box's enabled state.
  options.ComNumberEnabled = options.Ticked[facts.ComBox];
  if (facts.FileNameBox >= 0) options.FileNameEnabled = options.Ticked[facts.FileNameBox];
}

// The file name field's text is part of the message.
bool FileNameSent(TConsoleKind kind, const TConsoleOptions& options) {
  // The editor sends its file name whenever Identify is unticked, even while the field is
  // disabled, as BuildMessage does.
  if (kind == TConsoleKind::Editor) return !options.Ticked[kEditorIdentify];
  const int box = ConsoleFacts(kind).FileNameBox;
  return box >= 0 && options.Ticked[box];
}

// Returns empty when the message may go as it is. Only a file name that is actually sent and
// contains whitespace is refused. The placeholder itself contains blanks, so it gets its own
// shorter text, while any other such name gets the explanation that names the kind's driven
// program.
QString SendProblem(TConsoleKind kind, const TConsoleOptions& options) {
  const QString& name = options.FileName;
  // An empty file name has no whitespace and so passes.
  if (!FileNameSent(kind, options) || !name.contains(QRegularExpression("\\s"))) return {};
  if (name == QLatin1String(kFileNamePlaceholder))
    return QStringLiteral("Type the file's name in place of \"%1\" first.").arg(name);
  return QStringLiteral(
             "The file name \"%1\" has blanks in it. %2 reads a command as words separated by "
             "blanks, so the name would arrive in pieces. Use a file whose name and folders "
             "have no blanks (rename it, or copy it to such a folder).")
      .arg(name, QString::fromLatin1(ConsoleFacts(kind).DrivenProgram));
}

// The loader's file name reaches the message only through Command for its object file box.
QString BuildMessage(TConsoleKind kind, const TConsoleOptions& options) {
  QString message;
  if (kind == TConsoleKind::Editor) {
    for (const int box : kEditorMessageOrder) message += Command(kind, options, box);
    // The file name goes along, even from a disabled field, unless identifying.
    if (!options.Ticked[kEditorIdentify])
      message += QLatin1Char(' ') + OutsideText(options.FileName);
  } else {
    for (const int box : kLoaderMessageOrder) message += Command(kind, options, box);
  }
  return message;
}

}  // namespace

// Every kind other than Editor gets the loader facts.
const TConsoleFacts& ConsoleFacts(TConsoleKind kind) {
  return kind == TConsoleKind::Editor ? kEditorFacts : kLoaderFacts;
}

// The order matters: clearing must follow enabling, the message must follow clearing so that
// disabled boxes add nothing, and SendProblem reads the cleared ticks.
void ApplyOptionRules(TConsoleKind kind, TConsoleOptions& options) {
  if (kind == TConsoleKind::Editor)
    EnableEditorBoxes(options);
  else
    EnableLoaderBoxes(options);
  ClearDisabledBoxes(kind, options);
  options.Message = BuildMessage(kind, options);
  // A message of blanks only would end the driven program without a reply.
  options.SendEnabled = !options.Message.trimmed().isEmpty();
  options.SendProblem = SendProblem(kind, options);
}

// Each non-empty result starts with one blank so the pieces join into words. The Com box sends
// "/COM" with the number joined to it, so ComNumber 12 gives " /COM12".
QString Command(TConsoleKind kind, const TConsoleOptions& options, int box) {
  const TConsoleFacts& facts = ConsoleFacts(kind);
  // The bound is the kind's own table, since Ticked has kMaxOptionBoxes entries for both kinds;
  // the loader's index 6, for instance, adds nothing.
  if (box < 0 || box >= static_cast<int>(facts.Boxes.size()) || !options.Ticked[box]) return {};
  if (box == facts.ComBox)
    return QStringLiteral(" /COM") + QString::number(options.ComNumber);
  if (box == facts.FileNameBox) return QLatin1Char(' ') + OutsideText(options.FileName);
  return QLatin1Char(' ') + QString::fromLatin1(facts.Boxes[box].Caption);
}
