#pragma once
// What the product says about itself: its title, version (from the build), legal notice,
// supported modules and where to find its maker. The web site and e-mail address are
// placeholders on a reserved example domain.

#include "settings/ProductVersion.h"

inline constexpr const char* kApplicationTitle = "BASIC Zirko Editor";
inline constexpr const char* kLegalNoticeLabel = "Copyright";
inline constexpr const char* kLegalNotice = "\u00A9 2026 Korvane, Inc.";
// The comment text; the About window shows what follows its first ": ".
inline constexpr const char* kProductComment =
    "Supported Modules: TM1, TM2, TM2A, TM2B, TM2C, TM2D, TM2F";
inline constexpr const char* kWebSite = "https://www.example.com/zirko/";
inline constexpr const char* kSupportEmail = "zirko-support@example.com";
