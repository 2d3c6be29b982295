#pragma once
// The token stream: program bits written into the EEPROM image from the top down, the
// per-byte usage flags, label fix-ups and the download packets.

namespace zirko {

struct TTokenStream {
};

}  // namespace zirko
