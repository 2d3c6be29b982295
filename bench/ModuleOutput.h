#pragma once
// Deterministic debug output of a module for the terminal benchmarks: mostly text, with line
// ends, tabs, cursor moves, positioning with parameters and clearing.

#include <cstdint>
#include <string>

inline std::string ModuleOutput(std::size_t bytes) {
  std::string stream;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  while (stream.size() < bytes) {
    const std::uint32_t pick = next() % 100;
    if (pick < 75) {
      stream += static_cast<char>(' ' + next() % 95);
    } else if (pick < 85) {
      stream += "\r\n";
    } else if (pick < 88) {
      stream += '\t';
    } else if (pick < 93) {
      stream += static_cast<char>(3 + next() % 4);  // left, right, up, down
    } else if (pick < 96) {
      stream += '\x02';
      stream += static_cast<char>(next() % 256);
      stream += static_cast<char>(next() % 256);
    } else if (pick < 98) {
      stream += '\x0B';
    } else if (pick < 99) {
      stream += '\x08';
    } else {
      stream += next() % 8 == 0 ? '\x00' : '\x0C';
    }
  }
  stream.resize(bytes);
  return stream;
}
