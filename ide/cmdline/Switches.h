#pragma once
// The editor's command-line items: the recognition table, each item's own bit in the switch
// set and the items it may not follow.

#include "CommandLineEngine.h"

#include "report/SwitchBits.h"

#include <array>
#include <cstdint>
#include <string_view>

// Cells of 12 characters; an item's index is the 1-based position of "|ITEM|" divided by 12.
inline constexpr std::string_view kSwitchTable =
    "|          ||/COM|      |/READONLY| |/TOKENIZE| |/IDENTIFY| |/DOWNLOAD| |/UPDATES|  "
    "|/NODEBUG|  |/NOPROMPTS||/PIPE|     |SrcMstFile||/?|        |/HELP|     |";
// Indexes into kSwitchTable and kSwitchRules.
enum class TSwitchItem : int {
  None = 0, Com, ReadOnly, Tokenize, Identify, Download, Updates, NoDebug, NoPrompts, Pipe,
  File, Question, Help,
};
inline constexpr int kSwitchItemCount = 13;
static_assert(kSwitchTable.size() == kSwitchItemCount * kSwitchCell + 1);  // closing "|"

// Per item: its own bit in the low 12 bits, above them the bits of the items it may not follow.
inline constexpr int kConflictShift = 12;
inline constexpr std::uint32_t kOwnBitMask = (1u << kConflictShift) - 1;
inline constexpr std::array<std::uint32_t, kSwitchItemCount> kSwitchRules = {
    0x000000,  // none
    0x105001,  // /Com#: /COM, /TOKENIZE, /PIPE
    0x1FE002,  // /ReadOnly: /READONLY to /PIPE
    0x1FF004,  // /Tokenize: every switch
    0x37E008,  // /Identify: /READONLY to /NODEBUG, /PIPE, file
    0x11E010,  // /Download: /READONLY, /TOKENIZE, /IDENTIFY, /DOWNLOAD, /PIPE
    0x12E020,  // /Updates: /READONLY, /TOKENIZE, /IDENTIFY, /UPDATES, /PIPE
    0x14E040,  // /NoDebug: /READONLY, /TOKENIZE, /IDENTIFY, /NODEBUG, /PIPE
    0x186080,  // /NoPrompts: /READONLY, /TOKENIZE, /NOPROMPTS, /PIPE
    0x1FF100,  // /Pipe: every switch
    0x208200,  // file argument: /IDENTIFY, file
    0x000000,  // /?
    0x000000,  // /Help
};

constexpr std::uint32_t OwnBit(TSwitchItem item) {
  return kSwitchRules[static_cast<int>(item)] & kOwnBitMask;
}
constexpr std::uint32_t ConflictMask(TSwitchItem item) {
  return kSwitchRules[static_cast<int>(item)] >> kConflictShift;
}

// The rule words carry the shared own bits.
static_assert(OwnBit(TSwitchItem::Com) == kSwitchCom);
static_assert(OwnBit(TSwitchItem::ReadOnly) == kSwitchReadOnly);
static_assert(OwnBit(TSwitchItem::Tokenize) == kSwitchTokenize);
static_assert(OwnBit(TSwitchItem::Identify) == kSwitchIdentify);
static_assert(OwnBit(TSwitchItem::Download) == kSwitchDownload);
static_assert(OwnBit(TSwitchItem::Updates) == kSwitchUpdates);
static_assert(OwnBit(TSwitchItem::NoDebug) == kSwitchNoDebug);
static_assert(OwnBit(TSwitchItem::NoPrompts) == kSwitchNoPrompts);
static_assert(OwnBit(TSwitchItem::Pipe) == kSwitchPipe);
static_assert(OwnBit(TSwitchItem::File) == kSwitchFile);

static_assert(ConflictsAreSymmetric(kSwitchRules, kConflictShift));
