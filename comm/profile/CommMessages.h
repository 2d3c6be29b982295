#pragma once
// The numbered messages of identification and download, the editor's and then the loader's,
// each in number order. "%1", "%2" stand for the port, version text, model name, slot or
// percentage that the caller puts in.

inline constexpr const char* kMsgNoUsablePorts = "251-No usable serial ports found.";
inline constexpr const char* kMsgNoTerminalPlace =
    "252-Source code requires Debug Terminal but none are available.";
inline constexpr const char* kMsgPortNotListed =
    "253-Serial port %1 does not exist or is excluded.  Unable to scan for BASIC Zirko.";
// A download's port that cannot be had; %2 is the open's reason or kReasonNoFreeSlot.
inline constexpr const char* kMsgPortUnavailable = "254-Could not open port: %1.  %2";
inline constexpr const char* kReasonNoFreeSlot = "No serial port slot is free.";
inline constexpr const char* kMsgVersionNotProgrammable =
    "301-Can not program version %1 of the %2.  Contact Korvane, Inc. for updated software.";
inline constexpr const char* kMsgVerifyFailure = "304-EEPROM verify failure!";
inline constexpr const char* kMsgHardwareFailure =
    "305-Hardware communication failure!  Check programming cable and power supply.";
inline constexpr const char* kMsgDownloadSuccessful = "352-Download successful!";
inline constexpr const char* kMsgDownloadingTo = "503-Downloading to %1.";
inline constexpr const char* kMsgPortLine = "552-PORT=";
inline constexpr const char* kMsgProgressLine = "553-SLOT=%1 PROGRESS=%2%";

// The loader's.
inline constexpr const char* kMsgLoaderVerifyFailure = "024-EEPROM verify failure.";
inline constexpr const char* kMsgLoaderHardwareFailure =
    "025-Hardware communication failure.  Check serial cable and power supply.";
inline constexpr const char* kMsgLoaderPortUnavailable = "028-Could not open port: %1.  %2";
inline constexpr const char* kMsgLoaderDownloadSuccessful = "044-Download successful!";
inline constexpr const char* kMsgLoaderDownloadingTo = "104-Downloading to %1.";
inline constexpr const char* kMsgLoaderPortLine = "111-PORT=";
inline constexpr const char* kMsgLoaderProgressLine = "112-SLOT=%1 PROGRESS=%2%";
inline constexpr const char* kMsgLoaderTM1EchoFailure =
    "305-Hardware communication failure!  Check serial cable and power supply.";

// The message text without its "NNN-" number, as dialogs show it.
inline constexpr const char* WithoutNumber(const char* message) { return message + 4; }
