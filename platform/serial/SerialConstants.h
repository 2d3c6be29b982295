#pragma once
// Sizes, time-outs and Windows-compatible codes of the serial port layer.

#include <cstdint>

inline constexpr int kSerialBufferSize = 4097;      // bytes; ReadBlock data, SendText character
inline constexpr int kMaxBlockCount = 4096;         // bytes per ReadBlock / ReadAvailable
inline constexpr int kSendTextQueueLimit = 4096;    // bytes waiting in the output queue
inline constexpr int kSendTextAttempts = 10;        // write attempts per character
inline constexpr int kSendTextAttemptWaitMs = 20;   // ms one attempt waits for room
inline constexpr int kEventPollSliceMs = 10;        // ms; WaitEvent checks cancel this often
inline constexpr int kOpenRetryDeviceAgeMs = 3000;  // ms; a node this young may be root-only
inline constexpr int kOpenRetryTotalMs = 1500;      // ms spent retrying such an open
inline constexpr int kOpenRetryStepMs = 50;         // ms between those retries
inline constexpr int kMinBaud = 110;                // baud; lower numbers keep the current rate

inline constexpr std::uint32_t kMaxDword = 0xFFFFFFFFu;

// LastError codes of a failed open, as the messages expect them.
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorAccessDenied = 5;

// ModemStatus bits.
inline constexpr std::uint32_t kModemCts = 0x10;
inline constexpr std::uint32_t kModemDsr = 0x20;
inline constexpr std::uint32_t kModemRing = 0x40;
inline constexpr std::uint32_t kModemRlsd = 0x80;

// WaitEvent mask and result bits.
inline constexpr std::uint32_t kEventRxChar = 0x0001;
inline constexpr std::uint32_t kEventTxEmpty = 0x0004;
inline constexpr std::uint32_t kEventCts = 0x0008;
inline constexpr std::uint32_t kEventDsr = 0x0010;
inline constexpr std::uint32_t kEventRlsd = 0x0020;
inline constexpr std::uint32_t kEventBreak = 0x0040;
inline constexpr std::uint32_t kEventErr = 0x0080;
inline constexpr std::uint32_t kEventRing = 0x0100;

// InQueueCount error flags stored in LastError.
inline constexpr std::uint32_t kCommRxOver = 0x0001;
inline constexpr std::uint32_t kCommOverrun = 0x0002;
inline constexpr std::uint32_t kCommRxParity = 0x0004;
inline constexpr std::uint32_t kCommFrame = 0x0008;
inline constexpr std::uint32_t kCommBreak = 0x0010;
