// The explorer panel beside the pages: shown and hidden by Explore, its width and tree height
// kept in the settings, its folder where the open dialog starts.

#include "MainForm.h"

#include "WindowRules.h"

#include "explorer/Explorer.h"
#include "settings/Settings.h"

#include <QDir>
#include <QSplitter>
#include <QTabWidget>

namespace {

constexpr int kExplorerMinimumWidth = 150;  // pixels
constexpr int kPagesMinimumWidth = 60;      // pixels the pages keep beside the explorer
constexpr int kPageSplitterHandle = 4;      // pixels
constexpr int kInitialAreaWidth = 800;      // pixels, until the window has its size

}  // namespace

// Puts the explorer and the tab widget side by side in a splitter that becomes the central widget.
// Neither side can collapse, and only the pages (stretch factor 1) grow when the window is
// resized. m_tabs must already exist, because it is moved into the splitter here.
void TMainForm::CreateExplorer() {
  m_pageSplitter = new QSplitter(Qt::Horizontal, this);
  m_pageSplitter->setObjectName(QStringLiteral("PageSplitter"));
  m_pageSplitter->setHandleWidth(kPageSplitterHandle);
  m_pageSplitter->setChildrenCollapsible(false);
  m_explorer = new TExplorer(Core(), m_pageSplitter);
  m_explorer->setMinimumWidth(kExplorerMinimumWidth);
  m_tabs->setMinimumWidth(kPagesMinimumWidth);
  m_pageSplitter->addWidget(m_explorer);
  m_pageSplitter->addWidget(m_tabs);
  m_pageSplitter->setStretchFactor(1, 1);
  setCentralWidget(m_pageSplitter);
  // A stored width below the minimum becomes 150. The pages get the rest of the 800-pixel guess,
  // but never less than 60. For example, a stored 0 gives 150 and 650, and a stored 900 gives 900
  // and 60.
  const int width = std::max(m_settings.Integer(TSetting::ExplorerWidth), kExplorerMinimumWidth);
  m_pageSplitter->setSizes({width, std::max(kInitialAreaWidth - width, kPagesMinimumWidth)});
  m_explorer->SetTreeHeight(m_settings.Integer(TSetting::ExplorerSplitPos));
  // The width is written to the settings after every drag of the handle, not only when the window
  // closes.
  connect(m_pageSplitter, &QSplitter::splitterMoved, this, &TMainForm::StoreExplorerWidth);
  connect(m_explorer, &TExplorer::TreeHeightChanged, this, [this](int pixels) {
    m_settings.SetInteger(TSetting::ExplorerSplitPos, pixels);
  });
  connect(m_explorer, &TExplorer::DirectoryChanged, this,
          [this](const QString& directory) { m_explorerDirectory = directory; });
  connect(m_explorer, &TExplorer::OpenRequested, this, [this](const QStringList& files) {
    // Files opened from the explorer go through RunFlow, so they are not opened while another flow
    // runs.
    RunFlow(false, [this, files] {
      ApplyPendingChanges();
      Core().OpenDropped(files);
    });
  });
}

// The start-up directory by StartupDirectory, shown in the explorer.
void TMainForm::StartExplorer() {
  SetExplorerDirectory(StartupDirectory(m_settings, QDir::currentPath()));
}

void TMainForm::SetExplorerDirectory(const QString& directory) {
  m_explorerDirectory = directory;
  m_explorer->SetDirectory(directory);
}

void TMainForm::StoreExplorerWidth() {
  const int area = m_pageSplitter->width();
  // The largest width keeps 60 pixels for the pages, but it never falls below the explorer's
  // minimum. For example, an area of 500 allows up to 440, so a dragged 470 is stored as 440. An
  // area of 100 gives max(40, 150) = 150.
  const int most = std::max(area - kPagesMinimumWidth, kExplorerMinimumWidth);
  const int width = std::clamp(m_pageSplitter->sizes().value(0), kExplorerMinimumWidth, most);
  m_settings.SetInteger(TSetting::ExplorerWidth, width);
}

void TMainForm::SetExplorerShown(bool shown) {
  m_explorer->setVisible(shown);
  QAction* item = Action(TActionId::Explore);
  item->setText(shown ? QStringLiteral("Hide &Explorer") : QStringLiteral("Show &Explorer"));
  item->setStatusTip(shown ? QStringLiteral("Hide explorer panel")
                           : QStringLiteral("Show explorer panel"));
  Action(TActionId::ExploreButton)->setChecked(shown);
  // The setting is written only when it changes.
  if (m_settings.Boolean(TSetting::ExplorerVisible) != shown)
    m_settings.SetBoolean(TSetting::ExplorerVisible, shown);
}

// isVisibleTo asks whether the explorer would show in this window, so the toggle also gives the
// right answer while the main window itself is hidden.
void TMainForm::ExploreCommand(int) { SetExplorerShown(!m_explorer->isVisibleTo(this)); }
