/*
 * Stores bytes in a ring of fixed blocks addressed by absolute position. Block b sits at slot b %
 * kHistoryMaxBlocks. The vector grows by push_back until it is full; after that, slots are reused
 * and Oldest moves forward.
 */
#include "ReceiveHistory.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::uint64_t kBlock = kHistoryBlockSize;

std::uint64_t BlockNumber(std::uint64_t position) { return position / kBlock; }

}  // namespace

// The block that takes the byte at `position`: held, newly allocated, or the oldest reused.
TReceiveHistory::TBlock* TReceiveHistory::BlockFor(std::uint64_t position) {
  const std::size_t slot = BlockNumber(position) % kHistoryMaxBlocks;
  // Positions only grow, so a slot beyond the held blocks is always exactly the next one; after
  // Clear, the existing blocks are reused from slot 0.
  if (slot < m_blocks.size()) return m_blocks[slot].get();
  try {
    m_blocks.push_back(std::make_unique<TBlock>());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return m_blocks.back().get();
}

const TReceiveHistory::TBlock& TReceiveHistory::HeldBlock(std::uint64_t position) const {
  return *m_blocks[BlockNumber(position) % kHistoryMaxBlocks];
}

bool TReceiveHistory::Append(std::span<const std::uint8_t> bytes, const TRun& copied) {
  while (!bytes.empty()) {
    TBlock* block = BlockFor(m_end);
    if (block == nullptr) return false;
    const std::size_t offset = m_end % kBlock;
    const std::size_t count = std::min<std::size_t>(bytes.size(), kBlock - offset);
    std::copy_n(bytes.begin(), count, block->begin() + offset);
    m_end += count;
    bytes = bytes.subspan(count);
    if (copied) copied(std::string_view(block->data() + offset, count));
  }
  return true;
}

void TReceiveHistory::Clear() { m_end = 0; }

std::uint64_t TReceiveHistory::Oldest() const {
  if (m_end == 0) return 0;
  const std::uint64_t last = BlockNumber(m_end - 1);
  // With 512 blocks of 2048 bytes, when the last byte is in block 600, Oldest is (600 - 512 + 1) *
  // 2048 = 182272.
  return last < kHistoryMaxBlocks ? 0 : (last - kHistoryMaxBlocks + 1) * kBlock;
}

std::string_view TReceiveHistory::RunFrom(std::uint64_t from, std::uint64_t& next) const {
  from = std::max(from, Oldest());
  if (from >= m_end) {
    next = m_end;
    return {};
  }
  // A run never crosses a block boundary, because the next block may sit in an unrelated slot.
  next = std::min(m_end, (BlockNumber(from) + 1) * kBlock);
  return std::string_view(HeldBlock(from).data() + from % kBlock, next - from);
}
