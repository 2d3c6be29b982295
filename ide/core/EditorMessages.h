#pragma once
// The editor's numbered messages, in the order of the command-line catalogue. "%1", "%2", ...
// stand for what the caller puts in, all at once (a file name holding "%2" stays as it is).
// What goes in is outside text (names, ports, numbers): its control characters become "?".

#include "report/OutsideText.h"

#include <QString>

// Index into the message table; the comment gives the number users see.
enum class TEditorMessage : int {
  ProgramFailed,          // 101: program, file, line, second, offset, length, error
  ProjectListOutside,     // 202
  Program0Listed,         // 213: file
  ProgramNotFound,        // 214: file
  SourceTooLarge,         // 215
  PortNotValid,           // 216: port
  ModelUndetermined,      // 217
  NoModuleFound,          // 302
  NoModuleOfModel,        // 303: long model name
  DuplicateModules,       // 306
  SelectionCancelled,     // 351
  ModulesFound,           // 353
  FilesTokenized,         // 401
  DuplicateModulesFound,  // 501
  ModuleSelected,         // 502: port
  ProgramTokenized,       // 551: program, file
  ModelChanged,           // 554: line, long model name (a warning may follow)
  ModelInserted,          // 555: long model name
  PortChanged,            // 556: line, port
  PortInserted,           // 557: line, port
  VersionChanged,         // 558: line, version
  VersionInserted,        // 559: line, version
};
inline constexpr int kEditorMessageCount = 22;

const char* EditorMessageText(TEditorMessage message);

// The message with its arguments (texts) in place.
template <typename... TArguments>
QString EditorMessage(TEditorMessage message, const TArguments&... arguments) {
  return WithOutsideTexts(EditorMessageText(message), arguments...);
}

// The text without its "NNN-" number, as boxes show it.
inline QString WithoutNumber(TEditorMessage message) { return EditorMessage(message).mid(4); }
