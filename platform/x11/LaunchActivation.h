#pragma once
// A desktop launch on X11 (its startup id in DESKTOP_STARTUP_ID) whose file another process's
// window takes over: that window asks to be activated at the launch's time, so the window
// manager's focus stealing prevention lets it come to the front, and it ends the launch
// feedback (the busy cursor) with the id's "remove" message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWindow;

// The X server time of the launch from an id ending in "_TIME<n>"; empty without one.
std::optional<std::uint32_t> LaunchTime(std::string_view startupId);
// "remove: ID=<id>", blanks, quotes and backslashes in the id escaped.
std::string RemoveMessage(std::string_view startupId);
// The message with its closing NUL, in the 20-byte pieces that client messages carry.
std::vector<std::string> MessagePieces(std::string_view message);

// On X11: the activation request and the end of the launch feedback go to the window
// manager; false on other platforms or for an empty id (nothing is sent).
bool ActivateForLaunch(QWindow& window, std::string_view startupId);
