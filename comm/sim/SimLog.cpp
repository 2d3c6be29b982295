/*
 * Builds the log as one nlohmann::json object from the options, announcement, line and module. It
 * then dumps the object indented to a .tmp file beside the target and renames that file over the
 * target, so a failure leaves any earlier log untouched.
 */
#include "SimLog.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

std::string HexBytes(const TSimBytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High nibble first: the byte 0x3C becomes "3C".
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

namespace {

nlohmann::json EventJson(const TSimEvent& event) {
  nlohmann::json j{{"event", event.Kind}};
  // Fields at their unset values are left out: a slot below 0, packet 0, no bytes, no result.
  if (event.Slot >= 0) j["slot"] = event.Slot;
  if (event.Packet > 0) j["packet"] = event.Packet;
  if (!event.Bytes.empty()) j["bytes"] = HexBytes(event.Bytes);
  if (!event.Result.empty()) j["result"] = event.Result;
  return j;
}

}  // namespace

bool WriteSimLog(const std::string& path, const TSimOptions& options,
                 const TSimAnnouncement& announcement, const TSimModule& module,
                 const TSimLine& line, std::string& error) {
  nlohmann::json log;
  log["model"] = options.Model == TModuleModel::None ? "none" : ModelShortName(options.Model);
  log["device"] = SimDeviceSummary(options);
  log["port"] = announcement.PortName();
  log["path"] = line.DevicePath();
  log["received"] = HexBytes(line.Received());
  log["sent"] = HexBytes(line.Sent());
  nlohmann::json events = nlohmann::json::array();
  for (const TSimEvent& event : module.Events()) events.push_back(EventJson(event));
  log["events"] = std::move(events);
  nlohmann::json eeprom = nlohmann::json::object();
  // Only slots the module marks as written appear, keyed by the slot number as a string.
  for (int slot = 0; slot < kProgramSlotCount; ++slot)
    if (module.SlotWritten(slot)) eeprom[std::to_string(slot)] = HexBytes(module.Eeprom(slot));
  log["eeprom"] = std::move(eeprom);

  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << log.dump(1) << "\n";
    // Checked after the dump, so a failed write is caught before the rename.
    if (!out) {
      error = "cannot write the log " + temporary;
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot replace the log " + path;
    return false;
  }
  return true;
}
