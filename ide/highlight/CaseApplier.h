#pragma once
// Making queued case changes in a view's document.

#include "CaseChanges.h"

#include <functional>
#include <vector>

class QsciScintilla;

// Makes each change that still fits its line and does not wait (the caret stands in the
// word) as one undo action. A read-only view changes nothing. Returns the changes made.
int ApplyCaseChanges(QsciScintilla& view, const std::vector<TCaseChange>& changes,
                     const std::function<bool(const TCaseChange&)>& waits);
