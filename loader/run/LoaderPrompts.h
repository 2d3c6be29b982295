#pragma once
// Everything the loader shows goes through this one interface: the windows answer with the
// introduction window, dialogs and the progress window; tests with a recorder.

#include <QString>

struct TObjectCode;

class TLoaderPrompts {
 public:
  virtual ~TLoaderPrompts() = default;

  // The introduction window, modal; true when Download was chosen.
  virtual bool Introduce(const TObjectCode& record) = 0;
  // The "Open Object File" dialog; empty when cancelled.
  virtual QString OpenObjectFile() = 0;
  // The progress window in download mode for a record of the model (1..7); the progress
  // model's CloseRequested ends it.
  virtual void ShowProgress(int model) = 0;
  // The progress window's module choice: the chosen row, -1 when it was closed without one.
  virtual int ChooseModule(const QString& message) = 0;
  // The box "Download successful!".
  virtual void DownloadSucceeded() = 0;
  // The busy cursor while a download runs.
  virtual void SetBusy(bool busy) = 0;
  virtual void BringToFront() = 0;
};
