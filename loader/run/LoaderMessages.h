#pragma once
// The loader's numbered messages outside the serial exchange, in number order ("%1" stands for
// what the caller puts in, through LoaderMessage). Those of the exchange are the loader's
// communication profile; 011 to 014 come from the command line and the object code record.

#include "report/OutsideText.h"

inline constexpr const char* kMsgFileNotFound = "011-File not found: '%1'.";
inline constexpr const char* kMsgCannotRead = "015-Cannot read file '%1': %2.";
inline constexpr const char* kMsgOldFirmwareContact =
    "021-Can not download to this version of the device.  Contact %1 for updated software.";
inline constexpr const char* kMsgOldFirmware =
    "022-Can not download to this version of the device.";
inline constexpr const char* kMsgNoModule = "023-No %1 found.";
inline constexpr const char* kMsgDuplicateModules =
    "026-Duplicate devices found.  Select COM port of desired unit.";
inline constexpr const char* kMsgNotEmbedded =
    "027-Object code not embedded.  Must specify object code file name.";
inline constexpr const char* kMsgChoiceCancelled = "033-User cancelled device selection.";
inline constexpr const char* kMsgOpenCancelled = "041-User cancelled open-file dialog.";
inline constexpr const char* kMsgIntroCancelled = "042-User cancelled information dialog.";
// The blank before the first "=" of CHECKSUM and the missing one before COMPILEDATE belong
// to the line that programs read.
inline constexpr const char* kMsgInformation =
    "051-COMPANY=%1 PRODUCT=%2 FIRMWARE=%3 CHECKSUM =%4COMPILEDATE=%5 INTROMESSAGE=%6";
inline constexpr const char* kMsgIntroDownload =
    "101-User selected download from information dialog.";
inline constexpr const char* kMsgDuplicatesFound = "102-Duplicate devices found.";
inline constexpr const char* kMsgDeviceChosen = "103-User selected device on %1.";

inline constexpr const char* kChooseModuleText =
    "There is more than one device connected to your computer. Please click on the desired "
    "unit from the list below and click the download button.";
inline constexpr const char* kDownloadSuccessfulBox = "Download successful!";

// Pipe mode could not start, or a master sent a command too long to read.
inline constexpr const char* kMsgPipesFailed = "006-Cannot create In-Pipe or Out-Pipe.";
inline constexpr const char* kMsgMasterFailed = "007-Cannot create child process.";
inline constexpr const char* kMsgCommandTooLong =
    "008-Command too long.  A pipe command holds at most 1024 bytes.";

// The message with its arguments in place, all at once. What goes in is outside text (file
// names, ports, the record's texts): its control characters become "?".
template <typename... TArguments>
QString LoaderMessage(const char* message, const TArguments&... arguments) {
  return WithOutsideTexts(message, arguments...);
}
