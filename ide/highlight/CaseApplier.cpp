/*
 * Applies queued case changes to a view, skipping each change that no longer fits its line or that
 * waits, and groups the changes made into one undo action.
 */
#include "CaseApplier.h"

#include "ScintillaText.h"

#include <Qsci/qsciscintilla.h>

int ApplyCaseChanges(QsciScintilla& view, const std::vector<TCaseChange>& changes,
                     const std::function<bool(const TCaseChange&)>& waits) {
  if (view.isReadOnly()) return 0;
  int made = 0;
  for (const TCaseChange& change : changes) {
    if (change.Line >= scintilla::LineCount(view) ||
        !ChangeStillFits(change, scintilla::LineText(view, change.Line)) || waits(change))
      continue;
    // The undo action opens only at the first change made, so no empty action is left when every
    // change is skipped.
    if (made++ == 0) view.beginUndoAction();
    const int start = scintilla::LineStart(view, change.Line) + change.Start;
    const long length = static_cast<long>(change.Word.size());
    scintilla::Send(view, QsciScintillaBase::SCI_SETTARGETRANGE, start, start + length);
    view.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, length, change.Word.c_str());
  }
  if (made > 0) view.endUndoAction();
  return made;
}
