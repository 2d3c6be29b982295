#pragma once
// zirko-tokenize --object-code: compiling a whole project takes the editor's core, which lives
// above the tokenizer, so that mode is the program zirko-objcode beside us.

namespace zirko::cli {

bool AsksForObjectCode(int argc, char** argv);
// Replaces this process with zirko-objcode and the same arguments; returns the exit status
// of a failure (2) when it cannot.
int HandOverObjectCode(char** argv);

}  // namespace zirko::cli
