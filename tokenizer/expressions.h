#pragma once
// The expression compiler: postfix items in the expression buffers, and the condition
// evaluator of conditional compilation.

namespace zirko {

struct TExpressionState {
};

}  // namespace zirko
