#pragma once
// The directive pass of the project compiler, and how a directive error is reported.

#include "CoreContext.h"
#include "EditorFiles.h"
#include "ProjectCompiler.h"

// The directive pass on a page (program 0's, or a single file's); false when it failed or,
// in pipe mode, reported a bad $PORT.
bool RunDirectivePass(const TCoreContext& core, TEditorFiles& files, TEditorPage* page,
                      const TDirectiveRequest& request);

// Makes the page active with the error selected, writes the "PROGRAM=" line with the
// message's own code in front, and shows the box unless directive boxes are suppressed.
void ReportDirectiveError(const TCoreContext& core, TEditorPage* page, int program,
                          const QString& message, int start, int length);
