/*
 * Checks that LenientNumber skips to the first minus sign or digit, reads an optional minus with
 * the digits after it, gives 0 when no digit follows directly (so "--5" and "- 5" are 0), clamps
 * to the int32 range, and treats QString and string_view alike.
 */
#include "report/LenientNumber.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(LenientNumberTest, ReadsTheLeadingInteger) {
  const struct {
    const char* text;
    std::int32_t number;
  } cases[] = {
      {"COM3", 3},       {"", 0},           {"abc", 0},        {"-5x", -5},
      {"x-7", -7},       {"--5", 0},        {"- 5", 0},        {"12-3", 12},
      {"  0042,", 42},   {"COM 12", 12},    {"-0012", -12},    {"2147483647", INT32_MAX},
      {"99999999999999", INT32_MAX},        {"-2147483648", INT32_MIN},
      {"-99999999999999", INT32_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LenientNumber(QString(c.text)), c.number) << c.text;
    EXPECT_EQ(LenientNumber(std::string_view(c.text)), c.number) << c.text;
  }
}

}  // namespace
