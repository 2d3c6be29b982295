// What a launch's startup id says on X11: the launch time it carries, and the "remove"
// message in the pieces client messages carry. Its trip to the window manager is in the
// window's end-to-end test.

#include "x11/LaunchActivation.h"

#include <gtest/gtest.h>

namespace {

TEST(LaunchActivation, TheLaunchTimeEndsTheId) {
  const struct {
    const char* Id;
    std::optional<std::uint32_t> Time;
  } cases[] = {
      {"files-1234-host-Zirkow-3_TIME987654", 987654u},
      {"a_TIME1_TIME42", 42u},
      {"x_TIME4294967295", 4294967295u},
      {"x_TIME4294967296", std::nullopt},  // wider than an X server time
      {"x_TIME", std::nullopt},
      {"x_TIME12abc", std::nullopt},
      {"x_TIME-5", std::nullopt},
      {"kwin-token-without-time", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LaunchTime(c.Id), c.Time) << c.Id;
}

TEST(LaunchActivation, TheRemoveMessageGoesInTwentyBytePiecesWithItsNul) {
  EXPECT_EQ(RemoveMessage("id_TIME5"), "remove: ID=id_TIME5");
  EXPECT_EQ(RemoveMessage(R"(a b"c\d)"), R"(remove: ID=a\ b\"c\\d)");

  const struct {
    std::string Message;
    std::size_t Pieces;
  } cases[] = {{"", 1}, {std::string(19, 'm'), 1}, {std::string(20, 'm'), 2},
               {std::string(45, 'm'), 3}};
  for (const auto& c : cases) {
    const std::vector<std::string> pieces = MessagePieces(c.Message);
    ASSERT_EQ(pieces.size(), c.Pieces) << c.Message.size();
    std::string joined;
    for (const std::string& piece : pieces) {
      EXPECT_EQ(piece.size(), 20u);
      joined += piece;
    }
    EXPECT_EQ(joined.substr(0, c.Message.size() + 1), c.Message + '\0');
    EXPECT_EQ(joined.find_first_not_of('\0', c.Message.size()), std::string::npos);
  }
}

}  // namespace
