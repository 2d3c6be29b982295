#pragma once
// What object code is made from: a compiled project's programs, as the Generate Object Code
// window and the command-line writer take them, and the record built from them.

#include "ObjectCode.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

struct TObjectCodeProgram {
  int Slot = 0;
  QString FileName;  // the program's file (or an untitled page's name)
  int PacketCount = 0;  // 255 for TM1
  std::array<std::uint8_t, kEntryBufferSize> Packets{};  // TM1: the image, address 255 first
};

struct TObjectCodeProject {
  int Model = 0;       // 1..7
  QString ModelName;   // "BASIC Zirko 2A": the standard product text
  QString SourceFile;  // program 0's file, which names what is saved
  std::vector<TObjectCodeProgram> Programs;  // in slot order
};

// The record of the chosen programs (indexes into Programs, in list order) with the texts,
// the hide flag and the date.
TObjectCode BuildRecord(const TObjectCodeProject& project, const std::vector<int>& chosen,
                        const TObjectCodeTexts& texts, bool hideSlots, double date);
// Every program of the project, dated now.
TObjectCode BuildWholeRecord(const TObjectCodeProject& project, const TObjectCodeTexts& texts,
                             bool hideSlots);
