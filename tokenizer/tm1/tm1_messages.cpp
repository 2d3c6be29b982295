/*
 * Maps each TTM1Message to its numbered text and reports a failure by filling the record's error
 * fields and then throwing ETM1Error. The text array is indexed by the enum's underlying value, so
 * its entries must stay in exactly the same order as the enumerators.
 */
#include "tm1_messages.h"

#include <array>

#include "tm1.h"
#include "tm1_token.h"

namespace zirko::tm1 {
namespace {

// The size comes from Count, so an entry left out would not fail to compile; the trailing slot
// would just hold a null pointer.
constexpr std::array<const char*, static_cast<int>(TTM1Message::Count)> kMessages = {
    "102-Expected terminating \"",
    "103-Unrecognized character",
    "104-Expected hex digit",
    "105-Expected binary digit",
    "106-Symbol exceeds 32 characters",
    "109-Constant exceeds 16 bits",
    "110-Undefined symbol",
    "112-Expected a constant",
    "119-Expected '('",
    "123-Symbol is already defined",
    "124-Data occupies same location as program",
    "127-EEPROM full",
    "128-Symbol table full",
    "129-Expected ':' or end-of-line",
    "130-Expected ',', end-of-line, or ':'",
    "132-'NEXT' must be preceded by 'FOR'",
    "133-Expected ','",
    "135-Expected a variable",
    "148-Expected a label",
    "149-Expected a label, variable, or instruction",
    "150-Expected '='",
    "152-Expected 'TO'",
    "174-Label is missing ':'",
    "233-Incorrect variable after 'NEXT'",
    "234-Expected a constant or variable",
    "235-Expected '(', '#' or a variable",
    "236-DEBUG buffer full",
    "237-Limit of 16 GOSUBs was exceeded",
    "238-Expected 'AND', 'OR', or 'THEN'",
    "239-Expected ',' or ')'",
    "240-Illegal text character",
    "241-Symbol name invalid or already defined",
    "242-Limit of 8 nested FOR-NEXT loops was exceeded",
    "243-Expected a variable, text, or DEBUG command",
    "244-Expected an operator, end-of-line, or ':'",
    "245-Expected an operator",
};

}  // namespace

const char* MessageText(TTM1Message message) {
  return kMessages[static_cast<int>(message)];
}

void Fail(TTM1Record& record, TTM1Message message, const TToken& token) {
  record.ErrorText = MessageText(message);
  record.ErrorStart = token.Start;
  // Start and End are both inclusive offsets, so a one-character token at offset 5 gives length 5
  // - 5 + 1 = 1.
  record.ErrorLength = token.End - token.Start + 1;
  throw ETM1Error{};
}

}  // namespace zirko::tm1
