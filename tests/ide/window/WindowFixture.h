#pragma once
// A main window over its own settings and folders, with prompts that record what they
// would show, on an empty port map unless simulators are published.

#include "window/MainForm.h"

#include "../core/CoreFixture.h"
#include "TestApplication.h"
#include "WaitUntil.h"

#include "editor/EditorView.h"

#include <QApplication>
#include <QTest>

#include <memory>

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.FilePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.FilePath("data")));
    PublishPorts();
    m_settings = std::make_unique<TSettings>(m_dir.FilePath("Zirko.ini"));
    m_form = std::make_unique<TMainForm>(*m_settings, m_dir.FolderPath(), Prompts());
    m_form->resize(800, 600);
    m_form->show();
    QApplication::setActiveWindow(m_form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
  }
  // The ports the window's search list finds: none.
  virtual void PublishPorts() {
    qputenv("ZIRKO_PORTMAP", QFile::encodeName(m_dir.Write("ports.txt", "")));
  }
  // The boxes the core shows: recorded; nullptr gives the window's own, shown modally.
  virtual TEditorPrompts* Prompts() { return &m_prompts; }
  void TearDown() override {
    if (m_form) m_form->Core().CloseEveryPageSilently();
    m_form.reset();
  }

  QString Write(const QString& name, const QByteArray& bytes) { return m_dir.Write(name, bytes); }
  QString Path(const QString& name) const { return m_dir.FilePath(name); }
  TEditorCore& Core() { return m_form->Core(); }
  TEditorPages& Pages() { return Core().Pages(); }
  TEditorView& View() { return *m_form->ActiveEditorView(); }
  QAction* Action(TActionId id) { return m_form->Action(id); }
  QString Panel(TPanel panel) { return m_form->Panels().Text(panel); }
  bool Open(const QString& file) { return Core().OpenCommand(file); }
  // Lets queued work (refreshes, case changes, menus) run.
  static void Settle() {
    for (int i = 0; i < 5; ++i) QTest::qWait(10);
  }
  void Focus(TEditorView& view) {
    view.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&view] { return view.hasFocus(); }));
  }

  test::TQtTempFolder m_dir;
  TRecordingPrompts m_prompts;
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<TMainForm> m_form;
};
