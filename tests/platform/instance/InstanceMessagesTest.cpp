// The messages between editor instances: requests survive the trip, anything malformed is
// refused with its reason (an oversize one before its body arrives), and versions and
// displays name the socket.

#include "instance/InstanceMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Packed form of 2.5.3, one nibble per component from the top, as the packing test below shows.
constexpr std::uint32_t kVersion = 0x25300000;

// Builds a request header by hand: four magic bytes, version and flags as big-endian 32-bit
// values, then token and path lengths as big-endian 16-bit values, 16 bytes in all. For example, a
// path length of 6 adds 0x00 0x06; callers append the token and path after it.
std::string Header(std::uint32_t version, std::uint32_t flags, std::size_t token,
                   std::size_t path, const char* magic = "ZKIR") {
  std::string bytes(magic);
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(version >> shift);
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(flags >> shift);
  bytes += static_cast<char>(token >> 8);
  bytes += static_cast<char>(token);
  bytes += static_cast<char>(path >> 8);
  bytes += static_cast<char>(path);
  return bytes;
}

TEST(InstanceMessages, RequestsComeBackAsTheyWereSent) {
  const TInstanceRequest requests[] = {
      {0, "", ""},                                       // only raise the window
      {kRequestReadOnly, "", "/home/u/prog.tm2"},
      {0, "kwin-4711_TIME123", "/tmp/caf\xe9 \xff.tma"},  // bytes that are not UTF-8
      {0, std::string(kMaxTokenBytes, 't'), "/" + std::string(kMaxPathBytes - 1, 'p')},
  };
  for (const TInstanceRequest& request : requests) {
    const std::optional<std::string> bytes = EncodeRequest(request, kVersion);
    ASSERT_TRUE(bytes.has_value()) << request.Path;
    const TDecodedRequest decoded = DecodeRequest(*bytes, kVersion);
    ASSERT_EQ(decoded.Status, TMessageStatus::Complete) << request.Path;
    EXPECT_EQ(decoded.Request.Flags, request.Flags);
    EXPECT_EQ(decoded.Request.ActivationToken, request.ActivationToken);
    EXPECT_EQ(decoded.Request.Path, request.Path);
    // Every prefix taken in steps of 7, from empty up to short of the whole, must read as
    // Incomplete rather than as an error, so a reader can wait for more bytes.
    for (std::size_t cut = 0; cut < bytes->size(); cut += 7)
      EXPECT_EQ(DecodeRequest(bytes->substr(0, cut), kVersion).Status,
                TMessageStatus::Incomplete)
          << "cut at " << cut;
  }
}

TEST(InstanceMessages, MalformedRequestsAreRefusedWithTheirReason) {
  const std::string good = *EncodeRequest({0, "", "/a.tm2"}, kVersion);
  // Each case's declared lengths match what follows it, for example 3 token bytes for 'a b' and 9
  // path bytes for '/Tokenize', so only the named fault decides the status.
  const struct {
    const char* What;
    std::string Bytes;
    TMessageStatus Status;
  } cases[] = {
      {"other magic", Header(kVersion, 0, 0, 6, "ZKIX") + "/a.tm2", TMessageStatus::WrongMagic},
      {"garbage, judged on its first byte", "GET /", TMessageStatus::WrongMagic},
      {"other version", Header(0x25200000, 0, 0, 6) + "/a.tm2", TMessageStatus::WrongVersion},
      {"unknown flag", Header(kVersion, 0x2, 0, 6) + "/a.tm2", TMessageStatus::UnknownFlags},
      {"path over the cap, header only", Header(kVersion, 0, 0, kMaxPathBytes + 1),
       TMessageStatus::Oversize},
      {"token over the cap, header only", Header(kVersion, 0, kMaxTokenBytes + 1, 6),
       TMessageStatus::Oversize},
      {"relative path", Header(kVersion, 0, 0, 6) + "a.tm2/", TMessageStatus::BadPath},
      {"a switch is no path", Header(kVersion, 0, 0, 9) + "/Tokenize", TMessageStatus::Complete},
      {"NUL in the path", Header(kVersion, 0, 0, 6) + std::string("/a\0.tm", 6),
       TMessageStatus::BadPath},
      {"blank in the token", Header(kVersion, 0, 3, 6) + "a b/a.tm2", TMessageStatus::BadToken},
      {"newline in the token", Header(kVersion, 0, 2, 6) + "a\n/a.tm2",
       TMessageStatus::BadToken},
      {"a byte too many", good + "x", TMessageStatus::TrailingBytes},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeRequest(c.Bytes, kVersion).Status, c.Status) << c.What;
}

// These are a relative path, a path one byte over kMaxPathBytes once its slash is counted, a blank
// in the token and a flag outside the known set; for each, EncodeRequest returns no bytes.
TEST(InstanceMessages, WhatCannotBeFramedIsNotSent) {
  EXPECT_FALSE(EncodeRequest({0, "", "prog.tm2"}, kVersion));
  EXPECT_FALSE(EncodeRequest({0, "", "/" + std::string(kMaxPathBytes, 'p')}, kVersion));
  EXPECT_FALSE(EncodeRequest({0, "bad token", "/a.tm2"}, kVersion));
  EXPECT_FALSE(EncodeRequest({0x80, "", "/a.tm2"}, kVersion));
}

TEST(InstanceMessages, GreetingNamesTheVersion) {
  const std::string greeting = EncodeGreeting(kVersion);
  EXPECT_EQ(greeting.size(), kGreetingBytes);
  EXPECT_EQ(DecodeGreeting(greeting, kVersion), TMessageStatus::Complete);
  EXPECT_EQ(DecodeGreeting(greeting.substr(0, 5), kVersion), TMessageStatus::Incomplete);
  EXPECT_EQ(DecodeGreeting(greeting, 0x25200000), TMessageStatus::WrongVersion);
  EXPECT_EQ(DecodeGreeting("HTTP/1.1", kVersion), TMessageStatus::WrongMagic);
  EXPECT_EQ(DecodeGreeting(greeting + "x", kVersion), TMessageStatus::TrailingBytes);
}

// Missing components stay 0, a suffix such as -beta7 is dropped, anything past eight nibbles is
// ignored, and both '' and 'v2.5' give 0. '10.1' gives 0x10100000, the same nibbles as the digits
// 1, 0, 1 in turn.
TEST(InstanceMessages, VersionsPackIntoNibblesFromTheTop) {
  const struct {
    const char* Text;
    std::uint32_t Packed;
  } cases[] = {
      {"2.5.3", 0x25300000},    {"2.5", 0x25000000},       {"10.1", 0x10100000},
      {"2.5.3-beta7", 0x25300000}, {"1.2.3.4.5.6.7.8.9", 0x12345678}, {"", 0},
      {"v2.5", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PackVersion(c.Text), c.Packed) << c.Text;
}

// xcb takes the X11 display, so ':0.0' gives x11-0 and 'localhost:10.0' gives x11-localhost-10.
// Wayland platforms take the Wayland display, defaulting to wayland-0, with '/' and blanks turned
// into '_'. Any other platform gives its own name.
TEST(InstanceMessages, ServerNamesFollowVersionAndDisplay) {
  const struct {
    const char* Platform;
    const char* X11;
    const char* Wayland;
    const char* Key;
  } cases[] = {
      {"xcb", ":0", "", "x11-0"},
      {"xcb", ":0.0", "wayland-0", "x11-0"},
      {"xcb", "localhost:10.0", "", "x11-localhost-10"},
      {"wayland", ":0", "wayland-1", "wayland-1"},
      {"wayland-egl", "", "", "wayland-0"},
      {"wayland", "", "/run/user/1000/wl 2", "_run_user_1000_wl_2"},
      {"offscreen", "", "", "offscreen"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DisplayKey(c.Platform, c.X11, c.Wayland), c.Key) << c.Platform << c.X11;
  // The server name joins the product, version and display key, so two versions on one display get
  // different socket names.
  EXPECT_EQ(ServerName("2.5.3", "x11-0"), "zirko-editor-2.5.3-x11-0");
  EXPECT_NE(ServerName("2.5.3", "x11-0"), ServerName("2.5.2", "x11-0"));
}

}  // namespace
