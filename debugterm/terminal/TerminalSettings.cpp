/*
 * Reads and writes one debug terminal's entries in the program settings. Each per-terminal setting
 * is a run of four, and Own picks terminal n's member through Nth(first, n - 1). Saved line values
 * missing from their choice lists fall back to defaults. The placement is the window's number list
 * plus a sixth field for the transmit pane height, and the port list comes from a fresh scan.
 */
#include "TerminalSettings.h"

#include <algorithm>
#include <stdexcept>

#include "portlist/PortMetrics.h"
#include "ports/PortDiscovery.h"
#include "screen/ScreenConfig.h"
#include "settings/Settings.h"

// Both sides count the same terminals, so a valid terminal number is valid for every run of four.
static_assert(kTerminalCount == kDebugTerminalCount);
// A terminal shows text until its user chooses otherwise.
static_assert(DefinitionOf(TSetting::DebugDisplayMode1).TextDefault ==
              kDisplayModeNames[static_cast<int>(TDisplayMode::Text)]);

namespace {

// Counted from zero: fields 0..4 are Left, Top, Right, Bottom and State, in the order Format
// writes them.
constexpr int kTransmitHeightField = 5;  // field of Debug<n>Pos after the window's five

std::string Text(const TSettings& settings, TSetting setting) {
  return settings.Text(setting).toStdString();
}

// Terminal n's value of a run of four such as BaudRate1..BaudRate4.
TSetting Own(TSetting first, int terminal) { return Nth(first, terminal - 1); }

}  // namespace

// kNoPort is always the first choice and the only one without metrics. A failed rescan still
// offers the previous scan's ports, and only ports in state kPortPresentIncluded are listed.
std::vector<std::string> TerminalPortChoices(TPortMetrics* ports) {
  std::vector<std::string> choices{kNoPort};
  if (ports == nullptr) return choices;
  try {
    ports->Rescan();
  } catch (const EPortDiscovery&) {
    // Offer the ports of the last successful scan.
  }
  for (int i = 0; i < ports->Count(); ++i)
    if (ports->State(i) == kPortPresentIncluded) choices.push_back(ports->PortId(i));
  return choices;
}

std::string ItemOr(std::span<const char* const> items, std::string_view text,
                   const char* fallback) {
  // An exact match keeps the text; anything else, an empty text included unless an item is empty,
  // gives the fallback, e.g. an unlisted saved baud becomes kDefaultBaud.
  const bool listed = std::any_of(items.begin(), items.end(),
                                  [&](const char* item) { return text == item; });
  return listed ? std::string(text) : std::string(fallback);
}

TTerminalPlacement TTerminalPlacement::Parse(QStringView text) {
  // The window placement reads the first five fields; field 5 gives the transmit pane height.
  return {TWindowPlacement::Parse(text), NumberListField(text, kTransmitHeightField)};
}

QString TTerminalPlacement::Format() const {
  const std::int32_t numbers[] = {Window.Left,   Window.Top,   Window.Right,
                                  Window.Bottom, Window.State, TransmitHeight};
  return FormatNumberList(numbers);
}

// The same range check as TerminalPortLock: terminals 1..4 only, others throw out_of_range.
TTerminalSettings::TTerminalSettings(TSettings& settings, int terminal)
    : m_settings(settings), m_terminal(terminal) {
  if (terminal < 1 || terminal > kDebugTerminalCount)
    throw std::out_of_range("No debug terminal " + std::to_string(terminal));
}

TTerminalLine TTerminalSettings::SavedLine() const {
  const auto saved = [this](TSetting first) { return Text(m_settings, Own(first, m_terminal)); };
  // The port name is taken as saved and not checked; baud, parity, data bits and flow control fall
  // back to their defaults.
  return {saved(TSetting::DebugComPort1),
          ItemOr(kBaudRateItems, saved(TSetting::BaudRate1), kDefaultBaud),
          ItemOr(kParityItems, saved(TSetting::Parity1), kDefaultParity),
          ItemOr(kDataBitsItems, saved(TSetting::DataBits1), kDefaultDataBits),
          ItemOr(kFlowControlItems, saved(TSetting::FlowControl1), kDefaultFlowControl)};
}

TTerminalPlacement TTerminalSettings::Placement() const {
  return TTerminalPlacement::Parse(m_settings.Text(Own(TSetting::Debug1Pos, m_terminal)));
}

bool TTerminalSettings::EchoOff() const {
  return m_settings.Boolean(Own(TSetting::EchoOff1, m_terminal));
}

void TTerminalSettings::Save(const TTerminalPlacement& placement, bool echoOff) {
  m_settings.SetText(Own(TSetting::Debug1Pos, m_terminal), placement.Format());
  m_settings.SetBoolean(Own(TSetting::EchoOff1, m_terminal), echoOff);
}

TTerminalLook TTerminalSettings::Look() const {
  // Colours, font size and wrap are shared by all terminals; wrapping is on only for Pane mode.
  return {static_cast<std::uint32_t>(m_settings.Integer(TSetting::TxBgColor)),
          static_cast<std::uint32_t>(m_settings.Integer(TSetting::TxFtColor)),
          m_settings.Integer(TSetting::DebugFtSize),
          WrapModeFromText(Text(m_settings, TSetting::DebugWrap)) == TWrapMode::Pane};
}

TDisplayMode TTerminalSettings::DisplayMode() const {
  return DisplayModeFromText(Text(m_settings, Own(TSetting::DebugDisplayMode1, m_terminal)));
}

void TTerminalSettings::SetDisplayMode(TDisplayMode mode) {
  m_settings.SetText(Own(TSetting::DebugDisplayMode1, m_terminal), DisplayModeText(mode));
}

bool TTerminalSettings::Timestamps() const {
  return m_settings.Boolean(Own(TSetting::DebugTimestamps1, m_terminal));
}

void TTerminalSettings::SetTimestamps(bool on) {
  m_settings.SetBoolean(Own(TSetting::DebugTimestamps1, m_terminal), on);
}

QString TTerminalSettings::FileFolder() const {
  return m_settings.Text(TSetting::DebugFileFolder);
}

void TTerminalSettings::SetFileFolder(const QString& folder) {
  m_settings.SetText(TSetting::DebugFileFolder, folder);
}
