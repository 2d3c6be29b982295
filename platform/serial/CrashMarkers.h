#pragma once
// Crash markers: an empty file per open port, so that a run that dies with a port open is
// reported at the next start.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

// Resolves and creates $XDG_DATA_HOME/Korvane/Zirko Editor/ARv<version>/ (XDG_DATA_HOME
// defaults to ~/.local/share). With no usable data folder the marker scheme is off.
void InitMarkerFolder(const std::string& productVersion);
// The folder with a trailing "/", empty when markers are off.
std::string MarkerFolder();

// The search list's description of a port; unset or unknown ports give "".
using TMarkerDescriptionLookup = std::function<std::string(const std::string& port)>;
void SetMarkerDescriptionLookup(TMarkerDescriptionLookup lookup);

// Creates "SerialScan_" + description + "." + port and holds a lock on it until it is
// deleted; returns its path, or "" when markers are off or the file already existed (it then
// belongs to whoever created it).
std::string CreateCrashMarker(const std::string& port);
void DeleteCrashMarker(const std::string& path);

struct TLeftoverMarkerReport {
  std::string Message;
  int Port = 0;  // for the communication error dialog in its crash mode
};
// Finds and deletes every leftover marker (one no running editor holds); the report names
// the first one found.
std::optional<TLeftoverMarkerReport> CheckLeftoverMarkers();

// "over 3 days ago", "2 hours, 5 minutes ago", "1 minute ago"; "" beyond 30 days.
std::string ElapsedText(std::chrono::system_clock::time_point fileTime,
                        std::chrono::system_clock::time_point now);
