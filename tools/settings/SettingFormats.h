#pragma once
// Text formats of the compound settings: number lists such as window placements, favourite
// directories and highlighting attributes. Numbers are read leniently.

#include "report/LenientNumber.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <span>

// Numbers joined by commas, each at least four digits, zero-padded (-12 as -0012).
QString FormatNumberList(std::span<const std::int32_t> numbers);
// Field n (from 0): skip n commas, read the next five characters leniently.
std::int32_t NumberListField(QStringView list, int n);

// A window's normal-state rectangle and state; stored once Right is nonzero.
struct TWindowPlacement {
  static constexpr std::int32_t kNormal = 0;
  static constexpr std::int32_t kMaximized = 2;

  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  std::int32_t State = kNormal;

  static TWindowPlacement Parse(QStringView text);
  QString Format() const;
  bool Stored() const { return Right != 0; }
  friend bool operator==(const TWindowPlacement&, const TWindowPlacement&) = default;
};

// A folder as the settings keep folders: with a trailing "/".
QString WithTrailingSlash(const QString& directory);

// A favourite directory: its name, "|", and the path with a trailing "/".
struct TFavouriteDirectory {
  QString Name;
  QString Directory;

  // Nothing for an empty text (the end of the list) or one without "|".
  static std::optional<TFavouriteDirectory> Parse(QStringView text);
  QString Format() const;
  friend bool operator==(const TFavouriteDirectory&, const TFavouriteDirectory&) = default;
};

// How one syntax element is drawn: "$" + seven hex digits for each colour (0x00BBGGRR),
// "$" + two hex digits of style bits, and one digit for the character case.
struct THighlightAttributes {
  static constexpr std::uint32_t kUseDefaultColour = 0x1000000;  // the Default element's
  static constexpr std::uint8_t kBold = 0x01;
  static constexpr std::uint8_t kItalic = 0x04;
  static constexpr std::uint8_t kUnderline = 0x10;
  enum TCase : std::uint8_t { kNoChange = 0, kUpper = 1, kLower = 2, kCapitalize = 3 };

  std::uint32_t Foreground = kUseDefaultColour;
  std::uint32_t Background = kUseDefaultColour;
  std::uint8_t Style = 0;
  TCase Case = kNoChange;

  // Nothing unless all four fields are well-formed and in range.
  static std::optional<THighlightAttributes> Parse(QStringView text);
  QString Format() const;
  friend bool operator==(const THighlightAttributes&, const THighlightAttributes&) = default;
};
