#pragma once
// What editor instances of one product version say to each other over a local socket: the
// running instance greets each caller, a later start sends one request (the file it hands
// over, or none to raise the window) and gets a one-byte reply. Numbers are big-endian.
//
//   greeting  "ZKIG", version (4)
//   request   "ZKIR", version (4), flags (4), token length (2), path length (2),
//             token (printable ASCII), path (the file system's bytes; absolute, or empty)
//   reply     kReplyAccepted, kReplyRefused, or kReplyClosing (the running instance is
//             closing: the start opens its own window)
//
// The version is the packed product version (PackVersion), so only equal versions pair up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The waits of a start that finds a running instance.
inline constexpr int kStartGateWaitMs = 10000;  // for the running instance's start to complete
inline constexpr int kConnectWaitMs = 2500;     // for the connection to the running instance
inline constexpr int kAnswerWaitMs = 2500;      // for its greeting
inline constexpr int kHandOverWaitMs = 10000;   // for the request to be taken
inline constexpr int kReplyWaitMs = 10000;      // for the reply; also how long the running
                                                // instance waits for a caller's request

inline constexpr std::size_t kGreetingBytes = 8;
inline constexpr std::size_t kRequestHeaderBytes = 16;
inline constexpr std::size_t kMaxTokenBytes = 1024;
inline constexpr std::size_t kMaxPathBytes = 4096;  // the system's longest path
inline constexpr std::size_t kMaxRequestBytes =
    kRequestHeaderBytes + kMaxTokenBytes + kMaxPathBytes;

inline constexpr char kReplyAccepted = 1;
inline constexpr char kReplyRefused = 0;
inline constexpr char kReplyClosing = 2;

// Request flags.
inline constexpr std::uint32_t kRequestReadOnly = 0x1;
inline constexpr std::uint32_t kKnownRequestFlags = kRequestReadOnly;

struct TInstanceRequest {
  std::uint32_t Flags = 0;
  std::string ActivationToken;  // lets the running instance take the focus; may be empty
  std::string Path;             // the file to open; empty: only raise the window
};

enum class TMessageStatus {
  Complete,
  Incomplete,  // more bytes may make it whole
  WrongMagic,
  WrongVersion,
  UnknownFlags,
  Oversize,
  BadToken,
  BadPath,  // relative, or holding a NUL
  TrailingBytes,
};

struct TDecodedRequest {
  TMessageStatus Status = TMessageStatus::Incomplete;
  TInstanceRequest Request;  // valid when Complete
};

// "2.5.3" gives 0x25300000: the digits from the start, while digits and dots follow, as
// nibbles from the top; at most eight.
std::uint32_t PackVersion(std::string_view productVersion);

// What tells one display's editors from another's: "x11-0" for DISPLAY ":0.0",
// "x11-host-10" for "host:10", the Wayland socket's name on Wayland, the platform's name
// otherwise. Characters a file name cannot hold become "_".
std::string DisplayKey(std::string_view platform, std::string_view x11Display,
                       std::string_view waylandDisplay);
// "zirko-editor-2.5.3-x11-0".
std::string ServerName(std::string_view productVersion, std::string_view displayKey);

std::string EncodeGreeting(std::uint32_t version);
TMessageStatus DecodeGreeting(std::string_view bytes, std::uint32_t version);

// Empty when the request cannot be framed (a relative or over-long path, a bad token).
std::optional<std::string> EncodeRequest(const TInstanceRequest& request,
                                         std::uint32_t version);
// Checks the header as soon as its bytes are there, so an oversize request is refused
// before its body arrives.
TDecodedRequest DecodeRequest(std::string_view bytes, std::uint32_t version);
