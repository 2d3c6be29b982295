#pragma once
// One debug terminal's settings in the settings store: its saved line settings, window
// position and Echo Off value, and the look all terminals share.

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TerminalConstants.h"
#include "portlist/PortRules.h"
#include "screen/ScreenConfig.h"
#include "settings/SettingFormats.h"

class TPortMetrics;
class TSettings;

inline constexpr const char* kNoPort = "NONE";
// Items of the setting lists, in list order.
inline constexpr std::array<const char*, 8> kBaudRateItems = {
    "300", "600", "1200", "2400", "4800", "9600", "19200", "38400"};
inline constexpr std::array<const char*, 2> kParityItems = {"None", "Even"};
inline constexpr std::array<const char*, 2> kDataBitsItems = {"7", "8"};
inline constexpr std::array<const char*, 2> kFlowControlItems = {"On", "Off"};
inline constexpr const char* kDefaultBaud = "9600";
inline constexpr const char* kDefaultParity = "None";
inline constexpr const char* kDefaultDataBits = "8";
inline constexpr const char* kDefaultFlowControl = "Off";

struct TTerminalLine {
  std::string Port = kNoPort;
  std::string Baud = kDefaultBaud;
  std::string Parity = kDefaultParity;
  std::string DataBits = kDefaultDataBits;
  std::string FlowControl = kDefaultFlowControl;
  bool operator==(const TTerminalLine&) const = default;
};

// "NONE" followed by the present, included ports of the search list, rescanned first;
// without a search list
// (or when the system's ports cannot be read) the list as it stood.
std::vector<std::string> TerminalPortChoices(TPortMetrics* ports);

// The text when it is one of the items, otherwise the fallback.
std::string ItemOr(std::span<const char* const> items, std::string_view text,
                   const char* fallback);

// Debug<n>Pos: the window's normal rectangle, its state and the transmit pane height.
struct TTerminalPlacement {
  TWindowPlacement Window;
  std::int32_t TransmitHeight = kMinTransmitHeight;  // pixels

  static TTerminalPlacement Parse(QStringView text);
  QString Format() const;
  bool operator==(const TTerminalPlacement&) const = default;
};

struct TTerminalLook {
  std::uint32_t TransmitBackground = 0xFFFFFF;  // TxBgColor, 0x00BBGGRR
  std::uint32_t TransmitText = 0;               // TxFtColor
  int FontSize = 8;                             // DebugFtSize, points
  bool WrapTransmitPane = true;                 // DebugWrap is "Pane"
};

class TTerminalSettings {
 public:
  // Terminal 1..4.
  TTerminalSettings(TSettings& settings, int terminal);

  // The saved port and baud, and the saved parity, data bits and flow control, each of
  // the last four falling back to its default when it is not an item.
  TTerminalLine SavedLine() const;
  TTerminalPlacement Placement() const;
  bool EchoOff() const;
  // The only values a terminal writes back; the store marks itself changed when they
  // differ from the stored ones.
  void Save(const TTerminalPlacement& placement, bool echoOff);
  TTerminalLook Look() const;
  // The terminal's display mode and timestamps, stored as soon as the user changes them.
  TDisplayMode DisplayMode() const;
  void SetDisplayMode(TDisplayMode mode);
  bool Timestamps() const;
  void SetTimestamps(bool on);
  // The folder of the last log or saved history of any terminal; empty when none.
  QString FileFolder() const;
  void SetFileFolder(const QString& folder);
  TSettings& Store() const { return m_settings; }

 private:
  TSettings& m_settings;
  int m_terminal;
};
