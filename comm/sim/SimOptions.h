#pragma once
// Command line of zirko-sim, the module simulator.

#include <cstdint>
#include <string>
#include <vector>

#include "identify/ModuleFacts.h"

struct TSimOptions {
  TModuleModel Model = TModuleModel::TM2B;  // None: a programming cable with no module
  std::uint8_t VersionByte = 0;  // TM1 and TM2: the version byte (13h is v1.3)
  int VersionMinor = 0;          // TM2A..TM2F: reply minus identification byte
  bool Pins24 = false;           // TM2C, TM2D, TM2F package

  int ComNumber = 0;             // 0: the lowest number from kFirstSimComNumber not announced
  std::string Description;       // empty: made from the model
  bool PortmapOnly = false;      // print the port line only; no ports.d file

  bool NoEcho = false;           // the line echoes nothing
  bool Silent = false;           // nothing at all comes back
  bool Garbage = false;          // every answer of the module is a wrong byte
  bool NoVersion = false;        // the last answer of the identification never comes
  int VerifyFailAt = 0;          // packet number (from 1, per slot download) answered 02h
  int NoReplyAt = 0;             // packet number left without a reply
  int VanishAt = 0;              // packet number at which the device disappears

  int PaceBaud = 0;              // bit/s of the simulated line; 0: no pacing
  bool PaceAtLineBaud = false;   // pace at the baud the port is set to
  std::string OutputText;        // what the program sends once it runs
  int OutputEveryMs = 0;         // repeat period of OutputText; 0: once
  bool TM1Reports = false;       // a running TM1 program sends 5Ah reports
  std::string LogPath;           // JSON log; empty: none
};

inline constexpr int kFirstSimComNumber = 50;

struct TSimParseResult {
  bool Ok = false;
  bool Help = false;
  std::string Error;  // when not Ok and not Help
  TSimOptions Options;
};

TSimParseResult ParseSimOptions(const std::vector<std::string>& args);
std::string SimHelpText();
// Decodes \r, \n, \t, \\ and \xHH in an output text.
bool DecodeEscapes(const std::string& text, std::string& decoded);
// "TM2B v1.3", "TM2C40 v1.5", "echo-only line", ...
std::string SimDeviceSummary(const TSimOptions& options);
