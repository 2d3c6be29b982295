#pragma once
// What the editor and the loader say differently over the same identification and download:
// the heads of port and progress lines, the download's messages, the read time-out and
// whether a scan reports 251 and 253. One profile per process, chosen at start.

struct TCommProfile {
  const char* PortLineHead;   // "552-PORT="
  const char* ProgressLine;   // %1 the slot or program number, %2 the percentage
  int FixedReadTimeoutMs;     // 0: a scan of several ports reads faster than one of one port
  bool ReportsScanFailures;   // 251 (no usable port) and 253 (the forced port not listed)
  const char* DownloadingTo;  // %1 the port
  const char* DownloadSuccessful;
  const char* VerifyFailure;     // the module refused a packet
  const char* HardwareFailure;   // a packet without the module's answer
  const char* TM1EchoFailure;    // a TM1 image byte without its echo
  const char* PortUnavailable;   // %1 the port, %2 the reason
  const char* PortRemoved;       // nullptr: the removal's own text
};

extern const TCommProfile kEditorCommProfile;
extern const TCommProfile kLoaderCommProfile;

// The editor's until SelectCommProfile chooses another.
const TCommProfile& CommProfile();
void SelectCommProfile(const TCommProfile& profile);
