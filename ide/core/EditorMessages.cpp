/*
 * Holds the numbered message texts in one fixed table, indexed by each TEditorMessage's position.
 * The entries must stay in the enum's order, because the lookup uses only that position. The
 * table's size comes from kEditorMessageCount. A list shorter than that leaves the trailing
 * entries null, and a longer one does not compile.
 */
#include "EditorMessages.h"

#include <array>

namespace {

// In TEditorMessage order; texts verbatim, double spaces and trailing blanks included.
constexpr std::array<const char*, kEditorMessageCount> kEditorMessages = {
    "101-PROGRAM=%1:%2 START=%3:%4(%5) LENGTH=%6 STATUS=%7",
    "202-Expected \"}\".  Can not specify project files outside of project program 0.  ",
    "213-Program 0, \"%1\", must not appear in the project list.",
    "214-Program \"%1\" not found.",
    "215-Cannot compile.  Source size exceeds 64K bytes.",
    "216-\"%1\" is not a valid com port on this computer.",
    "217-Zirko mode undetermined.  Please enter $ZIRKO directive.",
    "302-No BASIC Zirkos found.",
    "303-No %1 found.",
    "306-Duplicate devices found.  Select COM port of desired unit.",
    "351-User cancelled device selection.",
    "353-One or more BASIC Zirkos found.",
    "401-File(s) Tokenized Successfully.",
    "501-Duplicate devices found.",
    "502-User selected device on %1.",
    "551-PROGRAM=%1:%2 STATUS=Tokenize Successful",
    "554-The ZIRKO directive in line %1 has been modified to indicate that this is now a %2 "
    "program.",
    "555-A ZIRKO directive has been inserted at line 1 to indicate that this is now a %1 "
    "program.",
    "556-The PORT directive in line %1 has been modified to force this code to download only "
    "on %2.",
    "557-A PORT directive has been inserted at line %1 to force this code to download only on "
    "%2.",
    "558-The TBASIC directive in line %1 has been modified to compile this code using TBASIC "
    "Language version %2. ",
    "559-A TBASIC directive has been inserted at line %1 to compile this code using TBASIC "
    "Language version %2. ",
};

}  // namespace

// Casts the enumerator to its underlying int and reads that entry, so the value must be one of the
// 22 enumerators. For example, ModuleSelected is index 14 and yields "502-User selected device on
// %1." with %1 still unfilled; EditorMessage puts the arguments in.
const char* EditorMessageText(TEditorMessage message) {
  return kEditorMessages[static_cast<int>(message)];
}
