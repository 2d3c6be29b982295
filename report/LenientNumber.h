#pragma once
// The one lenient number reader, for message numbers, COM port numbers, settings values and
// line settings.

#include <QStringView>

#include <cstdint>
#include <string_view>

// Drops leading characters that are neither digits nor "-", then reads the longest leading
// integer (clamped to 32 bits); 0 when there is none. "COM3" gives 3, "x-12y" gives -12.
std::int32_t LenientNumber(QStringView text);
std::int32_t LenientNumber(std::string_view text);
