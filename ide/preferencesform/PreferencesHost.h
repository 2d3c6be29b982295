#pragma once
// What the preferences window changes outside itself: the editor's options while the window
// is open, the highlighter, the shell's re-application of the stored settings, the preview
// page, the port list and the boxes it shows. The main window implements it; tests record.

#include "preferences/PreviewExample.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class TPreferencesHost {
 public:
  virtual ~TPreferencesHost() = default;

  // --- The editor's options at once, for every page ---
  virtual void SetFontSize(int points) = 0;
  virtual void SetAutoIndent(bool on) = 0;
  virtual void SetTabCharacter(bool on) = 0;
  virtual void SetBackspaceUnindents(bool on) = 0;
  // 1 smart tabs, 2 fixed tabs, 3 fixed plus smart tabs.
  virtual void SetTabType(int type) = 0;
  // 0-based columns, increasing.
  virtual void SetTabStops(const std::vector<int>& columns) = 0;
  virtual void SetShowBookmarks(bool on) = 0;
  virtual void SetShowLineNumbers(bool on) = 0;
  virtual void SetCreateBackups(bool on) = 0;
  virtual void SetToolbarVisible(bool on) = 0;
  // The views re-coloured from the settings' scheme (the preview page too), the selection
  // and search-match colours included.
  virtual void RecolourEditor() = 0;

  // --- The shell ---
  // Every editor option again from the stored settings.
  virtual void ReapplyEditorSettings() = 0;
  virtual void RebuildRecentFileMenu() = 0;
  // The file type associations written as the settings say, whatever their state.
  virtual void CheckAssociations() = 0;

  // --- The preview page: the text, not modified and highlighted, with the selection and a
  // search match. False when no page can be opened. ---
  virtual bool OpenPreview(const QString& text, TTextRange selection, TTextRange match) = 0;
  virtual void ClosePreview() = 0;

  // --- Ports and boxes ---
  // The port IDs of the search list ("COM3"), in its order.
  virtual QStringList PortNames() = 0;
  // The search list window, modal.
  virtual void EditPorts() = 0;
  // The system's colour dialog; nothing when cancelled.
  virtual std::optional<std::uint32_t> ChooseColour(std::uint32_t bgr) = 0;
  // The error reporter: a result line when the output is redirected, and the error box.
  virtual void ReportError(const QString& text) = 0;
};
