#pragma once
// The guard around the tokenizer's two entry operations.

#include <functional>

#include "tokenizer.h"

namespace zirko {

// Runs an entry operation's body and sets the record's Succeeded. The tokenizer's own errors
// leave their message and span in the record; std::bad_alloc gives 247. Any other exception
// is a defect: builds with ZIRKO_ABORT_ON_DEFECT (sanitizer and fuzz builds) terminate, the
// others fail the operation with 246.
bool RunGuarded(TTokenizeRecord& record, const std::function<void()>& body);

}  // namespace zirko
