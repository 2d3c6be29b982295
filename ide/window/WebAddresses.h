#pragma once
// The maker's web site and support address that the Help menu opens. Placeholders under a
// domain reserved for examples until the real ones are named.

inline constexpr const char* kMakerWebSite = "https://www.korvane.example/";
inline constexpr const char* kSupportMail = "mailto:support@korvane.example";
