#pragma once
// A program compiled by the tokenizer, as the memory map reads a slot.

#include "memorymap/MemoryMapModel.h"

#include "tokenizer/tokenizer.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

inline TMemoryMapProgram Compile(const std::string& source) {
  static zirko::TTokenizer tokenizer;
  zirko::TTokenizeRecord& record = tokenizer.Record();
  std::memcpy(record.Source, source.data(), source.size());
  record.SourceLength = static_cast<std::int32_t>(source.size());
  record.Model = 0;
  std::memset(record.Packets, 0, sizeof record.Packets);
  EXPECT_TRUE(tokenizer.Tokenize(false, true, false)) << record.ErrorText << "\n" << source;
  return MemoryMapProgramOf(record);
}
