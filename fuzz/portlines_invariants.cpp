/*
 * Splits fuzz bytes into lines and checks each one with the port line parser. A skipped line
 * passes. An entry must have a positive number, a single absolute device path, a trimmed
 * description and no identity, and it must parse back equal from its comports.conf form.
 */
#include "portlines_invariants.h"

#include <cctype>
#include <string_view>

#include "ports/PortDiscovery.h"

namespace zirko::fuzz {
namespace {

bool HasSpace(std::string_view text) {
  for (char c : text)
    if (std::isspace(static_cast<unsigned char>(c))) return true;
  return false;
}

bool IsTrimmed(std::string_view text) {
  // Blanks here are only space, tab, CR and LF, a narrower set than the isspace test used by
  // HasSpace.
  constexpr std::string_view kBlanks = " \t\r\n";
  return !text.empty() && kBlanks.find(text.front()) == std::string_view::npos &&
         kBlanks.find(text.back()) == std::string_view::npos;
}

// The line as comports.conf is written.
std::string Written(const TPortEntry& entry) {
  return entry.PortId() + " " + entry.DevicePath + " " + entry.Description;
}

std::string CheckLine(std::string_view line) {
  const std::optional<TPortEntry> entry = ParsePortLine(line);
  if (!entry) return {};
  if (entry->Number <= 0) return "an entry without a COM number";
  if (!entry->DevicePath.starts_with('/') || HasSpace(entry->DevicePath))
    return "an entry whose device is no single absolute path: " + entry->DevicePath;
  if (!IsTrimmed(entry->Description)) return "an entry with an untrimmed or empty description";
  if (!entry->Identity.empty()) return "a file line with an identity";
  const std::optional<TPortEntry> again = ParsePortLine(Written(*entry));
  if (!again || again->Number != entry->Number || again->DevicePath != entry->DevicePath ||
      again->Description != entry->Description)
    return "an entry reads back different once written: " + Written(*entry);
  return {};
}

}  // namespace

std::string CheckPortLines(std::span<const std::uint8_t> input) {
  std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // The CR of a CRLF line stays on the line checked.
    if (std::string failure = CheckLine(text.substr(0, end)); !failure.empty()) return failure;
    // A final '\n' adds no empty line, while "a\n\nb" also checks the empty line between.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return {};
}

}  // namespace zirko::fuzz
