#include "InstanceHandOver.h"

#include "MainForm.h"

#include "files/FileNames.h"
#include "settings/ProductVersion.h"
#include "settings/Settings.h"
#include "x11/LaunchActivation.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kIdleCheckMs = 50;         // how often waiting files look for an idle window
constexpr int kActivationCheckMs = 500;  // then a window the desktop did not activate alerts

// Taken before the platform plug-in reads and clears the startup notification's id.
std::string LaunchToken() {
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
    if (const char* token = std::getenv(name); token != nullptr && token[0] != '\0') return token;
  return {};
}
const std::string kLaunchToken = LaunchToken();

std::string Bytes(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

TInstanceSetup InstanceSetupOf(const TSettings& settings, const TRunState& state) {
  TInstanceSetup setup;
  setup.ProductVersion = kProductVersion;
  setup.DisplayKey = DisplayKey(QGuiApplication::platformName().toStdString(),
                                Bytes(qgetenv("DISPLAY")), Bytes(qgetenv("WAYLAND_DISPLAY")));
  setup.AskRunning = settings.Boolean(TSetting::SingleInstanceOnly);
  setup.Request.Path = Bytes(EncodeFileName(state.FileName));
  if ((state.Switches & kSwitchReadOnly) != 0) setup.Request.Flags |= kRequestReadOnly;
  setup.Request.ActivationToken = kLaunchToken;
  return setup;
}

std::optional<int> HandOverToRunningEditor(TSingleInstance& instance, const TRunState& state) {
  const QByteArray program =
      QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit();
  const TInstanceOutcome outcome = instance.Check();
  if (!instance.Problem().isEmpty())
    std::fprintf(stderr, "%s: every start opens its own window: %s\n", program.constData(),
                 qPrintable(instance.Problem()));
  switch (outcome) {
    case TInstanceOutcome::GoOn:
      return std::nullopt;
    case TInstanceOutcome::HandedOver:
      return 0;
    case TInstanceOutcome::NotHandedOver:
      break;
  }
  const QByteArray request = state.FileName.isEmpty()
                                ? QByteArray("the request")
                                : "'" + EncodeFileName(state.FileName) + "'";
  std::fprintf(stderr, "%s: the running editor did not take %s over; try again.\n",
               program.constData(), request.constData());
  return kExitNotHandedOver;
}

TInstanceHandOver::TInstanceHandOver(TMainForm& form, TSingleInstance& instance)
    : m_form(form), m_instance(instance) {
  m_idleCheck.setInterval(kIdleCheckMs);
  connect(&m_idleCheck, &QTimer::timeout, this, &TInstanceHandOver::OpenWaitingFile);
  instance.SetReceiver([this](const TInstanceRequest& request) { Take(request); });
  form.SetCloseHold([this] { return OpenEveryWaitingFile(); });
  connect(&form, &TMainForm::ClosingChanged, this,
          [this](bool closing) { m_instance.SetClosing(closing); });
}

TInstanceHandOver::~TInstanceHandOver() {
  m_form.SetCloseHold(nullptr);
  m_instance.SetReceiver(nullptr);
}

void TInstanceHandOver::Take(const TInstanceRequest& request) {
  BringToFront(m_form, QString::fromStdString(request.ActivationToken));
  if (request.Path.empty()) return;
  m_waiting.push_back(request);
  m_idleCheck.start();
  QTimer::singleShot(0, this, &TInstanceHandOver::OpenWaitingFile);
}

// Nested event loops (a flow's waits, modal dialogs, menus) deliver requests too.
bool TInstanceHandOver::Idle() const {
  return !m_form.FlowRunning() && QApplication::activeModalWidget() == nullptr &&
         QApplication::activePopupWidget() == nullptr;
}

// Opened as a file, as the Open command does: recent files, the directive pass, errors
// reported here.
void TInstanceHandOver::OpenWaitingFile() {
  if (m_waiting.empty()) return m_idleCheck.stop();
  if (!Idle()) return;
  const TInstanceRequest request = m_waiting.front();
  m_waiting.pop_front();
  if (m_waiting.empty()) m_idleCheck.stop();
  Open(request);
}

void TInstanceHandOver::Open(const TInstanceRequest& request) {
  m_form.OpenStartFile(DecodeFileName(QByteArray::fromStdString(request.Path)),
                       (request.Flags & kRequestReadOnly) != 0);
}

// Their senders ended as if the files were open: they open now, and this close is called off.
bool TInstanceHandOver::OpenEveryWaitingFile() {
  if (m_waiting.empty()) return false;
  m_idleCheck.stop();
  for (const TInstanceRequest& request : std::exchange(m_waiting, {})) Open(request);
  return true;
}

void BringToFront(QWidget& window, const QString& activationToken) {
  if (!activationToken.isEmpty() && QGuiApplication::platformName().startsWith("wayland"))
    qputenv("XDG_ACTIVATION_TOKEN", activationToken.toLatin1());
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
  // Qt asks at the time of this process's last event, which focus stealing prevention
  // refuses when the user worked elsewhere since; the launch's own time is later.
  if (window.windowHandle() != nullptr)
    ActivateForLaunch(*window.windowHandle(), activationToken.toStdString());
  QTimer::singleShot(kActivationCheckMs, &window, [&window] {
    if (!window.isActiveWindow()) QApplication::alert(&window);
  });
}
