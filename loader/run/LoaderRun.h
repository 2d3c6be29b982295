#pragma once
// One loader command: the record found (embedded in our own file, or read from the file
// named or chosen) and checked, then the information line, or the introduction window and
// the download: the scan, the module of the record's model, its firmware, every slot entry.

#include "LoaderPrompts.h"

#include "cmdline/CommandLineEngine.h"
#include "objcode/ObjectCode.h"
#include "report/ResultLines.h"

#include <QString>

#include <optional>

class TPortMetrics;
class TProgressModel;

class TLoaderRun {
 public:
  // ownExecutable is the file whose end may hold the record (our own, normally).
  TLoaderRun(TResultWriter& results, TLoaderPrompts& prompts, TPortMetrics& searchList,
             TProgressModel& progress, QString ownExecutable);

  void Execute(const TRunState& state);

 private:
  // The record to use, already reported when there is none.
  std::optional<TObjectCode> FindRecord(const TRunState& state);
  std::optional<TObjectCode> ReadRecord(const QByteArray& bytes, const QString& path);
  void WriteInformation(const TObjectCode& record);
  void Download(const TObjectCode& record, const TRunState& state);
  // The row of the one module of the record's model, -1 when the command ends.
  int ChooseModule(const TObjectCode& record, const QString& name, std::uint32_t switches);
  bool RunDownload(const TObjectCode& record, int row, std::uint32_t switches);

  TResultWriter& m_results;
  TLoaderPrompts& m_prompts;
  TPortMetrics& m_searchList;
  TProgressModel& m_progress;
  QString m_ownExecutable;
};
