#pragma once
// The source scanner: turns the record's Source into the element list.

namespace zirko {

struct TTokenizerContext;

// Source character that marks every line end once the directive scan has run.
inline constexpr unsigned char kLineEndChar = 3;

// Directive mode (fullMode false) first rewrites control characters to line ends and
// scans only comment directives; full mode scans the whole program. Both start with an
// empty list and raise the scanner's messages with the span of the element being scanned.
void ScanSource(TTokenizerContext& ctx, bool fullMode);

}  // namespace zirko
