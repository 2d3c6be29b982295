#pragma once
// The editor's product version; it names the settings key and marks our file associations.

inline constexpr const char* kProductVersion = "2.5.3";
