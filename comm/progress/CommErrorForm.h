#pragma once
// The communication error dialog: a message box whose text and buttons follow its mode.

#include <cstdint>
#include <functional>

#include "CommErrorText.h"
#include "ui/MsgForm.h"

// What the dialog's extra buttons open; a button without its hook is shown disabled.
struct TCommErrorHooks {
  std::function<void()> OpenPreferences;      // the preferences window at its port page
  std::function<void()> EditPorts;            // the search list window, modally
  std::function<void(int port)> ExcludePort;  // appends "-<port>" to the rules and saves
};

class TCommError : public TMsgForm {
  Q_OBJECT

 public:
  explicit TCommError(QWidget* owner = nullptr);
  void SetHooks(TCommErrorHooks hooks) { m_hooks = std::move(hooks); }
  // The number of the button that closed it.
  int Show(const QString& message, std::int64_t number);
  TCommErrorMode Mode() const { return m_mode; }

 protected:
  bool ButtonClicked(int tag) override;
  void showEvent(QShowEvent* event) override;

 private:
  const std::function<void()>* HookOf(const QString& caption) const;
  void EnableButtons();

  TCommErrorHooks m_hooks;
  TCommErrorMode m_mode = TCommErrorMode::Plain;
  int m_port = 0;
};
