#pragma once
// The I/O item lists of DEBUG, DEBUGIN and the serial, LCD, I2C and one-wire instructions.

#include <cstdint>

namespace zirko {

struct TTokenizerContext;

// Which list an instruction reads after its command.
enum class TItemList : std::uint8_t { None, Input, Output };

// How a list is delimited: in brackets (`[`, then `,` or `]` after every item) or up to the
// line end (DEBUG, DEBUGIN).
enum class TListForm : std::uint8_t { Brackets, Line };

// Output items: values, `?` values, formatters, ASC, STR and REP. Input items: variables,
// formatted variables, STR, SPSTR, SKIP, WAITSTR and WAIT. Each item is followed by its
// separator bit: 1 before another item, 0 at the end of the list.
void CompileItemList(TTokenizerContext& ctx, TItemList list, TListForm form);

}  // namespace zirko
