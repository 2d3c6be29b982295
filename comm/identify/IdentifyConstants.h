#pragma once
// Time-outs, waits and limits of module identification.

inline constexpr int kScanReadTimeoutMs = 40;     // ms per read: several ports, AUTO target
inline constexpr int kSingleReadTimeoutMs = 240;  // ms per read: one port
inline constexpr int kProbeWriteTimeoutMs = 1000; // ms per identification byte written
inline constexpr int kResetDtrPulseMs = 2;        // ms of DTR with break held
inline constexpr int kResetBreakHoldMs = 50;      // ms of break after DTR drops
inline constexpr int kResetSettleMs = 15;         // ms after break is released
inline constexpr int kLoopbackSettleMs = 2;       // ms after each RTS change
inline constexpr int kTM1SyncReadTimeoutMs = 40;  // ms per byte while waiting for TM1 sync
inline constexpr int kTM1SyncLimitMs = 5000;      // ms for one TM1 sync
inline constexpr int kTM1SyncByteBudget = 129;    // bytes phase one may read in all
inline constexpr int kTM1SyncMarkBudget = 112;    // bytes phase two may read for the mark
inline constexpr int kTM1ReportByteTimeoutMs = 240;  // ms per TM1 report byte
inline constexpr int kTM1ReportLimitMs = 500;     // ms for the 32 bytes of a TM1 report
inline constexpr int kIdentificationPlaces = 4;   // identification threads at once
inline constexpr int kScanBlinkMs = 500;          // ms between colours of "Scanning..."
inline constexpr int kNoSlot = -4;                // AcquirePortSlot failed
