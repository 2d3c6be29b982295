#pragma once
// Sizes, timings and window dimensions of the debug terminal.

#include <cstdint>

inline constexpr int kTerminalCount = 4;         // terminals 1..4 use port slots 1..4

inline constexpr int kHistoryBlockSize = 2048;   // bytes per receive history block
inline constexpr int kHistoryMaxBlocks = 512;    // blocks; 1 MiB of history
inline constexpr int kStagingSize = 2048;        // bytes moved per hand-over

inline constexpr int kEchoWindowMs = 240;        // ms an own echo is still expected
inline constexpr int kEchoReadTimeoutMs = 1;     // ms per echo read

inline constexpr int kTerminalTickMs = 100;      // ms; pause timer and lamp timer
inline constexpr int kBlinkShownTicks = 10;      // ticks "Resume" stays while paused
inline constexpr int kBlinkHiddenTicks = 3;      // ticks the caption stays empty
inline constexpr int kTerminateWaitSliceMs = 10; // ms between CancelEvents while stopping

// Window.
inline constexpr int kMinTerminalWidth = 450;    // pixels
inline constexpr int kMinTerminalHeight = 258;   // pixels
inline constexpr int kOneRowMinWidth = 567;      // pixels; wider than 566 puts settings in a row
inline constexpr int kOneRowPanelHeight = 41;    // pixels
inline constexpr int kTwoRowPanelHeight = 79;    // pixels
inline constexpr int kMinTransmitHeight = 20;    // pixels of the transmit pane

// TM1 reports.
inline constexpr int kTm1SyncLimitMs = 5000;     // ms for one sync
inline constexpr int kTm1SyncByteTimeoutMs = 40; // ms per sync byte
inline constexpr int kTm1SyncBudget = 129;       // bytes phase one may receive
inline constexpr int kTm1SyncTailCount = 112;    // bytes phase two may receive
inline constexpr int kTm1ReportByteTimeoutMs = 240;  // ms per report byte
inline constexpr int kTm1ReportLimitMs = 500;    // ms for the 32 report bytes
inline constexpr int kTm1DebugDataSize = 1024;   // bytes of the TM1 DEBUG description table
inline constexpr int kTm1DebugEntrySize = 4;     // key and description offset, 16 bits each
inline constexpr int kTm1ReportBytes = 21;       // bytes kept of a report's 32
