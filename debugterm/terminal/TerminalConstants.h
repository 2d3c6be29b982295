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
inline constexpr int kLogFlushMs = 500;          // ms; a log is written at least this often

// Window.
inline constexpr int kMinTerminalWidth = 450;    // pixels
inline constexpr int kMinTerminalHeight = 258;   // pixels
inline constexpr int kOneRowMinWidth = 567;      // pixels; wider than 566 puts settings in a row
inline constexpr int kOneRowPanelHeight = 41;    // pixels
inline constexpr int kTwoRowPanelHeight = 79;    // pixels
inline constexpr int kMinTransmitHeight = 20;    // pixels of the transmit pane

// TM1 debug output.
inline constexpr int kTM1DebugDataSize = 1024;   // bytes of the TM1 DEBUG description table
inline constexpr int kTM1DebugEntrySize = 4;     // key and description offset, 16 bits each
