/*
 * Runs one command from parsed switches. FindRecord takes the named file, else the record embedded
 * in our own file, else a file picked in a dialog, and ReadRecord checks it. Execute then writes
 * the information line, or goes through the introduction window or straight to Download. Download
 * rescans ports, rebuilds the progress rows from the search list, scans, and has ChooseModule
 * narrow the rows to one module of the record's model; RunDownload turns the record's entries into
 * a request for the shared download. Each failure is written once to the result writer and ends
 * the command.
 */
#include "LoaderRun.h"

#include "LoaderCommandLine.h"
#include "LoaderMessages.h"

#include "download/Download.h"
#include "files/FileNames.h"
#include "identify/ModuleFacts.h"
#include "identify/PortScan.h"
#include "objcode/LoaderBundle.h"
#include "objcode/RecordDate.h"
#include "portlist/PortMetrics.h"
#include "ports/PortDiscovery.h"
#include "progress/ProgressModel.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

// A view over the array's bytes without copying; it is valid only while the array lives, which
// holds for the ReadObjectCode call that uses it.
std::span<const std::uint8_t> Bytes(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

TModuleModel ModuleModel(const TObjectCode& record) {
  return static_cast<TModuleModel>(record.Model);
}

// The product stands for the model in every message and grid cell; without one, the
// model's own name.
QString ShownName(const TObjectCode& record) {
  // E.g. an empty product text falls back to the display name of the record's model.
  if (!record.Texts.Product.isEmpty()) return record.Texts.Product;
  const std::string_view name = ModelDisplayName(ModuleModel(record));
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// An entry's buffer holds 2,305 bytes; a program takes its packets (or a TM1's image) only.
TSlotProgram ProgramOfEntry(const TObjectCodeEntry& entry, bool tm1) {
  TSlotProgram program;
  program.PacketCount = entry.PacketCount;
  // A TM1 entry copies its fixed image size whatever its PacketCount; other models copy
  // PacketCount packets, e.g. 3 packets give 3 * kEntryPacketSize bytes. The min keeps the copy
  // within Packets, whose remaining bytes stay as default-constructed.
  const std::size_t bytes = tm1 ? kTM1EntryImageSize
                                : static_cast<std::size_t>(entry.PacketCount) * kEntryPacketSize;
  std::copy_n(entry.Buffer.begin(), std::min(bytes, program.Packets.size()),
              program.Packets.begin());
  return program;
}

QString FirmwareRefusal(const QString& company) {
  // With no company in the record, 022 is used, since 021 would have no one to name.
  if (company.isEmpty()) return LoaderMessage(kMsgOldFirmware);
  return LoaderMessage(kMsgOldFirmwareContact, company);
}

// The name a record found in our own file is reported under.
QString OwnFileName(const QString& ownExecutable) {
  // canonicalFilePath is empty when the file does not exist, and the name is then reported as
  // given.
  const QString canonical = QFileInfo(ownExecutable).canonicalFilePath();
  return canonical.isEmpty() ? ownExecutable : canonical;
}

// The busy cursor for as long as the download runs, whichever way it ends.
class TBusyCursor {
 public:
  // Busy is set on construction and cleared on destruction, so the cursor is reset on early
  // returns too; copying is deleted so that SetBusy(false) runs once.
  explicit TBusyCursor(TLoaderPrompts& prompts) : m_prompts(prompts) { m_prompts.SetBusy(true); }
  ~TBusyCursor() { m_prompts.SetBusy(false); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  TLoaderPrompts& m_prompts;
};

}  // namespace

// Only references are held, so the writer, prompts, search list and progress model must outlive
// the run, which may execute many pipe commands.
TLoaderRun::TLoaderRun(TResultWriter& results, TLoaderPrompts& prompts,
                       TPortMetrics& searchList, TProgressModel& progress,
                       QString ownExecutable)
    : m_results(results),
      m_prompts(prompts),
      m_searchList(searchList),
      m_progress(progress),
      m_ownExecutable(std::move(ownExecutable)) {}

void TLoaderRun::Execute(const TRunState& state) {
  const std::optional<TObjectCode> record = FindRecord(state);
  if (!record) return;
  // /GetInfo is tested first, so it never downloads even alongside /NoInfo or /NoPrompts.
  if (state.Switches & kLoaderGetInfo) {
    WriteInformation(*record);
    return;
  }
  if (state.Switches & (kLoaderNoInfo | kLoaderNoPrompts)) {
    Download(*record, state);
    return;
  }
  m_prompts.BringToFront();
  if (!m_prompts.Introduce(*record)) {
    m_results.WriteResultLine(TResultTag::Event, QString::fromLatin1(kMsgIntroCancelled));
    return;
  }
  m_results.WriteResultLine(TResultTag::Event, QString::fromLatin1(kMsgIntroDownload));
  Download(*record, state);
}

// A file named or chosen takes precedence over the record in our own file.
std::optional<TObjectCode> TLoaderRun::FindRecord(const TRunState& state) {
  QString path = state.FileName;
  if (path.isEmpty()) {
    // The embedded record is used only when no file was named; it is copied as kObjectCodeSize
    // bytes.
    if (const auto embedded = EmbeddedRecord(m_ownExecutable)) {
      const QByteArray bytes(reinterpret_cast<const char*>(embedded->data()), kObjectCodeSize);
      return ReadRecord(bytes, OwnFileName(m_ownExecutable));
    }
    // Without prompts no dialog may open, so a missing embedded record ends with error 027.
    if (state.Switches & (kLoaderNoPrompts | kLoaderGetInfo)) {
      m_results.WriteResultLine(TResultTag::Error, QString::fromLatin1(kMsgNotEmbedded));
      return std::nullopt;
    }
    path = m_prompts.OpenObjectFile();
    if (path.isEmpty()) {
      m_results.WriteResultLine(TResultTag::Event, QString::fromLatin1(kMsgOpenCancelled));
      return std::nullopt;
    }
  }
  // IsRegularFile follows links; a missing path or a directory both give 011.
  if (!IsRegularFile(path)) {
    m_results.ReportError(LoaderMessage(kMsgFileNotFound, path));
    return std::nullopt;
  }
  QString reason;
  // Only the first kObjectCodeSize bytes are read; reason receives the system's words on failure.
  const std::optional<QByteArray> bytes = ReadFileStart(path, kObjectCodeSize, reason);
  if (!bytes) {
    m_results.ReportError(LoaderMessage(kMsgCannotRead, path, reason));
    return std::nullopt;
  }
  return ReadRecord(*bytes, path);
}

// Signature, version and CRC, then the record's structure: nothing reaches a port before.
std::optional<TObjectCode> TLoaderRun::ReadRecord(const QByteArray& bytes, const QString& path) {
  const TObjectCodeRead read = ReadObjectCode(Bytes(bytes));
  switch (read.Status) {
    case TObjectCodeStatus::Ok:
      // A record that reads Ok but is not downloadable falls through to the same error as
      // NotObjectCode and Truncated.
      if (DownloadableRecord(read.Record)) return read.Record;
      break;
    case TObjectCodeStatus::UnknownVersion:
      m_results.ReportError(VersionErrorMessage(read.Version));
      return std::nullopt;
    case TObjectCodeStatus::ChecksumError:
      m_results.ReportError(ChecksumErrorMessage(path));
      return std::nullopt;
    case TObjectCodeStatus::NotObjectCode:
    case TObjectCodeStatus::Truncated:
      break;
  }
  m_results.ReportError(QString::fromLatin1(kMsgNotObjectCode));
  return std::nullopt;
}

void TLoaderRun::WriteInformation(const TObjectCode& record) {
  const TObjectCodeTexts& texts = record.Texts;
  m_results.WriteResultLine(
      TResultTag::Information,
      LoaderMessage(kMsgInformation, texts.Company, texts.Product, texts.Firmware,
                    QString::number(record.Checksum), FormatRecordDate(record.Date),
                    texts.Message));
}

void TLoaderRun::Download(const TObjectCode& record, const TRunState& state) {
  // Held for all of Download, including the return when no module is chosen.
  const TBusyCursor busy(m_prompts);
  if (!(state.Switches & kLoaderNoPrompts)) m_prompts.BringToFront();
  try {
    // A failed rescan is not reported; the scan then proceeds with whatever the search list holds.
    m_searchList.Rescan();
  } catch (const EPortDiscovery&) {
    // No port is listed then, and no module found.
  }
  QStringList ports;
  for (int row = 0; row < m_searchList.Count(); ++row)
    ports << QString::fromStdString(m_searchList.PortId(row));
  // The progress rows are built from the search list in its order, so a row index names the same
  // port in both.
  m_progress.RebuildRows(ports);
  m_prompts.ShowProgress(record.Model);
  TPortScanner scanner(m_searchList, m_progress);
  // /Com# aims the scan at the one forced port; otherwise kAutoTarget is used.
  scanner.SetTarget((state.Switches & kLoaderCom) ? state.ForcedPort.toStdString()
                                                   : std::string(kAutoTarget));
  // TM1 modules are ignored unless the record itself is for a TM1.
  scanner.SetIgnoreTM1(record.Model != kObjectCodeTM1);
  scanner.ScanPorts(ModuleModel(record));
  const int row = ChooseModule(record, ShownName(record), state.Switches);
  if (row < 0) return;
  // The success box appears only when prompts are allowed; the progress window is asked to close
  // whether or not the download succeeded.
  if (RunDownload(record, row, state.Switches) && !(state.Switches & kLoaderNoPrompts))
    m_prompts.DownloadSucceeded();
  m_progress.RequestClose();
}

int TLoaderRun::ChooseModule(const TObjectCode& record, const QString& name,
                             std::uint32_t switches) {
  int matching = 0;
  int last = -1;
  // Every row is marked choosable or not, so a later choice in the dialog can be checked against
  // the record's model.
  for (int row = 0; row < m_progress.RowCount(); ++row) {
    const auto code = static_cast<TDeviceCode>(m_progress.DeviceCode(row));
    const bool ofModel = ModelOfDeviceCode(code) == ModuleModel(record);
    m_progress.SetChoosable(row, ofModel);
    if (!ofModel) continue;
    m_progress.SetCell(row, TProgressColumn::Device, name);
    last = row;
    ++matching;
  }
  if (matching == 0) {
    m_results.ReportError(LoaderMessage(kMsgNoModule, name));
    m_progress.RequestClose();
    return -1;
  }
  // Exactly one match is taken without asking, even with /NoPrompts.
  if (matching == 1) {
    m_progress.ScrollToRow(last);
    return last;
  }
  // More than one match: the progress window closes before any choice; /NoPrompts ends with error
  // 026, and otherwise the dialog asks.
  m_progress.RequestClose();
  if (switches & kLoaderNoPrompts) {
    m_results.WriteResultLine(TResultTag::Error, QString::fromLatin1(kMsgDuplicateModules));
    return -1;
  }
  m_results.WriteResultLine(TResultTag::Event, QString::fromLatin1(kMsgDuplicatesFound));
  const int row = m_prompts.ChooseModule(QString::fromLatin1(kChooseModuleText));
  // The answer must be a row in range that matches the model; anything else counts as cancelled
  // (033).
  if (row < 0 || row >= m_progress.RowCount() || !m_progress.Choosable(row)) {
    m_results.WriteResultLine(TResultTag::Event, QString::fromLatin1(kMsgChoiceCancelled));
    return -1;
  }
  m_results.WriteResultLine(TResultTag::Event,
                            LoaderMessage(kMsgDeviceChosen, m_progress.PortId(row)));
  // The progress window reopens for the download on the chosen row.
  m_prompts.ShowProgress(record.Model);
  return row;
}

// Bars and progress lines number the programs by slot, or from 0 in entry order when the
// record hides the slots.
bool TLoaderRun::RunDownload(const TObjectCode& record, int row, std::uint32_t switches) {
  const bool tm1 = record.Model == kObjectCodeTM1;
  // Sized up front, never grown, so the &programs[k] pointers placed in the request stay valid.
  std::vector<TSlotProgram> programs(record.EntryCount);
  std::vector<TProgramEntry> bars;
  TDownloadRequest request;
  request.Port = m_progress.PortId(row).toStdString();
  request.Row = row;
  request.Model = ModuleModel(record);
  request.VersionText = m_progress.Cell(row, TProgressColumn::Version).toStdString();
  for (int k = 0; k < record.EntryCount; ++k) {
    const TObjectCodeEntry& entry = record.Entries[k];
    programs[k] = ProgramOfEntry(entry, tm1);
    // E.g. slots 2 and 5 give bars of size 6, with rows 0, 1, 3 and 4 left default; with HideSlots
    // the bars are 0..EntryCount-1, labeled "Program 0" onward.
    const int bar = record.HideSlots ? k : entry.Slot;
    if (static_cast<int>(bars.size()) <= bar) bars.resize(bar + 1);
    bars[bar] = {record.HideSlots ? QStringLiteral("Program %1").arg(k)
                                  : QStringLiteral("Slot %1").arg(entry.Slot),
                 entry.PacketCount};
    request.Programs.push_back({entry.Slot, &programs[k], bar});
  }
  m_progress.AssignProgressBars(bars);
  // Progress lines are written only under /Updates.
  m_progress.SetProgressLines((switches & kLoaderUpdates) != 0);
  TDownloadHooks hooks;
  // The model and version arguments are ignored; the company is captured by value, and
  // FirmwareRefusal picks 021 or 022 from it.
  hooks.VersionRefusal = [company = record.Texts.Company](TModuleModel, const std::string&) {
    return FirmwareRefusal(company);
  };
  // The leading :: calls the free RunDownload rather than this member; its result is the success
  // that Download tests.
  return ::RunDownload(request, m_progress, hooks);
}
