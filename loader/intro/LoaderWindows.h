#pragma once
// The loader's prompts over its windows: the introduction window, the open dialog, the
// progress window of the scan, choice and download, and message boxes titled "Downloader".
// Nothing waits for a user when prompts are suppressed or nobody can see the windows.

#include "run/LoaderPrompts.h"

#include "progress/ProgressForm.h"

class TPortMetrics;
class TProgressModel;
class TResultWriter;

inline constexpr const char* kLoaderBoxTitle = "Downloader";

class TWindowLoaderPrompts : public TLoaderPrompts {
 public:
  TWindowLoaderPrompts(TProgressModel& progress, TPortMetrics& searchList);

  bool Introduce(const TObjectCode& record) override;
  QString OpenObjectFile() override;
  void ShowProgress(int model) override;
  int ChooseModule(const QString& message) override;
  void DownloadSucceeded() override;
  void SetBusy(bool busy) override;
  void BringToFront() override;

 private:
  TProgressForm m_progressForm;
  bool m_tm1 = false;  // the record's model, as the progress window's TM1 box shows it
};

// The error reporter's box, titled "Downloader".
void InstallLoaderErrorBox(TResultWriter& writer);
