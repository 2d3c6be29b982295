#pragma once
// When received bytes arrived, and the local time of day that the screen shows for it.

#include <chrono>
#include <string>

using TArrival = std::chrono::system_clock::time_point;

inline constexpr int kTimestampWidth = 13;  // columns of "HH:MM:SS.mmm "

// "HH:MM:SS.mmm " in local time, kTimestampWidth characters.
std::string TimestampText(TArrival at);
