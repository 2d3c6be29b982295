#pragma once
// The passes of the second-generation compiler that follow the scan.

namespace zirko {

struct TTokenizerContext;

// Declarations, GOSUB counting, statements, fix-ups and packets, on a scanned element list
// whose conditional compilation is done; raises the first message.
void CompileScannedProgram(TTokenizerContext& ctx);

}  // namespace zirko
