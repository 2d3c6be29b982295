/*
 * Keeps up to kTerminalCount debug terminals, each a window plus a session it owns, with a bitmask
 * marking which places 1..kTerminalCount are taken. OpenTerminal builds both in the first free
 * place. When a window emits Closed, its session moves into m_retired, keyed by that window, and
 * stays there until the window is destroyed. Hooks give other code closures that test whether a
 * place exists, lend and hand back its port, and run work under that port's lock. Lending and
 * handing back from another thread are passed to the window thread by a blocking call.
 */
#include "DebugTerminals.h"

#include <QMetaObject>
#include <QThread>

#include <mutex>
#include <string>

#include "DebugForm.h"
#include "identify/ModuleFacts.h"
#include "identify/PortSlotChoice.h"
#include "serial/PortSlots.h"

TDebugTerminals::TDebugTerminals(TSettings& settings, TPortMetrics* ports, TMacroSet& macros,
                                 TTerminalShell& shell, QObject* parent)
    : QObject(parent), m_services{settings, ports, macros, shell, *this} {}

// Deleting a retired window emits destroyed, whose handler erases that entry, so the loop empties
// the map.
TDebugTerminals::~TDebugTerminals() {
  CloseAll();
  // Closed windows whose deferred deletion has not run yet go before their sessions.
  while (!m_retired.empty()) delete m_retired.begin()->first;
}

TTerminalHooks TDebugTerminals::Hooks() {
  return {[this](int place) { return Exists(place); }, [this](int place) { LendPort(place); },
          [this](int place) { HandBack(place); },
          [](int place, const std::function<void()>& work) {
            // The work runs with this place's port lock held until it returns.
            std::lock_guard lock(TerminalPortLock(place));
            work();
          }};
}

bool TDebugTerminals::InWindowThread() const { return QThread::currentThread() == thread(); }

bool TDebugTerminals::Exists(int terminal) const {
  // Bit terminal-1 marks the place; for example, terminal 3 tests 1u<<2, which is 4.
  return terminal >= 1 && terminal <= kTerminalCount && (m_existing & (1u << (terminal - 1)));
}

int TDebugTerminals::FirstFree() const {
  for (int n = 1; n <= kTerminalCount; ++n)
    if (!Exists(n)) return n;
  // Zero means every place is taken.
  return 0;
}

TDebugForm* TDebugTerminals::Terminal(int terminal) const {
  return Exists(terminal) ? m_forms[static_cast<std::size_t>(terminal - 1)] : nullptr;
}

TTerminalSession* TDebugTerminals::Session(int terminal) const {
  return Exists(terminal) ? m_sessions[static_cast<std::size_t>(terminal - 1)].get() : nullptr;
}

int TDebugTerminals::OpenTerminal(int index, TTerminalMode mode, int model,
                                  bool bringToFront) {
  // A negative index only reports the first free place.
  if (index < 0) return FirstFree();
  if (TDebugForm* form = Terminal(index)) {
    form->StartTerminal(form->Mode(), form->Baud(), bringToFront);
    return FirstFree();
  }
  const int place = FirstFree();
  // Index 0 takes any free place, while a given index opens only if it is the first free one. For
  // example, with places 1 and 2 taken, index 4 returns 3 and opens nothing.
  if (place == 0 || (index != 0 && index != place)) return place;
  const auto at = static_cast<std::size_t>(place - 1);
  m_sessions[at] = std::make_unique<TTerminalSession>(place);
  auto* form = new TDebugForm(*m_sessions[at], m_services);
  connect(form, &TDebugForm::Closed, this, &TDebugTerminals::Closed);
  connect(form, &QObject::destroyed, this, [this](QObject* window) { m_retired.erase(window); });
  m_forms[at] = form;
  m_existing |= 1u << (place - 1);
  m_services.Shell.TerminalsChanged();
  // An unknown model takes its baud from the facts of None.
  const TModuleModel known = IsModuleModel(model) ? static_cast<TModuleModel>(model)
                                                 : TModuleModel::None;
  form->StartTerminal(mode, std::to_string(FactsOf(known).Baud), bringToFront);
  return FirstFree();
}

// The window goes on using its session until it is deleted.
void TDebugTerminals::Closed(int terminal) {
  const auto at = static_cast<std::size_t>(terminal - 1);
  m_retired[m_forms[at]] = std::move(m_sessions[at]);
  m_forms[at] = nullptr;
  m_existing &= ~(1u << (terminal - 1));
  m_services.Shell.TerminalsChanged();
}

void TDebugTerminals::GiveDebugFocus(int terminal) {
  TDebugForm* form = Terminal(terminal);
  if (form == nullptr) return;
  form->show();
  form->raise();
  form->activateWindow();
}

void TDebugTerminals::FocusNext(int terminal) {
  // Only later places are searched, so when none follows, focus goes to the main window.
  for (int n = terminal + 1; n <= kTerminalCount; ++n) {
    if (Exists(n)) {
      GiveDebugFocus(n);
      return;
    }
  }
  m_services.Shell.FocusMainWindow();
}

// F11 opens a terminal at the baud of a TM2.
void TDebugTerminals::OpenNewTerminal() {
  OpenTerminal(0, TTerminalMode::User, static_cast<int>(TModuleModel::TM2), true);
}

void TDebugTerminals::PortEvent(int kind, const QString& port) {
  for (TDebugForm* form : m_forms)
    if (form != nullptr) form->PortEvent(kind, port.toStdString());
}

void TDebugTerminals::CloseAll() {
  for (TDebugForm* form : m_forms)
    if (form != nullptr) form->close();
}

// A borrower in the window thread (a download) keeps the port until it has given it back,
// so stopping the event thread is enough; another thread's borrow also keeps the window
// side off the port while this thread goes on processing events.
void TDebugTerminals::LendPort(int terminal) {
  if (!InWindowThread()) {
    QMetaObject::invokeMethod(
        this,
        [this, terminal] {
          // The calling thread waits until the session has lent its port in the window thread.
          if (TTerminalSession* session = Session(terminal)) session->LendPort();
        },
        Qt::BlockingQueuedConnection);
    return;
  }
  // In the window thread, stopping the session's thread is enough.
  if (TTerminalSession* session = Session(terminal)) session->TerminateThread();
}

void TDebugTerminals::HandBack(int terminal) {
  if (!InWindowThread()) {
    QMetaObject::invokeMethod(
        this, [this, terminal] { HandBack(terminal); }, Qt::BlockingQueuedConnection);
    return;
  }
  // With no terminal left, the slot's port is closed under its lock.
  if (!Exists(terminal)) {
    std::lock_guard lock(TerminalPortLock(terminal));
    PortSlot(terminal).Close(true);
    return;
  }
  // The terminal exists here, so OpenTerminal restarts it with its own mode and baud, and
  // StartTerminal takes the lent port back.
  OpenTerminal(terminal, TTerminalMode::User, static_cast<int>(TModuleModel::TM2), false);
}
