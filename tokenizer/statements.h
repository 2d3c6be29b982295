#pragma once
// The statement compiler: labels, assignments and the block structures.

namespace zirko {

struct TStatementState {
};

}  // namespace zirko
