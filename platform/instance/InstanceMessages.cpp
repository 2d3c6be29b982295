/*
 * Builds and checks the byte messages that editor instances exchange, and derives the names their
 * socket is found by. Encoding writes fixed big-endian header fields with PutNumber, and decoding
 * reads them back with GetNumber. The checks run in an order that lets a receiver judge a message
 * while it is still arriving: the magic on the bytes present, then length, version, flags and
 * sizes. Incomplete therefore means only that more bytes may help. DisplayKey and ServerName pass
 * every part through FileNameSafe, so the socket name holds no slash or other byte a file name
 * cannot take.
 */
#include "InstanceMessages.h"

#include <algorithm>

namespace {

constexpr std::string_view kGreetingMagic = "ZKIG";
constexpr std::string_view kRequestMagic = "ZKIR";
// Eight nibbles fill the 32 bits of the packed version.
constexpr int kVersionNibbles = 8;

void PutNumber(std::string& out, std::uint32_t value, int bytes) {
  // Highest byte first: 0x25300000 over 4 bytes gives 0x25, 0x30, 0x00, 0x00; over 2 bytes only
  // the low 16 bits are written.
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
    out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t GetNumber(std::string_view bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  // The caller must have checked that at + count bytes are present, since nothing is bounded here.
  for (int i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The magic is judged on the bytes that are there, so garbage is refused at once.
bool MagicSoFar(std::string_view bytes, std::string_view magic) {
  const std::size_t count = std::min(bytes.size(), magic.size());
  // A short or empty buffer that matches so far passes, and the decoder then reports Incomplete
  // rather than WrongMagic.
  return bytes.substr(0, count) == magic.substr(0, count);
}

// Printable ASCII without blanks: it ends up in an environment variable.
bool TokenValid(std::string_view token) {
  return token.size() <= kMaxTokenBytes &&
         std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

bool PathValid(std::string_view path) {
  // An empty path means no file; any other path must be absolute and free of NUL.
  return path.empty() || (path.front() == '/' && path.find('\0') == std::string_view::npos);
}

std::string FileNameSafe(std::string_view text) {
  std::string safe(text);
  for (char& c : safe) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    // A slash becomes '_' too, so a version or display string cannot add a folder level; each byte
    // of a multibyte character becomes its own '_'.
    if (!kept) c = '_';
  }
  return safe;
}

// ":0.0" gives "0", "host:10" gives "host-10".
std::string X11Key(std::string_view display) {
  const std::size_t colon = display.rfind(':');
  // A string without a colon is kept whole.
  if (colon == std::string_view::npos) return std::string(display);
  std::string_view number = display.substr(colon + 1);
  // The screen number after the dot is dropped, so all screens of one display share one key.
  number = number.substr(0, number.find('.'));
  const std::string_view host = display.substr(0, colon);
  return host.empty() ? std::string(number) : std::string(host) + "-" + std::string(number);
}

}  // namespace

std::uint32_t PackVersion(std::string_view productVersion) {
  std::uint32_t packed = 0;
  int nibbles = 0;
  for (const char c : productVersion) {
    if (c == '.') continue;
    // A non-digit ends the number, so "2.5.3-beta" packs like "2.5.3"; a ninth digit stops it as
    // well.
    if (c < '0' || c > '9' || nibbles == kVersionNibbles) break;
    packed = (packed << 4) | static_cast<std::uint32_t>(c - '0');
    ++nibbles;
  }
  // For "2.5.3", packed is 0x253 after three nibbles; shifting by 4 * (8 - 3) = 20 bits gives
  // 0x25300000. A string without leading digits gives 0.
  return nibbles == 0 ? 0 : packed << (4 * (kVersionNibbles - nibbles));
}

std::string DisplayKey(std::string_view platform, std::string_view x11Display,
                       std::string_view waylandDisplay) {
  std::string key;
  if (platform == "xcb")
    key = "x11-" + X11Key(x11Display);
  else if (platform.substr(0, 7) == "wayland")
    key = waylandDisplay.empty() ? "wayland-0" : std::string(waylandDisplay);
  else
    key = platform;
  return FileNameSafe(key);
}

std::string ServerName(std::string_view productVersion, std::string_view displayKey) {
  return "zirko-editor-" + FileNameSafe(productVersion) + "-" + FileNameSafe(displayKey);
}

std::string EncodeGreeting(std::uint32_t version) {
  std::string bytes(kGreetingMagic);
  PutNumber(bytes, version, 4);
  return bytes;
}

TMessageStatus DecodeGreeting(std::string_view bytes, std::uint32_t version) {
  if (!MagicSoFar(bytes, kGreetingMagic)) return TMessageStatus::WrongMagic;
  if (bytes.size() < kGreetingBytes) return TMessageStatus::Incomplete;
  if (bytes.size() > kGreetingBytes) return TMessageStatus::TrailingBytes;
  if (GetNumber(bytes, 4, 4) != version) return TMessageStatus::WrongVersion;
  return TMessageStatus::Complete;
}

std::optional<std::string> EncodeRequest(const TInstanceRequest& request,
                                         std::uint32_t version) {
  // Checked before framing because the 2-byte length fields carry sizes only up to the limits the
  // decoder enforces.
  if (!TokenValid(request.ActivationToken) || !PathValid(request.Path) ||
      request.Path.size() > kMaxPathBytes || (request.Flags & ~kKnownRequestFlags) != 0)
    return std::nullopt;
  std::string bytes(kRequestMagic);
  PutNumber(bytes, version, 4);
  PutNumber(bytes, request.Flags, 4);
  PutNumber(bytes, static_cast<std::uint32_t>(request.ActivationToken.size()), 2);
  PutNumber(bytes, static_cast<std::uint32_t>(request.Path.size()), 2);
  // Header, token and path follow each other without separators; only the two lengths delimit
  // them.
  return bytes + request.ActivationToken + request.Path;
}

TDecodedRequest DecodeRequest(std::string_view bytes, std::uint32_t version) {
  TDecodedRequest decoded;
  // Returns a copy of decoded with the given status, so early exits leave Request at its defaults.
  const auto status = [&decoded](TMessageStatus status) {
    decoded.Status = status;
    return decoded;
  };
  if (!MagicSoFar(bytes, kRequestMagic)) return status(TMessageStatus::WrongMagic);
  // The magic has matched so far, but fewer than 16 bytes leave the rest of the header unjudged.
  if (bytes.size() < kRequestHeaderBytes) return status(TMessageStatus::Incomplete);
  if (GetNumber(bytes, 4, 4) != version) return status(TMessageStatus::WrongVersion);
  const std::uint32_t flags = GetNumber(bytes, 8, 4);
  if ((flags & ~kKnownRequestFlags) != 0) return status(TMessageStatus::UnknownFlags);
  const std::size_t tokenBytes = GetNumber(bytes, 12, 2);
  const std::size_t pathBytes = GetNumber(bytes, 14, 2);
  // Refused from the header alone, so a receiver stops before the body arrives.
  if (tokenBytes > kMaxTokenBytes || pathBytes > kMaxPathBytes)
    return status(TMessageStatus::Oversize);
  // A token of 10 and a path of 20 give 46 bytes: 45 is Incomplete, 47 is TrailingBytes.
  const std::size_t whole = kRequestHeaderBytes + tokenBytes + pathBytes;
  if (bytes.size() < whole) return status(TMessageStatus::Incomplete);
  if (bytes.size() > whole) return status(TMessageStatus::TrailingBytes);
  decoded.Request.Flags = flags;
  decoded.Request.ActivationToken = bytes.substr(kRequestHeaderBytes, tokenBytes);
  decoded.Request.Path = bytes.substr(kRequestHeaderBytes + tokenBytes, pathBytes);
  // The text is checked after framing, so a well-framed request with a bad token or path gets its
  // own status.
  if (!TokenValid(decoded.Request.ActivationToken)) return status(TMessageStatus::BadToken);
  if (!PathValid(decoded.Request.Path)) return status(TMessageStatus::BadPath);
  return status(TMessageStatus::Complete);
}
