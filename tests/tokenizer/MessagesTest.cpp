/*
 * Checks the message table that maps each message code to its text. The first test walks every
 * code from 0 to kMessageCount - 1 and requires its text to start with a three-digit number and a
 * hyphen. That number must equal the entry at the same index in kNumbers, and no two codes may
 * share a text. The second test compares a chosen set of texts character for character, including
 * quotes, backslashes and double spaces.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tokenizer/messages.h"

namespace zirko {
namespace {

// Message numbers by code: a row out of place shifts every message after it.
constexpr int kNumbers[kMessageCount] = {
    101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117,
    118, 119, 120, 121, 122, 201, 203, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132,
    133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149,
    150, 151, 152, 204, 153, 154, 155, 208, 156, 157, 158, 159, 160, 161, 162, 163, 164,
    165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181,
    182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198,
    199, 200, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232,
    246, 247,
};

TEST(Messages, EveryCodeHasItsNumberOnce) {
  std::set<std::string> texts;
  for (int code = 0; code < kMessageCount; ++code) {
    const std::string text = MessageText(static_cast<TMessage>(code));
    SCOPED_TRACE(text);
    // The size check comes before text[3] and substr(0, 3), so a short text fails here instead of
    // being read past its end.
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text[3], '-');
    // The code's position in the table picks its expected number, so a code with a wrong number
    // shows up here by its own text in the trace.
    EXPECT_EQ(std::stoi(text.substr(0, 3)), kNumbers[code]);
    // insert returns false in .second when the same text is already in the set, so two codes that
    // share a text fail here.
    EXPECT_TRUE(texts.insert(text).second);
  }
}

TEST(Messages, TextsAreVerbatim) {
  const struct {
    TMessage Message;
    const char* Text;
  } cases[] = {
      {TMessage::ExpectedTerminatingQuote, "102-Expected terminating \""},
      {TMessage::ExpectedBackslash, "118-Expected '\\'"},
      {TMessage::TooManyProjectFiles,
       "203-Expected '}'.  Can not specify more than 7 additional project files."},
      {TMessage::ExpectedTargetModule,
       "204-Expected a target module: TM1, TM2, TM2A, TM2B, TM2C, or TM2D"},
      {TMessage::UnknownTargetModule, "156-Unknown target module.  $ZIRKO directive not found"},
      {TMessage::InvalidVersion, "187-Invalid TBASIC version number.  Must be 1.0, 2.0 or 2.5"},
      {TMessage::UserMessagePrefix, "199-"},
      {TMessage::InvalidTM1Version,
       "231-Invalid TBASIC version number.  Must be 1.0 for TM1 module"},
      {TMessage::InvalidTm2Version,
       "232-Invalid TBASIC version number.  Must be 2.0 or 2.5 for TM2-type modules."},
  };
  // EXPECT_STREQ compares the characters, not the pointers, so the texts must match exactly, down
  // to the two spaces after each period.
  for (const auto& c : cases) EXPECT_STREQ(MessageText(c.Message), c.Text);
}

}  // namespace
}  // namespace zirko
