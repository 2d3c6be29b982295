/*
 * Turns the lenient baud, parity and data-bits texts into a raw termios setup that the caller then
 * writes to the device. ApplyLineSettings edits the termios in place. Standard rates are set
 * through cfsetispeed and cfsetospeed using the B-constant table. Any other rate at or above
 * kMinBaud is returned so the caller can pass it to SetCustomBaud after writing the settings.
 */
#include "SerialLine.h"

#include <termios.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "SerialConstants.h"
#include "report/LenientNumber.h"

namespace {

// SetStandardBaud searches these rate and constant pairs linearly; a rate missing here goes back
// to the caller as a custom rate.
constexpr std::array<std::pair<long long, speed_t>, 25> kStandardRates = {{
    {110, B110},         {134, B134},         {150, B150},         {200, B200},
    {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},
    {38400, B38400},     {57600, B57600},     {115200, B115200},   {230400, B230400},
    {460800, B460800},   {500000, B500000},   {576000, B576000},   {921600, B921600},
    {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
    {3000000, B3000000},
}};

bool IsEven(std::string_view parity) {
  std::string upper(parity);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper == "EVEN";
}

// Any other count, including the 0 from an unreadable text, keeps the size bits already in t.
tcflag_t CharacterSize(const termios& t, long long dataBits) {
  if (dataBits == 7) return CS7;
  if (dataBits == 8) return CS8;
  return t.c_cflag & CSIZE;
}

// False when the rate has no B constant.
bool SetStandardBaud(termios& t, long long rate) {
  for (const auto& [value, speed] : kStandardRates)
    if (value == rate) return ::cfsetispeed(&t, speed) == 0 && ::cfsetospeed(&t, speed) == 0;
  return false;
}

}  // namespace

long long ApplyLineSettings(termios& t, std::string_view baud, std::string_view parity,
                            std::string_view dataBits) {
  // Read before CSIZE is cleared below, so that the current character size can be put back.
  const tcflag_t size = CharacterSize(t, LenientNumber(dataBits));
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                 IXANY | INPCK | IMAXBEL);
  t.c_oflag &= ~(OPOST | ONLCR | OCRNL | ONOCR | ONLRET);
  t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS | HUPCL);
  t.c_cflag |= CREAD | CLOCAL | size;
  // Any other parity text, "ODD" included, leaves PARENB clear, so the line has no parity.
  if (IsEven(parity)) t.c_cflag |= PARENB;
  // With both VMIN and VTIME at 0, a read returns at once with whatever bytes are waiting,
  // possibly none.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  const long long rate = LenientNumber(baud);
  // "9600" is set here and gives 0; "250000" has no constant and is returned; a rate below
  // kMinBaud, or 0 from unreadable text, gives 0 and leaves the speed as it was.
  return rate < kMinBaud || SetStandardBaud(t, rate) ? 0 : rate;
}
