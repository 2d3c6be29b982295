/*
 * Reads the first integer in a text, sharing one template between byte and UTF-16 views.
 */
#include "LenientNumber.h"

#include <algorithm>
#include <limits>

namespace {

template <typename TText>
std::int32_t ReadLenientNumber(const TText& text) {
  const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  const std::size_t size = static_cast<std::size_t>(text.size());
  std::size_t i = 0;
  while (i < size && !digit(i) && text[i] != '-') ++i;
  const bool negative = i < size && text[i] == '-';
  if (negative) ++i;
  // A lone "-" or a text without digits gives 0, and so does "a-b3", since the minus must be
  // followed directly by a digit.
  if (i >= size || !digit(i)) return 0;
  std::int64_t magnitude = 0;
  // The magnitude saturates at 2^31, so long runs of digits cannot overflow; a negative number can
  // reach INT32_MIN, while a positive one stops at INT32_MAX.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; i < size && digit(i); ++i)
    magnitude = std::min(kLimit, magnitude * 10 + (static_cast<std::int64_t>(text[i]) - '0'));
  const std::int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t LenientNumber(QStringView text) {
  return ReadLenientNumber(std::u16string_view(text.utf16(), text.size()));
}

std::int32_t LenientNumber(std::string_view text) { return ReadLenientNumber(text); }
