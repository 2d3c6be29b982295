/*
 * Finds a TM1 for the pot scaling tool by running a port scan into a progress model that a
 * progress form shows, then choosing one of its rows. The host owns both the model and the form,
 * and the constructor hands the search list and settings to the form. FindTM1 shows the form and
 * rebuilds one row per listed port. It then scans toward the ComPort setting's target, and
 * ChooseTM1 picks the row, reporting each failure itself. Done asks the model to close the window:
 * FindTM1 calls it on failure, and the caller calls it after the download.
 */
#include "PotScalingHost.h"

#include <QStringList>

#include "ModuleFacts.h"
#include "PortScan.h"
#include "portlist/PortMetrics.h"
#include "progress/CommErrorForm.h"
#include "progress/ProgressForm.h"
#include "progress/ProgressModel.h"
#include "resultlines/ResultLines.h"
#include "settings/Settings.h"

namespace {

// One entry per search list row, in list order; the progress rows are rebuilt from this list.
QStringList ListedPorts(const TPortMetrics& list) {
  QStringList ports;
  for (int row = 0; row < list.Count(); ++row) ports << QString::fromStdString(list.PortId(row));
  return ports;
}

QString TM1Name() {
  const std::string_view name = ModelDisplayName(TModuleModel::TM1);
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

bool IsTM1(const TProgressModel& progress, int row) {
  return ModelOfDeviceCode(static_cast<TDeviceCode>(progress.DeviceCode(row))) ==
         TModuleModel::TM1;
}

}  // namespace

// The model is declared before the form, so it is built first and exists when the form is
// constructed over *m_progress; swapping the two members would hand the form an unconstructed
// model.
TCommPotScalingHost::TCommPotScalingHost(TPortMetrics& searchList, TSettings& settings,
                                         QWidget* mainWindow)
    : m_searchList(searchList),
      m_settings(settings),
      m_progress(std::make_unique<TProgressModel>()),
      m_form(std::make_unique<TProgressForm>(*m_progress, mainWindow)) {
  m_form->SetSearchList(&m_searchList);
  m_form->SetSettings(&m_settings);
}

TCommPotScalingHost::~TCommPotScalingHost() = default;

TProgressModel* TCommPotScalingHost::Progress() { return m_progress.get(); }

void TCommPotScalingHost::Done() { m_progress->RequestClose(); }

std::optional<TFoundModule> TCommPotScalingHost::FindTM1() {
  m_form->ShowFor(true, false, {}, true, false);
  m_progress->RebuildRows(ListedPorts(m_searchList));
  TPortScanner scanner(m_searchList, *m_progress);
  scanner.SetTarget(m_settings.Text(TSetting::ComPort).toStdString());
  scanner.SetIgnoreTM1(false);
  // Scan errors open the communication error dialog over the progress form, and the dialog's
  // answer goes back to the scanner.
  scanner.SetCommErrorDialog([this](const QString& message, qint64 number) {
    TCommError dialog(m_form.get());
    return dialog.Show(message, number);
  });
  // ChooseTM1 runs only when ScanPorts returns true; a false return goes straight to -1, without
  // ChooseTM1's reports.
  const int row = scanner.ScanPorts(TModuleModel::TM1) ? ChooseTM1() : -1;
  if (row < 0) {
    Done();
    return std::nullopt;
  }
  QString port = m_progress->Cell(row, TProgressColumn::Port);
  // A port cell such as "COM3:" is returned as "COM3".
  if (port.endsWith(':')) port.chop(1);
  return TFoundModule{port.toStdString(),
                      m_progress->Cell(row, TProgressColumn::Version).toStdString()};
}

// A result line, then the communication error dialog unless prompts are suppressed.
void TCommPotScalingHost::ReportNoModules() {
  WriteResultLine(TResultTag::Error, QStringLiteral("302-No BASIC Zirkos found."));
  if (PromptsSuppressed()) return;
  const QString port = m_settings.Text(TSetting::ComPort);
  // Any ComPort value other than the auto keyword (case ignored) names one port, giving "No BASIC
  // Zirkos found on port COM3."; with the keyword the sentence ends after "found".
  const bool single = port.compare(kAutoTarget, Qt::CaseInsensitive) != 0;
  TCommError dialog(m_form.get());
  dialog.Show("No BASIC Zirkos found" + (single ? " on port " + port : QString()) + ".", 0);
}

// As Run chooses: no module at all, no TM1, one TM1, or the user's pick among several.
int TCommPotScalingHost::ChooseTM1() {
  int found = 0;
  int chosen = -1;
  int matching = 0;
  // found counts rows with a non-zero device code. Each row is made choosable exactly when it
  // holds a TM1, so a later pick can only land on a TM1. chosen keeps the last TM1 row.
  for (int row = 0; row < m_progress->RowCount(); ++row) {
    found += m_progress->DeviceCode(row) != 0;
    const bool tm1 = IsTM1(*m_progress, row);
    m_progress->SetChoosable(row, tm1);
    if (tm1) {
      chosen = row;
      ++matching;
    }
  }
  if (found == 0) {
    ReportNoModules();
    return -1;
  }
  if (matching == 0) {
    ReportError("303-No " + TM1Name() + " found.");
    return -1;
  }
  if (matching == 1) return chosen;
  // With two or more TM1s the form is shown again with a prompt. Only a kRetry answer takes the
  // selected row, and that row must be choosable; any other case gives -1.
  const int answer = m_form->ShowFor(
      true, false,
      "There is more than one " + TM1Name() + " connected to your computer. Please click on "
      "the desired unit from the list below and click the download button.",
      true, false);
  const int row = answer == TProgressForm::kRetry ? m_form->SelectedRow() : -1;
  return row >= 0 && m_progress->Choosable(row) ? row : -1;
}
