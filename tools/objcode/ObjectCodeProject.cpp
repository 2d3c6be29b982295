/*
 * Assembles a TObjectCode from a compiled project's programs. BuildRecord turns each chosen
 * program into a slot entry through EntryOfProgram. BuildWholeRecord chooses every program and
 * dates the record with the current local time.
 */
#include "ObjectCodeProject.h"

#include "RecordDate.h"

#include <QDateTime>

#include <numeric>

TObjectCode BuildRecord(const TObjectCodeProject& project, const std::vector<int>& chosen,
                        const TObjectCodeTexts& texts, bool hideSlots, double date) {
  TObjectCode record;
  record.Model = static_cast<std::uint8_t>(project.Model);
  record.Texts = texts;
  record.Date = date;
  record.HideSlots = hideSlots;
  // Indexes are used in the given order. One out of range, or any that comes after eight entries,
  // is skipped: with three programs, {0, 5, 1} gives entries for programs 0 and 1 and the count 2.
  for (int index : chosen) {
    if (index < 0 || index >= static_cast<int>(project.Programs.size()) ||
        record.EntryCount == kMaxEntries)
      continue;
    const TObjectCodeProgram& program = project.Programs[static_cast<std::size_t>(index)];
    record.Entries[record.EntryCount++] =
        EntryOfProgram(project.Model, program.Slot, program.PacketCount, program.Packets);
  }
  return record;
}

TObjectCode BuildWholeRecord(const TObjectCodeProject& project, const TObjectCodeTexts& texts,
                             bool hideSlots) {
  std::vector<int> all(project.Programs.size());
  std::iota(all.begin(), all.end(), 0);
  return BuildRecord(project, all, texts, hideSlots,
                     DaysOfDateTime(QDateTime::currentDateTime()));
}
