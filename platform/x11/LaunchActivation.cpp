/*
 * Ends an X11 desktop launch for a window that takes it over. ActivateForLaunch reads the launch
 * time from the startup id and sends a _NET_ACTIVE_WINDOW request stamped with that time. It then
 * sends the id's remove message to the root window as a run of 20-byte startup-info client
 * messages. A single flush at the end sends all the queued requests together.
 */
#include "LaunchActivation.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::string_view kTimeMark = "_TIME";
constexpr std::size_t kPieceBytes = 20;  // the data of a format-8 client message
constexpr std::uint32_t kSourceApplication = 1;

// A blocking round trip to the server, giving XCB_ATOM_NONE when the reply fails; xcb allocates
// the reply with malloc, so it is released with free.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

xcb_client_message_event_t ClientMessage(xcb_window_t window, xcb_atom_t type,
                                         std::uint8_t format) {
  // Zero-initialised, so the unused data bytes and the sequence field are 0.
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = format;
  event.window = window;
  event.type = type;
  return event;
}

void SendToRoot(xcb_connection_t* connection, xcb_window_t root, std::uint32_t mask,
                const xcb_client_message_event_t& event) {
  // Propagate is 0; the mask alone picks which clients selecting on the root receive the event.
  xcb_send_event(connection, 0, root, mask, reinterpret_cast<const char*>(&event));
}

// _NET_ACTIVE_WINDOW from an application, at the launch's time.
void RequestActivation(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                       std::uint32_t time) {
  xcb_client_message_event_t event =
      ClientMessage(window, Atom(connection, "_NET_ACTIVE_WINDOW"), 32);
  // The remaining data words stay 0 from ClientMessage.
  event.data.data32[0] = kSourceApplication;
  event.data.data32[1] = time;
  SendToRoot(connection, root,
             XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, event);
}

// A startup notification message: its first piece as _NET_STARTUP_INFO_BEGIN, the rest as
// _NET_STARTUP_INFO, each to the root window's property change listeners.
void SendStartupMessage(xcb_connection_t* connection, xcb_window_t root,
                        std::string_view message) {
  const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
  bool first = true;
  // Every piece is addressed to the root; only the first carries the begin type, so a receiver
  // joins the pieces in order until the closing NUL.
  for (const std::string& piece : MessagePieces(message)) {
    xcb_client_message_event_t event = ClientMessage(root, first ? begin : more, 8);
    // Each piece is exactly kPieceBytes long, so it fills data8 completely.
    std::memcpy(event.data.data8, piece.data(), piece.size());
    SendToRoot(connection, root, XCB_EVENT_MASK_PROPERTY_CHANGE, event);
    first = false;
  }
}

}  // namespace

std::optional<std::uint32_t> LaunchTime(std::string_view startupId) {
  // rfind takes the last "_TIME", so an earlier one in the id does not matter: "app-42_TIME12345"
  // gives 12345.
  const std::size_t mark = startupId.rfind(kTimeMark);
  if (mark == std::string_view::npos) return std::nullopt;
  const std::string_view digits = startupId.substr(mark + kTimeMark.size());
  std::uint32_t time = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
  // Rejects trailing characters, an empty digit run, a sign, and values too large for 32 bits.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
    return std::nullopt;
  return time;
}

std::string RemoveMessage(std::string_view startupId) {
  std::string message = "remove: ID=";
  for (const char c : startupId) {
    if (c == ' ' || c == '"' || c == '\\') message += '\\';
    message += c;
  }
  return message;
}

std::vector<std::string> MessagePieces(std::string_view message) {
  std::string bytes(message);
  // The receiver takes the NUL as the end of the message; a 19-byte message then fits one piece
  // exactly, while a 20-byte one needs a second piece holding only NULs.
  bytes += '\0';
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes) {
    std::string piece = bytes.substr(at, kPieceBytes);
    // The last piece is padded with NULs up to the full 20 bytes.
    piece.resize(kPieceBytes, '\0');
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

bool ActivateForLaunch(QWindow& window, std::string_view startupId) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // Nothing is sent without an X11 connection or without an id.
  if (x11 == nullptr || startupId.empty()) return false;
  xcb_connection_t* connection = x11->connection();
  // The first screen's root window, where the window manager receives both messages.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // Without a readable time no activation is requested, but the launch feedback is still ended.
  if (const std::optional<std::uint32_t> time = LaunchTime(startupId))
    RequestActivation(connection, root, static_cast<xcb_window_t>(window.winId()), *time);
  SendStartupMessage(connection, root, RemoveMessage(startupId));
  xcb_flush(connection);
  return true;
}
