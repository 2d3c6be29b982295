#pragma once
// The search rules of an earlier version, taken over at the first start.

#include <string>
#include <string_view>

// Appended to the search rules of every migration.
inline constexpr std::string_view kMigrationRule = ",-Scopelet";

// An old custom port list ("COM1,COM4") as Port ID rules to append (",+1,+4").
std::string CustomPortRules(std::string_view customPorts);

// The rules with the custom ports' rules and kMigrationRule appended, as the search list
// reads and writes them back.
std::string MigratedSearchRules(std::string_view rules, std::string_view customPorts);
