#pragma once
// The receive history: every received byte in a chain of 2048-byte blocks. Once 512
// blocks exist the oldest one is reused as the newest, so the history keeps the last MiB.
// Positions count bytes from the first byte ever appended (or since Clear).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "TerminalConstants.h"

class TReceiveHistory {
 public:
  using TRun = std::function<void(std::string_view run)>;

  // Appends the bytes block by block; `copied` gets each run as it lands in one block.
  // False when a new block could not be allocated (the bytes up to there are kept).
  bool Append(std::span<const std::uint8_t> bytes, const TRun& copied);
  void Clear();

  std::uint64_t End() const { return m_end; }
  // The first position still held.
  std::uint64_t Oldest() const;
  // From `from` (or the oldest held byte, when that came later) to the end of its block,
  // or to End() in the block being written; `next` is where the following run starts.
  std::string_view RunFrom(std::uint64_t from, std::uint64_t& next) const;
  int AllocatedBlocks() const { return static_cast<int>(m_blocks.size()); }

 private:
  using TBlock = std::array<char, kHistoryBlockSize>;

  TBlock* BlockFor(std::uint64_t position);
  const TBlock& HeldBlock(std::uint64_t position) const;

  std::vector<std::unique_ptr<TBlock>> m_blocks;  // block b lives at b % kHistoryMaxBlocks
  std::uint64_t m_end = 0;
};
