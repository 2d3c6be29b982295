#pragma once
// Capacities of the tokenizer's record and tables. Every table is fixed-size; reaching a
// limit is a numbered message, never growth.

namespace zirko {

inline constexpr int kSourceSize = 65536;        // bytes: text plus the terminator
inline constexpr int kMaxSourceLength = 65535;   // characters a compile accepts
inline constexpr int kEepromSize = 2048;         // bytes of one second-generation program
inline constexpr int kTM1EepromSize = 256;       // bytes of the TM1 program EEPROM
inline constexpr int kPacketSize = 18;           // bytes: block byte, 16 data bytes, checksum
inline constexpr int kPacketDataSize = 16;       // bytes of EEPROM carried by one packet
inline constexpr int kMaxPackets = 128;
inline constexpr int kPacketsSize = kPacketSize * kMaxPackets + 1;  // bytes; the last is spare
inline constexpr int kDebugDataSize = 1024;      // bytes of the TM1 DEBUG table
inline constexpr int kDebugDataOffset = kSourceSize - kDebugDataSize;  // its place in Source
inline constexpr int kTM1UsageSize = 5;          // bytes of TM1 RAM-usage masks
inline constexpr int kVarSizeCount = 4;          // BIT, NIB, BYTE, WORD
inline constexpr int kMaxProjectFiles = 7;       // additional files of one project
inline constexpr int kMaxFileNameLength = 4095;  // characters of one project file name
inline constexpr int kMaxNameLength = 32;        // characters of a symbol, first included
inline constexpr int kMaxElements = 10240;       // elements of one scan
inline constexpr int kSymbolCapacity = 1024;     // entries of the symbol table
inline constexpr int kDeclaredNameCapacity = 1024;  // entries of the declared-names table
inline constexpr int kHashSize = 1024;           // chain heads of each name table
inline constexpr int kModelCount = 7;            // TM1 .. TM2F

}  // namespace zirko
