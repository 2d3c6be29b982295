/*
 * Turns the simulator's command-line arguments into a TSimOptions, checking each value as it is
 * applied and stopping at the first error. ParseSimOptions walks the arguments and hands every
 * name listed by TakesValue to ApplyValue, with the value taken after '=' or from the next
 * argument; any other argument goes to ApplyFlag. A --firmware text is only stored while the loop
 * runs, because it is checked against the model, and --model may come later. After the loop the
 * default firmware is set, the stored text overrides it, --pins is checked against the model and a
 * description is made if none was given.
 */
#include "SimOptions.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace {

bool ParseInt(std::string_view text, int low, int high, int& value) {
  int parsed = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

// Gives 0..15 for a hexadecimal digit in either case and -1 for anything else. The character goes
// through unsigned char so that toupper never sees a negative value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The highest firmware that a download accepts is the default.
void SetDefaultFirmware(TSimOptions& o) {
  // Model None has no facts to take a version from, so its version fields keep their zero
  // defaults.
  if (o.Model == TModuleModel::None) return;
  const TModelFacts& facts = FactsOf(o.Model);
  int high = facts.VersionHigh;
  // With IdByte 0 the decimal VersionHigh is packed as two digits in one byte: 13 becomes 1 << 4 |
  // 3 = 13h. Otherwise the minor is VersionHigh minus 10, so 13 gives 3.
  if (facts.IdByte == 0)
    o.VersionByte = static_cast<std::uint8_t>((high / 10) << 4 | high % 10);
  else
    o.VersionMinor = high - 10;
}

// "1.3" or "v1.3": a hexadecimal digit pair for TM1/TM2, "1." + the reply offset otherwise.
std::string SetFirmware(TSimOptions& o, std::string_view text) {
  std::string_view v = text;
  // An optional 'v' or 'V' is dropped, so "v1.3" is checked as "1.3". The check then needs at
  // least "d.d".
  if (!v.empty() && (v[0] == 'v' || v[0] == 'V')) v.remove_prefix(1);
  std::string bad = "firmware \"" + std::string(text) + "\" ";
  if (v.size() < 3 || v[1] != '.') return bad + "is not of the form 1.3";
  const TModelFacts& facts = FactsOf(o.Model);
  // This test comes after the format test, so a malformed text reports the format error even when
  // there is no model.
  if (o.Model == TModuleModel::None) return "--firmware needs a module model";
  if (facts.IdByte == 0) {
    // Exactly one digit is allowed on each side of the dot. "1.4" gives 14h, while "1.10" has four
    // characters, so low is -1 and the text is rejected.
    int high = HexValue(v[0]), low = v.size() == 3 ? HexValue(v[2]) : -1;
    if (high < 0 || low < 0) return bad + "needs two hexadecimal digits, as in 1.4";
    o.VersionByte = static_cast<std::uint8_t>(high << 4 | low);
    return {};
  }
  // The accepted minors run from 0 to ReplyHigh - ReplyLow. With a difference of 5, "1.5" passes,
  // but "1.6" and "2.0" fail.
  int most = facts.ReplyHigh - facts.ReplyLow;
  int minor = 0;
  if (v[0] != '1' || !ParseInt(v.substr(2), 0, most, minor))
    return bad + "is not one a " + std::string(ModelShortName(o.Model)) +
           " can report (v1.0 to v1." + std::to_string(most) + ")";
  o.VersionMinor = minor;
  return {};
}

// Names here are compared without any "=value" part. Every name not in this list is treated as a
// flag.
bool TakesValue(std::string_view name) {
  static constexpr std::string_view kWithValue[] = {
      "--model", "--firmware", "--pins", "--com", "--desc", "--verify-fail-at",
      "--no-reply-at", "--vanish-at", "--pace", "--output", "--output-every", "--log"};
  for (std::string_view n : kWithValue)
    if (n == name) return true;
  return false;
}

// Receives the whole argument, so a flag written with a value, such as "--silent=1", matches
// nothing and is reported as unknown.
std::string ApplyFlag(TSimOptions& o, std::string_view name) {
  if (name == "--portmap") o.PortmapOnly = true;
  else if (name == "--no-echo") o.NoEcho = true;
  else if (name == "--silent") o.Silent = true;
  else if (name == "--garbage") o.Garbage = true;
  else if (name == "--no-version") o.NoVersion = true;
  else if (name == "--tm1-reports") o.TM1Reports = true;
  else return "unknown option " + std::string(name);
  return {};
}

std::string ApplyValue(TSimOptions& o, std::string_view name, const std::string& value,
                       std::string& firmware) {
  std::string bad = "bad value \"" + value + "\" for " + std::string(name);
  // Only the text "none" may legitimately yield TModuleModel::None; any other text that maps to
  // None is an error.
  if (name == "--model") {
    o.Model = ModelFromShortName(value);
    if (o.Model == TModuleModel::None && value != "none")
      return bad + " (TM1, TM2, TM2A, TM2B, TM2C, TM2D, TM2F or none)";
  } else if (name == "--firmware") {
    // Only stored here. It is applied after all arguments, once the model is final.
    firmware = value;
  } else if (name == "--pins") {
    if (value != "24" && value != "40") return bad + " (24 or 40)";
    o.Pins24 = value == "24";
  } else if (name == "--com") {
    if (!ParseInt(value, 1, 255, o.ComNumber)) return bad + " (1 to 255)";
  } else if (name == "--desc") {
    o.Description = value;
  } else if (name == "--verify-fail-at" || name == "--no-reply-at" || name == "--vanish-at") {
    // The three packet options share one branch and choose their target field by reference.
    int& n = name == "--verify-fail-at" ? o.VerifyFailAt
             : name == "--no-reply-at"  ? o.NoReplyAt
                                        : o.VanishAt;
    if (!ParseInt(value, 1, 4096, n)) return bad + " (a packet number from 1)";
  } else if (name == "--pace") {
    // "line" sets PaceAtLineBaud and leaves PaceBaud as it is. Any other value must be a baud rate
    // from 50 to 4000000.
    o.PaceAtLineBaud = value == "line";
    if (!o.PaceAtLineBaud && !ParseInt(value, 50, 4000000, o.PaceBaud))
      return bad + " (a baud rate or \"line\")";
  } else if (name == "--output") {
    // DecodeEscapes clears OutputText first, so a later --output replaces an earlier one.
    if (!DecodeEscapes(value, o.OutputText)) return bad + " (broken escape)";
  } else if (name == "--output-every") {
    if (!ParseInt(value, 1, 3600000, o.OutputEveryMs)) return bad + " (milliseconds)";
  } else if (name == "--log") {
    o.LogPath = value;
  }
  return {};
}

}  // namespace

TSimParseResult ParseSimOptions(const std::vector<std::string>& args) {
  TSimParseResult result;
  TSimOptions& o = result.Options;
  std::string firmware;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // --help ends parsing at once, even when later arguments are wrong. Ok stays false and Error
    // stays empty.
    if (arg == "--help" || arg == "-h") {
      result.Help = true;
      return result;
    }
    // For "--com=7" the name is "--com" and the value is "7". For "--com 7" the value is the next
    // argument, which is consumed. "--com=" gives an empty value.
    std::string name(arg.substr(0, arg.find('=')));
    std::string error;
    if (TakesValue(name)) {
      std::string value;
      if (name.size() < arg.size()) {
        value = std::string(arg.substr(name.size() + 1));
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        result.Error = name + " needs a value";
        return result;
      }
      error = ApplyValue(o, name, value, firmware);
    } else {
      error = ApplyFlag(o, arg);
    }
    if (!error.empty()) {
      result.Error = error;
      return result;
    }
  }
  // The default comes first so that a given --firmware overrides it. SetFirmware returns an empty
  // string on success, which leaves Error empty.
  SetDefaultFirmware(o);
  if (!firmware.empty()) result.Error = SetFirmware(o, firmware);
  if (result.Error.empty() && o.Pins24 && !FactsOf(o.Model).PackageBit)
    result.Error = "--pins applies to TM2C, TM2D and TM2F only";
  // Built only after the firmware is final, so the summary shows the version that will be
  // reported.
  if (o.Description.empty()) o.Description = "Zirko simulator " + SimDeviceSummary(o);
  result.Ok = result.Error.empty();
  return result;
}

bool DecodeEscapes(const std::string& text, std::string& decoded) {
  decoded.clear();
  // Each backslash must start a complete escape. A trailing backslash, an unknown letter or fewer
  // than two hexadecimal digits after \x fails. For example, "A\x0d" yields 'A' followed by 0Dh.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      decoded += text[i];
      continue;
    }
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case 'r': decoded += '\r'; break;
      case 'n': decoded += '\n'; break;
      case 't': decoded += '\t'; break;
      case '\\': decoded += '\\'; break;
      case 'x': {
        int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) return false;
        decoded += static_cast<char>(high << 4 | low);
        // Steps over the two digits; the loop's ++i then moves past the second one.
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

std::string SimDeviceSummary(const TSimOptions& o) {
  if (o.Model == TModuleModel::None) return "echo-only line";
  const TModelFacts& facts = FactsOf(o.Model);
  // With IdByte 0 the version text comes from the version byte. Otherwise one reply byte, computed
  // from model, minor and package, gives both the device name and the version text.
  if (facts.IdByte == 0)
    return std::string(ModelShortName(o.Model)) + " " + VersionTextOfByte(o.VersionByte);
  std::uint8_t reply = ReplyOf(o.Model, o.VersionMinor, o.Pins24);
  return std::string(ShortDeviceName(DeviceCodeOfReply(o.Model, reply))) + " " +
         VersionTextOfReply(o.Model, reply);
}

std::string SimHelpText() {
  return R"(Usage: zirko-sim [options]

Simulates a BASIC Zirko module on its programming line.  Creates a pseudo-terminal,
announces it as a COM port and prints its port line "COM<n> <device> <description>" on
standard output.  Runs until SIGTERM, SIGINT or SIGHUP.

A pseudo-terminal carries no break and no DTR, so the module cannot be reset: every
identification byte starts a new identification, whatever came before.  A TM1 sends its
bootloader sync (17 x F0h, A5h, version) every 100 ms while the port is open at 4800 baud
and echoes each image byte it takes; its line has no echo of its own.  Reopening the port
restarts the TM1 bootloader.  Bytes sent at another baud than the model's are echoed
but ignored by the module.

Module:
  --model M             TM1, TM2, TM2A, TM2B (default), TM2C, TM2D, TM2F, or none
                        (a programming cable with no module: echo only)
  --firmware V          firmware version, e.g. 1.3 (default: the newest a download accepts)
  --pins 24|40          package of TM2C, TM2D and TM2F (default 40)
  --output TEXT         what the program sends once started (\r \n \t \\ \xHH escapes)
  --output-every MS     repeat the output every MS milliseconds
  --tm1-reports         a running TM1 program sends reports (17 x F0h, 5Ah, 32 bytes)

Port:
  --com N               COM number (default: the lowest free from 50)
  --desc TEXT           port description (default: "Zirko simulator <device> <version>")
  --portmap             only print the port line (for a ZIRKO_PORTMAP file); without it the
                        line is also written to $XDG_RUNTIME_DIR/zirko/ports.d/ (or
                        /tmp/zirko-<uid>/ports.d/) and removed on exit

Line and faults:
  --pace BAUD|line      every byte in and out takes 10 bit times, one after another, at
                        BAUD or at the baud the port is set to (default: no pacing)
  --no-echo             the line echoes nothing
  --silent              nothing at all comes back
  --garbage             every answer of the module is a wrong byte (the echo stays)
  --no-version          the last answer of the identification (the version) never comes
  --verify-fail-at N    answer 02h (verify failure) to packet N of each slot download
  --no-reply-at N       leave packet N without a reply
  --vanish-at N         the device disappears when packet N has arrived
                        (for a TM1, N counts image bytes: a wrong, a missing echo)

  --log FILE            write a JSON log of what was received and sent, the events and
                        the EEPROM images (on exit and whenever a program starts)
  -h, --help            this text
)";
}
