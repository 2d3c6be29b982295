/*
 * Builds and runs one debug terminal window around a TTerminalSession. It has a control panel of
 * port and line lists, DTR/RTS boxes and status lamps, a splitter holding the transmit edit above
 * the TScreenView receive pane, and a button panel with view, log and save controls. The form is
 * registered as the session's view and offers methods such as ShowReceived, PortEvent, LogChanged
 * and PortLost, while user actions go to the session and per-terminal choices go to m_settings.
 * The first show runs ShowTerminal, which applies look, placement and view settings, fills the
 * port list, initialises and opens the port; StartTerminal repeats the initialise-and-open part on
 * a visible window. An event filter on the form and its children routes key presses to window
 * keys, macros, copying or sending.
 */
#include "DebugForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSplitterHandle>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

#include "portlist/PortMetrics.h"
#include "report/ResultLines.h"
#include "screen/ScreenSettings.h"
#include "screenview/ScreenView.h"
#include "serial/Serial.h"

// The port list refreshes itself from the search list whenever it drops down.
class TPortBox : public QComboBox {
 public:
  TPortBox(QWidget* parent, std::function<void()> refresh)
      : QComboBox(parent), m_refresh(std::move(refresh)) {}
  // The refresh runs before the popup opens, so the list shows the ports present at that moment;
  // the form passes FillPortList, which keeps the current choice selected.
  void showPopup() override {
    m_refresh();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> m_refresh;
};

namespace {

constexpr int kButtonPanelHeight = 33;  // pixels
constexpr int kButtonRowHeight = 29;    // pixels of the second row of the button panel
constexpr int kCloseButtonWidth = 76;   // pixels
constexpr int kCloseButtonMargin = 4;   // pixels from the right edge
constexpr int kButtonsOneRowMinWidth = 862;  // pixels; narrower puts the view controls below

const QColor kLampGreen(0x00, 0x80, 0x00);
const QColor kLampLime(0x00, 0xFF, 0x00);

// The setting controls: each list with its label before it, DTRBox, RTSBox, and each lamp
// with its label after it.
constexpr int kPanelControlCount = 5 * 2 + 2 + kLampCount * 2;

struct TPlace {
  QRect OneRow;   // panel 41 pixels high, window wider than 566 pixels
  QRect TwoRows;  // panel 79 pixels high
};

// Fixed positions of the setting controls in both layouts.
const TPlace kPanelPlaces[kPanelControlCount] = {
    {{4, 2, 76, 14}, {4, 2, 76, 14}},       {{4, 16, 76, 22}, {4, 16, 76, 22}},
    {{84, 2, 64, 14}, {84, 2, 64, 14}},     {{84, 16, 64, 22}, {84, 16, 64, 22}},
    {{152, 2, 58, 14}, {152, 2, 58, 14}},   {{152, 16, 58, 22}, {152, 16, 58, 22}},
    {{214, 2, 44, 14}, {214, 2, 44, 14}},   {{214, 16, 44, 22}, {214, 16, 44, 22}},
    {{262, 2, 50, 14}, {262, 2, 50, 14}},   {{262, 16, 50, 22}, {262, 16, 50, 22}},
    {{318, 2, 56, 18}, {4, 50, 56, 18}},    {{318, 20, 56, 18}, {64, 50, 56, 18}},
    {{384, 5, 14, 14}, {140, 44, 14, 14}},  {{378, 22, 26, 14}, {134, 60, 26, 14}},
    {{420, 5, 14, 14}, {176, 44, 14, 14}},  {{414, 22, 26, 14}, {170, 60, 26, 14}},
    {{456, 5, 14, 14}, {212, 44, 14, 14}},  {{450, 22, 26, 14}, {206, 60, 26, 14}},
    {{492, 5, 14, 14}, {248, 44, 14, 14}},  {{486, 22, 26, 14}, {242, 60, 26, 14}},
};

// The display, log and save controls after EchoOffBox: display mode list, timestamps box,
// log button, log indicator, save button, copy-all button.
constexpr int kViewControlCount = 6;
// Used by PlaceButtonPanel. The one-row places begin right of EchoOffBox, which ends at x 324. The
// two-row places begin at y 33, in the second row of the 62-pixel panel (33 + 29).
const TPlace kViewControlPlaces[kViewControlCount] = {
    {{332, 4, 72, 25}, {4, 33, 72, 25}},    {{410, 7, 92, 18}, {82, 36, 92, 18}},
    {{506, 4, 80, 25}, {178, 33, 80, 25}},  {{590, 8, 34, 17}, {262, 37, 34, 17}},
    {{628, 4, 70, 25}, {300, 33, 70, 25}},  {{702, 4, 76, 25}, {374, 33, 72, 25}},
};

const QColor kLogIndicatorColour(0xD0, 0x00, 0x00);
// Qt filter syntax: three choices separated by ";;", and the first is preselected.
constexpr const char* kLogFileFilter = "Log files (*.log);;Text files (*.txt);;All files (*)";

// Entry i labels list i, in the order port, baud, parity, data bits, flow, as PlaceControlPanel
// lays them out.
const char* const kListLabelTexts[] = {"Port", "Baud", "Parity", "Data", "Flow"};
const char* const kListLabelNames[] = {"PortLabel", "BaudLabel", "ParityLabel",
                                       "DataBitsLabel", "FlowLabel"};
// Indexed by TLamp value, since LampsChanged casts index i to TLamp.
const char* const kLampNames[kLampCount] = {"TXStatus", "RXStatus", "DSRStatus", "CTSStatus"};
const char* const kLampTexts[kLampCount] = {"TX", "RX", "DSR", "CTS"};

// Stored colours are 0x00BBGGRR: 0x0000FF gives red and 0xFF0000 gives blue.
QColor SettingColour(std::uint32_t value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The selected item's text, used to build TTerminalLine and to compare with port names.
std::string Text(const QComboBox* list) { return list->currentText().toStdString(); }

// Items are added in array order, so an index in the list equals the position in `items`; the
// display mode list relies on this.
QComboBox* MakeList(QWidget* parent, const char* name, std::span<const char* const> items) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  for (const char* item : items) list->addItem(item);
  return list;
}

// Typed text as the bytes the port sends.
std::string Bytes(const QString& text) { return text.toLatin1().toStdString(); }

// Keys without text, such as arrows, never count. With u'!' a space does not count; with u' ' it
// does.
bool IsCharacterKey(const QKeyEvent& key, char16_t from) {
  return !key.text().isEmpty() && key.text().front().unicode() >= from;
}

// StartLog passes confirmReplace false and SaveReceived passes true, so only saving asks before
// replacing an existing file.
QString DefaultFileChooser(QWidget* parent, const QString& caption, const QString& folder,
                           bool confirmReplace) {
  return QFileDialog::getSaveFileName(
      parent, caption, folder, kLogFileFilter, nullptr,
      confirmReplace ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
}

// The screen's lines as a text file: one line each, LF after every line.
std::string TextFile(const std::vector<std::string>& lines) {
  // {"a", "b"} gives "a\nb\n"; an empty list gives an empty file.
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

TDebugForm::TDebugForm(TTerminalSession& session, const TTerminalServices& services)
    : QWidget(nullptr),
      m_services(services),
      m_settings(services.Settings, session.Terminal()),
      m_session(session),
      m_chooseFile(DefaultFileChooser) {
  const int terminal = session.Terminal();
  // The destructor unregisters the form again.
  m_session.SetView(this);
  // Closing deletes the form, so closeEvent always runs before the destructor; m_closing keeps the
  // session from being closed twice.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("DebugTerminal%1").arg(terminal));
  setWindowTitle(QStringLiteral("Debug Terminal #%1").arg(terminal));
  setMinimumSize(kMinTerminalWidth, kMinTerminalHeight);
  BuildControls();
  ConnectControls();
  // This runs after BuildControls so that every control built there is filtered; eventFilter sees
  // their key presses before they do.
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  // Both panels are placed for the starting width; resizeEvent repeats this on every size change.
  PlaceControlPanel();
  PlaceButtonPanel();
}

TDebugForm::~TDebugForm() {
  // Deleting without a close event still closes the session; the view is unset last.
  if (!m_closing) m_session.Close();
  m_session.SetView(nullptr);
}

// A vertical stack: the control panel, the transmit/receive panel with stretch 1 taking all spare
// height, and the button panel.
void TDebugForm::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildControlPanel();
  layout->addWidget(m_controlPanel);

  m_txRxPanel = new QWidget(this);
  m_txRxPanel->setObjectName("TxRxPanel");
  auto* txRx = new QVBoxLayout(m_txRxPanel);
  txRx->setContentsMargins(0, 0, 0, 0);
  m_splitter = new QSplitter(Qt::Vertical, m_txRxPanel);
  m_splitter->setObjectName("Splitter");
  // Neither pane can be dragged down to nothing.
  m_splitter->setChildrenCollapsible(false);
  m_transmitter = new QPlainTextEdit(m_splitter);
  m_transmitter->setObjectName("Transmitter");
  // Tab moves the focus instead of typing, which is why TypedInTransmitter does not send Tab
  // either.
  m_transmitter->setTabChangesFocus(true);
  m_transmitter->setMinimumHeight(kMinTransmitHeight);
  m_receiver = new TScreenView(m_splitter);
  m_receiver->setObjectName("Receiver");
  m_receiver->verticalScrollBar()->setObjectName("VScrollBar");
  m_receiver->horizontalScrollBar()->setObjectName("HScrollBar");
  m_splitter->addWidget(m_transmitter);
  m_splitter->addWidget(m_receiver);
  // Index 1 is the receiver, so resizing the window grows the receive pane while the transmitter
  // keeps its height.
  m_splitter->setStretchFactor(1, 1);
  txRx->addWidget(m_splitter);
  layout->addWidget(m_txRxPanel, 1);

  BuildButtonPanel();
  layout->addWidget(m_buttonPanel);
}

void TDebugForm::BuildControlPanel() {
  m_controlPanel = new QWidget(this);
  m_controlPanel->setObjectName("ControlPanel");
  // The port list refills itself through FillPortList whenever it drops down.
  m_comPort = new TPortBox(m_controlPanel, [this] { FillPortList(); });
  m_comPort->setObjectName("DComPort");
  // The list has an entry before any port is found; SelectPort falls back to index 0 when a name
  // is missing.
  m_comPort->addItem(kNoPort);
  m_baudRate = MakeList(m_controlPanel, "DBaudRate", kBaudRateItems);
  m_parity = MakeList(m_controlPanel, "DParity", kParityItems);
  m_dataBits = MakeList(m_controlPanel, "DDataBits", kDataBitsItems);
  m_flowControl = MakeList(m_controlPanel, "DFlowControl", kFlowControlItems);
  // ApplyControls never includes this list, only its label, so it stays as set here.
  m_flowControl->setEnabled(false);
  for (std::size_t i = 0; i < m_listLabels.size(); ++i) {
    m_listLabels[i] = new QLabel(kListLabelTexts[i], m_controlPanel);
    m_listLabels[i]->setObjectName(kListLabelNames[i]);
  }
  m_dtrBox = new QCheckBox("DTR", m_controlPanel);
  m_dtrBox->setObjectName("DTRBox");
  m_rtsBox = new QCheckBox("RTS", m_controlPanel);
  m_rtsBox->setObjectName("RTSBox");
  // The lamps and their labels start hidden; LampsChanged shows each one whose colour is not
  // Hidden.
  for (int i = 0; i < kLampCount; ++i) {
    m_lamps[i] = new QFrame(m_controlPanel);
    m_lamps[i]->setObjectName(kLampNames[i]);
    m_lamps[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_lamps[i]->setAutoFillBackground(true);
    m_lamps[i]->hide();
    m_lampLabels[i] = new QLabel(kLampTexts[i], m_controlPanel);
    m_lampLabels[i]->setAlignment(Qt::AlignCenter);
    m_lampLabels[i]->hide();
  }
}

void TDebugForm::BuildButtonPanel() {
  m_buttonPanel = new QWidget(this);
  m_buttonPanel->setObjectName("ButtonPanel");
  // PlaceButtonPanel changes this height when the view controls need a second row.
  m_buttonPanel->setFixedHeight(kButtonPanelHeight);
  // Click focus lets the panel itself take the focus. SelectionStarted moves the focus here, out
  // of the transmitter, so that HandleCopyKey copies the selection.
  m_buttonPanel->setFocusPolicy(Qt::ClickFocus);
  const auto button = [this](const char* name, const char* text, QRect place) {
    auto* b = new QPushButton(text, m_buttonPanel);
    b->setObjectName(name);
    b->setGeometry(place);
    return b;
  };
  m_macrosButton = button("MacrosButton", "&Macros...", {4, 4, 84, 25});
  m_pauseButton = button("PauseResumeButton", kPauseCaption, {92, 4, 76, 25});
  m_clearButton = button("ClearButton", "Clea&r", {172, 4, 64, 25});
  // The x of 0 is temporary; PlaceButtonPanel moves the button to the right edge.
  m_closeButton = button("CloseButton", "C&lose", {0, 4, kCloseButtonWidth, 25});
  m_captureButton = button("CaptureButton", "Capture", {0, 4, 0, 0});
  m_captureButton->hide();
  m_echoOffBox = new QCheckBox("Echo Off", m_buttonPanel);
  m_echoOffBox->setObjectName("EchoOffBox");
  m_echoOffBox->setGeometry(244, 7, 80, 18);
  BuildViewControls();
}

void TDebugForm::BuildViewControls() {
  // Built from kDisplayModeNames in TDisplayMode order, so the list index and the mode's value are
  // the same; ApplyViewSettings and ChangeDisplayMode cast between them.
  m_displayMode = MakeList(m_buttonPanel, "DisplayModeBox", kDisplayModeNames);
  m_displayMode->setToolTip("How received bytes are shown");
  m_timestampsBox = new QCheckBox("&Timestamps", m_buttonPanel);
  m_timestampsBox->setObjectName("TimestampsBox");
  m_timestampsBox->setToolTip("Start each received line with the time it came");
  m_logButton = new QPushButton(m_buttonPanel);
  m_logButton->setObjectName("LogButton");
  // Kept in m_logMenu and attached to the log button only while no log runs; see
  // UpdateLogControls.
  m_logMenu = FormatMenu("Log", [this](TLogFormat format) { StartLog(format); });
  m_logIndicator = new QLabel("LOG", m_buttonPanel);
  m_logIndicator->setObjectName("LogIndicator");
  m_logIndicator->setAlignment(Qt::AlignCenter);
  m_logIndicator->setAutoFillBackground(true);
  QPalette palette = m_logIndicator->palette();
  palette.setColor(QPalette::Window, kLogIndicatorColour);
  palette.setColor(QPalette::WindowText, Qt::white);
  m_logIndicator->setPalette(palette);
  m_saveButton = new QPushButton("Sa&ve", m_buttonPanel);
  m_saveButton->setObjectName("SaveButton");
  m_saveButton->setMenu(
      FormatMenu("Save", [this](TLogFormat format) { SaveReceived(format); }));
  m_copyAllButton = new QPushButton("Cop&y All", m_buttonPanel);
  m_copyAllButton->setObjectName("CopyAllButton");
  // Sets the log button's text and menu and the indicator from the session's log state.
  UpdateLogControls();
}

// "&Received Bytes..." and "&Text as Shown...", named prefix + "RawAction" and
// prefix + "TextAction".
QMenu* TDebugForm::FormatMenu(const char* namePrefix,
                              const std::function<void(TLogFormat)>& chosen) {
  // Parented to the button panel, so Qt deletes the menu with the panel.
  auto* menu = new QMenu(m_buttonPanel);
  const auto add = [&](const char* text, const char* name, TLogFormat format) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString(namePrefix) + name);
    // The handler holds its own copies of `chosen` and `format`, so it stays valid after
    // FormatMenu returns.
    connect(action, &QAction::triggered, this, [chosen, format] { chosen(format); });
  };
  add("&Received Bytes...", "RawAction", TLogFormat::Raw);
  add("&Text as Shown...", "TextAction", TLogFormat::Text);
  return menu;
}

void TDebugForm::ConnectControls() {
  // `activated` fires only on a user's choice, not on setCurrentIndex, so SelectPort and
  // SelectItem never trigger a port change or reconfiguration.
  connect(m_comPort, &QComboBox::activated, this, &TDebugForm::ApplyPortChange);
  for (QComboBox* list : {m_baudRate, m_parity, m_dataBits, m_flowControl})
    connect(list, &QComboBox::activated, this, &TDebugForm::ChangeLineSettings);
  // `clicked` comes only from the user, so the setChecked calls in OpenTerminalPort do not reach
  // the session.
  connect(m_dtrBox, &QCheckBox::clicked, this, [this](bool on) { m_session.SetDtr(on); });
  connect(m_rtsBox, &QCheckBox::clicked, this, [this](bool on) { m_session.SetRts(on); });
  connect(m_receiver, &TScreenView::FirstLayout, this, [this] { m_session.LaidOut(); });
  // Focus moves out of the transmitter so that Ctrl+C copies the new selection.
  connect(m_receiver, &TScreenView::SelectionStarted, this,
          [this] { m_buttonPanel->setFocus(); });
  connect(m_macrosButton, &QPushButton::clicked, this,
          [this] { m_services.Shell.ShowMacroKeys(this); });
  connect(m_pauseButton, &QPushButton::clicked, this, [this] { m_session.PressPause(); });
  connect(m_clearButton, &QPushButton::clicked, this, [this] { ClearRxBuffers(true); });
  connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
  connect(m_displayMode, &QComboBox::activated, this, &TDebugForm::ChangeDisplayMode);
  connect(m_timestampsBox, &QCheckBox::clicked, this, &TDebugForm::ChangeTimestamps);
  // Only stops a log: while no log runs, the button carries the log menu instead.
  connect(m_logButton, &QPushButton::clicked, this, [this] { m_session.StopLog(); });
  connect(m_copyAllButton, &QPushButton::clicked, this, [this] { m_receiver->CopyAll(); });
}

void TDebugForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceControlPanel();
  PlaceButtonPanel();
}

// The buttons of old stay where they were; the view controls follow them in the same row
// when the window is wide enough, otherwise in a second row.
void TDebugForm::PlaceButtonPanel() {
  // A width of 900 gives one row and a 33-pixel panel; a width of 700 gives two rows and 62
  // pixels.
  const bool oneRow = width() >= kButtonsOneRowMinWidth;
  m_buttonPanel->setFixedHeight(oneRow ? kButtonPanelHeight
                                       : kButtonPanelHeight + kButtonRowHeight);
  QWidget* const controls[kViewControlCount] = {m_displayMode, m_timestampsBox, m_logButton,
                                                m_logIndicator, m_saveButton, m_copyAllButton};
  for (int i = 0; i < kViewControlCount; ++i)
    controls[i]->setGeometry(oneRow ? kViewControlPlaces[i].OneRow
                                    : kViewControlPlaces[i].TwoRows);
  // Right-aligned, keeping y: at a width of 900 it goes to x 900 - 76 - 4 = 820.
  m_closeButton->move(width() - kCloseButtonWidth - kCloseButtonMargin, m_closeButton->y());
}

void TDebugForm::PlaceControlPanel() {
  const bool oneRow = width() >= kOneRowMinWidth;
  m_controlPanel->setFixedHeight(oneRow ? kOneRowPanelHeight : kTwoRowPanelHeight);
  // Same order as kPanelPlaces: each label before its list, then DTRBox and RTSBox, then each lamp
  // followed by its label.
  QWidget* const controls[kPanelControlCount] = {
      m_listLabels[0], m_comPort,  m_listLabels[1], m_baudRate,      m_listLabels[2],
      m_parity,        m_listLabels[3], m_dataBits, m_listLabels[4], m_flowControl,
      m_dtrBox,        m_rtsBox,   m_lamps[0],      m_lampLabels[0], m_lamps[1],
      m_lampLabels[1], m_lamps[2], m_lampLabels[2], m_lamps[3],      m_lampLabels[3]};
  for (int i = 0; i < kPanelControlCount; ++i)
    controls[i]->setGeometry(oneRow ? kPanelPlaces[i].OneRow : kPanelPlaces[i].TwoRows);
}

void TDebugForm::ApplyLook() {
  const TTerminalLook look = m_settings.Look();
  QPalette palette = m_transmitter->palette();
  palette.setColor(QPalette::Base, SettingColour(look.TransmitBackground));
  palette.setColor(QPalette::Text, SettingColour(look.TransmitText));
  m_transmitter->setPalette(palette);
  QFont font(kScreenFontFamily, std::max(1, look.FontSize));
  font.setStyleHint(QFont::TypeWriter);
  m_transmitter->setFont(font);
  m_transmitter->setLineWrapMode(look.WrapTransmitPane ? QPlainTextEdit::WidgetWidth
                                                       : QPlainTextEdit::NoWrap);
  // Style and config are both read from the settings store rather than from `look`.
  m_receiver->SetScreenStyle(ScreenStyleFromSettings(m_settings.Store()));
  m_receiver->SetConfig(ScreenConfigFromSettings(m_settings.Store()));
}

void TDebugForm::ApplyPlacement() {
  const TTerminalPlacement placement = m_settings.Placement();
  const TWindowPlacement& window = placement.Window;
  // With no stored window, the window is centred on the primary screen and the splitter keeps its
  // own sizes.
  if (!window.Stored()) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
    return;
  }
  // The stored right and bottom edges give the size: width is Right - Left.
  setGeometry(window.Left, window.Top, window.Right - window.Left, window.Bottom - window.Top);
  if (window.State == TWindowPlacement::kMaximized) setWindowState(Qt::WindowMaximized);
  // The transmitter gets at least kMinTransmitHeight and the receiver the rest of the current
  // total, never negative. A total of 400 and a stored 120 give {120, 280}; a stored 500 gives
  // {500, 0}.
  const int transmit = std::max(placement.TransmitHeight, kMinTransmitHeight);
  const QList<int> sizes = m_splitter->sizes();
  const int total = sizes.size() == 2 ? sizes[0] + sizes[1] : 0;
  m_splitter->setSizes({transmit, std::max(0, total - transmit)});
}

void TDebugForm::FillPortList() {
  const std::string current = Text(m_comPort);
  // No change signals while the list is cleared and refilled.
  const QSignalBlocker block(m_comPort);
  m_comPort->clear();
  for (const std::string& port : TerminalPortChoices(m_services.Ports))
    m_comPort->addItem(QString::fromStdString(port));
  // The previous name is added back only when the session has that very port open, so an open port
  // stays shown even when the search list lacks it; otherwise a missing name falls back to the
  // first item.
  const bool openOnCurrent = m_session.PortOpen() && SamePortName(m_session.Port().PortName(),
                                                                  current);
  SelectPort(current, openOnCurrent);
}

void TDebugForm::SelectPort(const std::string& port, bool addWhenMissing) {
  const QSignalBlocker block(m_comPort);
  // MatchFixedString compares without regard to case, so "com3" selects "COM3".
  int index = m_comPort->findText(QString::fromStdString(port), Qt::MatchFixedString);
  if (index < 0 && addWhenMissing && !port.empty()) {
    m_comPort->addItem(QString::fromStdString(port));
    index = m_comPort->count() - 1;
  }
  // A name not found and not added selects index 0.
  m_comPort->setCurrentIndex(std::max(index, 0));
}

void TDebugForm::SelectItem(QComboBox* list, const std::string& text) {
  const QSignalBlocker block(list);
  const QString item = QString::fromStdString(text);
  // findText here is case sensitive, so a saved or default value that is not listed, even one that
  // differs only in case, is added and then selected.
  if (list->findText(item) < 0) list->addItem(item);
  list->setCurrentIndex(list->findText(item));
}

TTerminalLine TDebugForm::CurrentLine() const {
  // The five lists' texts, in TTerminalLine order: port, baud, parity, data bits, flow control.
  return {Text(m_comPort), Text(m_baudRate), Text(m_parity), Text(m_dataBits),
          Text(m_flowControl)};
}

void TDebugForm::StartTerminal(TTerminalMode mode, std::string baud, bool bringToFront) {
  std::optional<TTM1DebugTable> tm1;
  // Only TM1 mode needs the shell's TM1 debug table.
  if (mode == TTerminalMode::TM1) tm1 = m_services.Shell.TM1DebugTable();
  m_session.SetMode(mode, std::move(baud), std::move(tm1));
  m_session.TakeBackPort();
  m_receiver->Screen().SetTM1Mode(mode == TTerminalMode::TM1);
  // A hidden window is only shown: showEvent then runs ShowTerminal, which initialises and opens
  // the port itself.
  if (!isVisible()) {
    show();
    return;
  }
  // On a visible window: stop the thread and timers, clear the screen and history, re-select the
  // lists without the saved line, and reopen.
  m_session.TerminateThread();
  m_session.StopTimers();
  ClearRxBuffers(true);
  Initialise(false);
  OpenTerminalPort();
  if (bringToFront) {
    raise();
    activateWindow();
  }
}

void TDebugForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show that comes from show(); spontaneous shows come from the window system.
  if (m_firstShow && !event->spontaneous()) ShowTerminal();
}

void TDebugForm::ShowTerminal() {
  setWindowTitle(kTerminalCaption);
  m_session.StopTimers();
  ApplyLook();
  ApplyPlacement();
  m_echoOffBox->setChecked(m_settings.EchoOff());
  ApplyViewSettings();
  // The list is filled before Initialise so that SelectPort finds ports already listed.
  FillPortList();
  Initialise(true);
  m_firstShow = false;
  OpenTerminalPort();
}

void TDebugForm::Initialise(bool firstShow) {
  m_transmitter->clear();
  m_session.Initialise();
  // Modes other than User take the session's port, Baud() and the default line settings. User mode
  // restores the saved line only on the first show, without adding a missing port; later User
  // calls leave the lists as they are.
  if (Mode() != TTerminalMode::User) {
    SelectPort(m_session.Port().PortName(), true);
    SelectItem(m_baudRate, Baud());
    SelectItem(m_parity, kDefaultParity);
    SelectItem(m_dataBits, kDefaultDataBits);
    SelectItem(m_flowControl, kDefaultFlowControl);
  } else if (firstShow) {
    const TTerminalLine saved = m_settings.SavedLine();
    SelectPort(saved.Port, false);
    SelectItem(m_baudRate, saved.Baud);
    SelectItem(m_parity, saved.Parity);
    SelectItem(m_dataBits, saved.DataBits);
    SelectItem(m_flowControl, saved.FlowControl);
  }
  ApplyControls();
}

void TDebugForm::OpenTerminalPort() {
  const bool wasOpen = m_session.PortOpen();
  const bool open = m_session.OpenPort(CurrentLine());
  // When opening fails, the list shows kNoPort and the controls follow the closed state.
  if (!open) {
    SelectPort(kNoPort, false);
    ApplyControls();
    return;
  }
  // The caption is reset only when a port opens afresh, for example after a removal caption.
  if (!wasOpen) setWindowTitle(kTerminalCaption);
  SelectPort(m_session.Port().PortName(), true);
  const bool tm1 = Mode() == TTerminalMode::TM1;
  // TM1 starts with DTR on, RTS off and Echo Off cleared; setChecked sends no clicked signal, so
  // the session is not told.
  m_dtrBox->setChecked(tm1);
  m_rtsBox->setChecked(false);
  if (tm1) m_echoOffBox->setChecked(false);
  ApplyControls();
  // TM1 gets the scroll bar because typing is not sent in TM1 mode (see RedirectToTransmitter).
  if (tm1)
    m_receiver->verticalScrollBar()->setFocus();
  else
    m_transmitter->setFocus();
}

void TDebugForm::ApplyControls() {
  // The enabled and visible state of each control depends only on whether the port is open and on
  // the mode.
  const TTerminalControls c = ControlsFor(m_session.PortOpen(), Mode());
  m_comPort->setEnabled(c.PortList);
  m_listLabels[0]->setEnabled(c.PortList);
  const std::initializer_list<QWidget*> settingLists = {
      m_baudRate, m_parity, m_dataBits, m_listLabels[1], m_listLabels[2], m_listLabels[3],
      m_listLabels[4]};
  for (QWidget* w : settingLists)
    w->setEnabled(c.SettingLists);
  m_dtrBox->setEnabled(c.LineBoxes);
  m_rtsBox->setEnabled(c.LineBoxes);
  m_transmitter->setVisible(c.TransmitterVisible);
  m_transmitter->setEnabled(c.Transmitter);
  // Handle 1 lies between the transmitter and the receiver; it moves only when the transmitter is
  // usable.
  if (QSplitterHandle* handle = m_splitter->handle(1)) handle->setEnabled(c.Transmitter);
  m_receiver->setEnabled(c.Receiver);
  m_echoOffBox->setEnabled(c.EchoOff);
  // Both the pause and clear buttons and the lamps depend on the port state just applied.
  PauseChanged();
  LampsChanged();
}

void TDebugForm::ApplyPortChange() {
  if (m_session.PortOpen()) {
    // The same port, as SamePortName judges it, is left open; any other choice releases it first.
    if (SamePortName(m_session.Port().PortName(), Text(m_comPort))) return;
    m_session.ReleasePort();
  }
  OpenTerminalPort();
}

void TDebugForm::ChangeLineSettings() {
  // A closed port gets these settings later through CurrentLine when it opens.
  if (m_session.PortOpen()) m_session.Configure(CurrentLine());
}

void TDebugForm::ClearRxBuffers(bool clearScreen) {
  // The session's history is always cleared; the screen only when asked.
  if (clearScreen) m_receiver->ClearScreen();
  m_session.ClearHistory();
}

void TDebugForm::PortEvent(int kind, const std::string& port) {
  // Ignored once closing has begun.
  if (m_closing) return;
  // A download that borrowed the port met the removal first: the slot closed, keeping the
  // name, while the list still shows the port.
  const bool lostWhileLent =
      SamePortName(m_session.KeptPortName(), port) && Text(m_comPort) != kNoPort;
  // Removal is handled for the port in use or one lost while lent; an arrival reopens the kept
  // name only when the session awaits that port.
  if (kind == static_cast<int>(TPortEventKind::Removal) &&
      (m_session.UsesPort(port) || lostWhileLent))
    HandleRemoval(port);
  else if (kind == static_cast<int>(TPortEventKind::Arrival) && m_session.AwaitsPort(port))
    HandleArrival(m_session.KeptPortName());
}

void TDebugForm::HandleRemoval(const std::string& port) {
  setWindowTitle(QString::fromStdString(RemovedCaption(port)));
  // The list shows kNoPort first, so ApplyPortChange sees a different choice and releases the port
  // before trying to open.
  SelectPort(kNoPort, false);
  m_session.MarkRemoved();
  ApplyPortChange();
}

void TDebugForm::HandleArrival(const std::string& port) {
  setWindowTitle(QString::fromStdString(ReopeningCaption(port)));
  // The refill lists the arrived port; SelectPort adds it if it is still missing, and
  // ApplyPortChange opens it.
  FillPortList();
  SelectPort(port, true);
  ApplyPortChange();
}

void TDebugForm::ShowReceived(std::string_view bytes, TArrival at) {
  m_receiver->Write(bytes, at);
}

void TDebugForm::MacroSent(std::string_view text) {
  // Latin-1 gives one character per byte; CR LF becomes one line break in the edit, so "AT\r\n"
  // shows as "AT\n".
  QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  InsertAtEnd(shown.replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void TDebugForm::LogChanged(const std::string& message) {
  UpdateLogControls();
  if (!message.empty()) ReportError(QString::fromStdString(message));
}

// The log button starts a log through its menu and stops a running one; a log of text
// takes the screen's lines as they are finished.
void TDebugForm::UpdateLogControls() {
  const TTerminalLog& log = m_session.Log();
  m_logButton->setText(log.Active() ? "Stop Lo&g" : "Lo&g");
  // A menu is attached only while no log runs, so a click on a running log's button reaches
  // StopLog.
  m_logButton->setMenu(log.Active() ? nullptr : m_logMenu);
  m_logIndicator->setVisible(log.Active());
  m_logIndicator->setToolTip(QString::fromStdString(log.Path()));
  TScreen& screen = m_receiver->Screen();
  // Only a text log takes finished screen lines; any other state removes the sink.
  if (log.Active() && log.Format() == TLogFormat::Text)
    screen.SetLineSink([this](std::string_view line) { m_session.LogShownLine(line); });
  else
    screen.SetLineSink(nullptr);
}

void TDebugForm::ApplyViewSettings() {
  const TDisplayMode mode = m_settings.DisplayMode();
  // The list index equals the mode's value because the list was built in TDisplayMode order.
  m_displayMode->setCurrentIndex(static_cast<int>(mode));
  m_timestampsBox->setChecked(m_settings.Timestamps());
  m_receiver->SetDisplayMode(mode);
  m_receiver->SetTimestamps(m_settings.Timestamps());
}

void TDebugForm::ChangeDisplayMode(int index) {
  // An index outside the list maps to the nearest mode: -1 gives Text.
  const auto mode = static_cast<TDisplayMode>(std::clamp(index, 0, kDisplayModeCount - 1));
  m_receiver->SetDisplayMode(mode);
  m_settings.SetDisplayMode(mode);
}

void TDebugForm::ChangeTimestamps(bool on) {
  m_receiver->SetTimestamps(on);
  m_settings.SetTimestamps(on);
}

// Starts in the folder of the last log or saved history; that folder is kept.
QString TDebugForm::ChooseFile(const QString& caption, bool confirmReplace) {
  const QString path = m_chooseFile(this, caption, m_settings.FileFolder(), confirmReplace);
  // A cancelled dialog returns an empty path and keeps the old folder.
  if (!path.isEmpty()) m_settings.SetFileFolder(QFileInfo(path).absolutePath());
  return path;
}

void TDebugForm::StartLog(TLogFormat format) {
  const QString path = ChooseFile(
      format == TLogFormat::Raw ? "Log Received Bytes" : "Log Text as Shown", false);
  if (path.isEmpty()) return;
  // encodeName gives the path in the local file-system encoding.
  const std::string message = m_session.StartLog(QFile::encodeName(path).toStdString(), format);
  if (!message.empty()) ReportError(QString::fromStdString(message));
}

void TDebugForm::SaveReceived(TLogFormat format) {
  const QString path = ChooseFile(
      format == TLogFormat::Raw ? "Save Received Bytes" : "Save Text as Shown", true);
  if (path.isEmpty()) return;
  // Raw saves the session's received history; text saves the screen's shown lines, which leave out
  // trailing blank lines.
  const std::string bytes = format == TLogFormat::Raw
                                ? m_session.HistoryBytes()
                                : TextFile(m_receiver->Screen().ShownLines());
  const std::string message = SaveOutputFile(QFile::encodeName(path).toStdString(), bytes);
  if (!message.empty()) ReportError(QString::fromStdString(message));
}

void TDebugForm::LampsChanged() {
  for (int i = 0; i < kLampCount; ++i) {
    // Index i is cast to TLamp, matching the lamp name and text tables. Hidden hides the lamp and
    // its label; Lime is bright green, any other colour dark green.
    const TLampColour colour = m_session.Lamp(static_cast<TLamp>(i));
    m_lamps[i]->setVisible(colour != TLampColour::Hidden);
    m_lampLabels[i]->setVisible(colour != TLampColour::Hidden);
    QPalette palette = m_lamps[i]->palette();
    palette.setColor(QPalette::Window, colour == TLampColour::Lime ? kLampLime : kLampGreen);
    m_lamps[i]->setPalette(palette);
  }
}

void TDebugForm::PauseChanged() {
  const TPauseControl& pause = m_session.Pause();
  const bool open = m_session.PortOpen();
  m_pauseButton->setText(QString::fromStdString(pause.Caption()));
  // Both buttons stay disabled without an open port, whatever the pause state allows.
  m_pauseButton->setEnabled(open && pause.ButtonEnabled());
  m_clearButton->setEnabled(open && pause.ClearEnabled());
}

// The port noticed the removal itself, before (or without) a notice from the system.
void TDebugForm::PortLost() {
  const std::string kept = m_session.KeptPortName();
  // Nothing to do when closing, with no kept name, or when the list already shows no port because
  // the removal was handled.
  if (m_closing || kept.empty() || Text(m_comPort) == kNoPort) return;
  HandleRemoval(kept);
}

void TDebugForm::OutOfMemory() {
  ReportError(kOutOfMemoryMessage);
  // The message is reported before the window closes.
  close();
}

void TDebugForm::closeEvent(QCloseEvent* event) {
  if (!m_closing) {
    // The flag makes the session close, the placement save and Closed each happen only once.
    m_closing = true;
    m_session.Close();
    SavePlacement();
    emit Closed(Terminal());
  }
  event->accept();
}

void TDebugForm::SavePlacement() {
  TTerminalPlacement placement = m_settings.Placement();
  const bool maximized = isMaximized();
  // A maximised window stores its normal geometry and the maximised state, so restoring it gives a
  // sensible unmaximised size.
  const QRect r = maximized ? normalGeometry() : geometry();
  placement.Window = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height(),
                      maximized ? TWindowPlacement::kMaximized : TWindowPlacement::kNormal};
  // A hidden transmitter keeps the stored height.
  if (m_transmitter->isVisible()) placement.TransmitHeight = m_transmitter->height();
  // TM1 mode forces Echo Off off; that is not the user's choice to keep.
  const bool echoOff =
      Mode() == TTerminalMode::TM1 ? m_settings.EchoOff() : m_echoOffBox->isChecked();
  m_settings.Save(placement, echoOff);
}

bool TDebugForm::eventFilter(QObject* watched, QEvent* event) {
  // Moving the focus into the transmitter drops the receiver's selection.
  if (event->type() == QEvent::FocusIn && InTransmitter(watched)) m_receiver->ClearSelection();
  if (event->type() != QEvent::KeyPress) return false;
  // Keys travel on to parent widgets when the focused one ignores them; act only once.
  QWidget* focus = QApplication::focusWidget();
  // The filter sits on the form and on every child, so one key press reaches it once for each
  // widget it passes through; only the focus widget, or the form when nothing has focus, handles
  // it.
  if (watched != (focus != nullptr ? static_cast<QObject*>(focus) : this)) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  // Window keys come first, then macros, then copying; a key any of them takes goes no further.
  if (HandleWindowKey(key) || HandleMacroKey(key) || HandleCopyKey(key)) return true;
  if (InTransmitter(watched)) {
    // The key is sent and also left for the edit to insert, so it shows there.
    TypedInTransmitter(key);
    return false;
  }
  if (InButtonPanel(watched))
    return IsCharacterKey(key, u'!') && (qobject_cast<QAbstractButton*>(watched) != nullptr ||
                                         qobject_cast<QComboBox*>(watched) != nullptr);
  return RedirectToTransmitter(watched, key);
}

bool TDebugForm::HandleWindowKey(const QKeyEvent& key) {
  const bool pipe = m_services.Shell.PipeMode();
  // Keypad keys count as the plain keys.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  // F12 works even in pipe mode; the other window keys only outside it.
  if (key.key() == Qt::Key_F12 && modifiers == Qt::NoModifier) {
    m_services.Owner.FocusNextTerminal(Terminal());
    return true;
  }
  if (pipe) return false;
  if (key.key() == Qt::Key_F9 && modifiers == Qt::NoModifier) {
    m_services.Shell.Run();
    return true;
  }
  if (key.key() == Qt::Key_F11 && modifiers == Qt::NoModifier) {
    m_services.Owner.OpenNewTerminal();
    return true;
  }
  if (key.key() == Qt::Key_QuoteLeft && modifiers == Qt::ControlModifier) {
    m_services.Shell.FocusMainWindow();
    return true;
  }
  return false;
}

bool TDebugForm::HandleMacroKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  if (modifiers != (Qt::ControlModifier | Qt::ShiftModifier) || key.key() < Qt::Key_A ||
      key.key() > Qt::Key_Z)
    return false;
  // Key_A to Key_Z are consecutive, so Key_M gives 'M'.
  const char letter = static_cast<char>('A' + (key.key() - Qt::Key_A));
  // When PressMacro declines, the key goes on to copying and sending.
  if (!m_session.PressMacro(m_services.Macros, letter, m_echoOffBox->isChecked()))
    return false;
  // The key's own character is not sent: the event ends here.
  m_transmitter->setFocus();
  return true;
}

bool TDebugForm::HandleCopyKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  if (modifiers != Qt::ControlModifier || (key.key() != Qt::Key_C && key.key() != Qt::Key_X))
    return false;
  // Inside the transmitter, Ctrl+C and Ctrl+X stay with the edit's own text.
  if (InTransmitter(QApplication::focusWidget())) return false;
  // With no selection this returns false, so the key goes on.
  return m_receiver->CopySelection();
}

void TDebugForm::TypedInTransmitter(const QKeyEvent& key) {
  // Keys without text are not sent; Tab and Backtab move the focus instead.
  if (key.text().isEmpty() || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) return;
  // Sent as Latin-1 bytes, one byte per character.
  m_session.Transmit(Bytes(key.text()), m_echoOffBox->isChecked());
}

bool TDebugForm::RedirectToTransmitter(QObject* watched, const QKeyEvent& key) {
  const bool canSend = m_session.PortOpen() && Mode() != TTerminalMode::TM1;
  // Without sending, printable non-space keys on buttons and lists are swallowed and all other
  // keys pass.
  if (!canSend) {
    const bool control = qobject_cast<QAbstractButton*>(watched) != nullptr ||
                         qobject_cast<QComboBox*>(watched) != nullptr;
    return control && IsCharacterKey(key, u'!');
  }
  // With sending, any key whose text starts at space or above moves the focus to the transmitter,
  // is appended there and sent, and is taken from the original widget.
  if (!IsCharacterKey(key, u' ')) return false;
  m_transmitter->setFocus();
  InsertAtEnd(key.text());
  m_session.Transmit(Bytes(key.text()), m_echoOffBox->isChecked());
  return true;
}

void TDebugForm::InsertAtEnd(const QString& text) {
  m_transmitter->moveCursor(QTextCursor::End);
  m_transmitter->insertPlainText(text);
}

bool TDebugForm::InTransmitter(QObject* watched) const {
  // Either the edit itself or its viewport counts as the transmitter.
  return watched == m_transmitter || watched == m_transmitter->viewport();
}

bool TDebugForm::InButtonPanel(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  // The panel itself or any widget inside it.
  return widget != nullptr && (widget == m_buttonPanel || m_buttonPanel->isAncestorOf(widget));
}
