#pragma once
// Why a port could not be opened, in the words a Linux user can act on: the short text of
// the device cell and the "552-" line, and the longer explanation of what to do about it.

#include <cstdint>
#include <optional>
#include <string>

#include "serial/PortHolder.h"

enum class TOpenFailureKind { None, Missing, Permission, InUse, Other };

struct TOpenFailure {
  std::uint32_t Error = 0;  // the port's LastError after the failed open; 0: no failure
  std::string DevicePath;
  std::optional<TPortHolder> Holder;  // who holds a port that is in use, when visible

  TOpenFailureKind Kind() const;
};

// The failure of an open of port with that LastError; the holder is looked up at once, while
// it still holds the port.
TOpenFailure DescribeOpenFailure(const std::string& port, std::uint32_t error);

// "invalid port", "can't open port; permission denied", "can't open port; in use" (with
// " by NAME (pid N)" when the holder is known) or "can't open port; code N".
std::string OpenFailureText(const TOpenFailure& failure);

// What to do about a failure of kind Permission (the dialout group) or InUse (the holder,
// fuser, ModemManager, brltty); empty for the other kinds. Lines end in "\n".
std::string OpenFailureExplanation(const std::string& port, const TOpenFailure& failure);
