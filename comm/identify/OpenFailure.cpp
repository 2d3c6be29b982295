/*
 * Sorts the error code of a failed port open into kinds, then builds from that kind both a short
 * text for the device cell and a longer text of advice. DescribeOpenFailure resolves the device
 * path. It looks up the holding process only for an in-use port whose path is known. The text
 * builders then read only the stored kind, path and holder, so the holder appears only when that
 * lookup found one.
 */
#include "OpenFailure.h"

#include <cerrno>

#include "serial/Serial.h"
#include "serial/SerialConstants.h"

namespace {

constexpr const char* kCantOpen = "can't open port; ";

// The device path is added in parentheses only when it is known and differs from the port name, as
// in "COM3 (P)" for a path P.
std::string PortAndDevice(const std::string& port, const TOpenFailure& failure) {
  return failure.DevicePath.empty() || failure.DevicePath == port
             ? port
             : port + " (" + failure.DevicePath + ")";
}

std::string HolderText(const TPortHolder& holder) {
  return holder.Name + " (pid " + std::to_string(holder.Pid) + ")";
}

std::string PermissionExplanation(const std::string& port, const TOpenFailure& failure) {
  return PortAndDevice(port, failure) +
         ": permission denied.\n"
         "  Serial ports belong to the dialout group. Add yourself to it with\n"
         "    sudo usermod -aG dialout $USER\n"
         "  then log out and in again (or start a shell with: newgrp dialout).\n";
}

std::string InUseExplanation(const std::string& port, const TOpenFailure& failure) {
  // The fuser hint names the resolved device path, and uses the port name only when no path was
  // resolved.
  const std::string device = failure.DevicePath.empty() ? port : failure.DevicePath;
  std::string text = PortAndDevice(port, failure) + ": in use";
  text += failure.Holder ? " by " + HolderText(*failure.Holder) + ".\n" : ".\n";
  return text +
         "  Another program has the port open: close it, or find it with\n"
         "    fuser -v " + device + "\n"
         "  ModemManager probes serial adapters for a while after they are plugged in; if it\n"
         "  keeps a port, stop it (sudo systemctl stop ModemManager) or tell it to leave the\n"
         "  adapter alone with a udev rule (ENV{ID_MM_DEVICE_IGNORE}=\"1\"). brltty, a braille\n"
         "  display service, takes some USB serial adapters: sudo apt remove brltty.\n";
}

}  // namespace

// The tests run in this order. If a serial-layer code ever equals EACCES or EPERM, it is
// classified as Missing or InUse, not Permission.
TOpenFailureKind TOpenFailure::Kind() const {
  if (Error == 0) return TOpenFailureKind::None;
  if (Error == kErrorFileNotFound) return TOpenFailureKind::Missing;
  if (Error == kErrorAccessDenied) return TOpenFailureKind::InUse;
  if (Error == static_cast<std::uint32_t>(EACCES) || Error == static_cast<std::uint32_t>(EPERM))
    return TOpenFailureKind::Permission;
  return TOpenFailureKind::Other;
}

TOpenFailure DescribeOpenFailure(const std::string& port, std::uint32_t error) {
  TOpenFailure failure{error, PortDevicePath(port), std::nullopt};
  if (failure.Kind() == TOpenFailureKind::InUse && !failure.DevicePath.empty())
    failure.Holder = FindPortHolder(failure.DevicePath);
  return failure;
}

std::string OpenFailureText(const TOpenFailure& failure) {
  switch (failure.Kind()) {
    case TOpenFailureKind::None: return {};
    case TOpenFailureKind::Missing: return "invalid port";
    case TOpenFailureKind::Permission: return std::string(kCantOpen) + "permission denied";
    case TOpenFailureKind::InUse:
      return std::string(kCantOpen) + "in use" +
             (failure.Holder ? " by " + HolderText(*failure.Holder) : std::string());
    case TOpenFailureKind::Other: break;
  }
  // The Other kind leaves the switch and shows the raw code, as in "can't open port; code 5" for
  // error 5.
  return std::string(kCantOpen) + "code " + std::to_string(failure.Error);
}

std::string OpenFailureExplanation(const std::string& port, const TOpenFailure& failure) {
  switch (failure.Kind()) {
    case TOpenFailureKind::Permission: return PermissionExplanation(port, failure);
    case TOpenFailureKind::InUse: return InUseExplanation(port, failure);
    // None, Missing and Other give an empty text, which NoteOpenFailure in the scanner takes as
    // nothing to explain.
    default: return {};
  }
}
