#pragma once
// What the pot scaling tool needs from the shell: a TM1 found on the serial ports with the
// progress window up, as Run finds its module. The editor core can take this over; until
// then TCommPotScalingHost does it on the scan and the progress window directly.

#include <memory>
#include <optional>
#include <string>

class QWidget;
class TPortMetrics;
class TProgressForm;
class TProgressModel;
class TSettings;

struct TFoundModule {
  std::string Port;
  std::string VersionText;
};

class TPotScalingHost {
 public:
  virtual ~TPotScalingHost() = default;
  // Scans the ComPort preference's port (the search list for "AUTO") and chooses a TM1;
  // nothing when none was chosen, which has been reported.
  virtual std::optional<TFoundModule> FindTM1() = 0;
  // The progress window's model while it is up, for the download's indicator.
  virtual TProgressModel* Progress() = 0;
  // The download has ended: the progress window goes.
  virtual void Done() = 0;
};

class TCommPotScalingHost : public TPotScalingHost {
 public:
  TCommPotScalingHost(TPortMetrics& searchList, TSettings& settings, QWidget* mainWindow);
  ~TCommPotScalingHost() override;

  std::optional<TFoundModule> FindTM1() override;
  TProgressModel* Progress() override;
  void Done() override;

 private:
  // The row of the chosen TM1; -1 when none (reported).
  int ChooseTM1();
  void ReportNoModules();

  TPortMetrics& m_searchList;
  TSettings& m_settings;
  std::unique_ptr<TProgressModel> m_progress;
  std::unique_ptr<TProgressForm> m_form;
};
