#pragma once
// The tabbed pages of the editor without any widget: at most 16, each with its text, file
// name, downloaded mark, program slot and project, in tab order. Page objects keep their
// address for their whole life, so flows may hold pointers while pages move.

#include "TextBuffer.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

inline constexpr int kMaxPages = 16;
inline constexpr int kNoProgramSlot = -1;  // a page outside any project

struct TEditorPage {
  TTextBuffer Text;
  QString FileName;      // full path; empty for an untitled page
  QString UntitledName;  // "Untitled" + number, or its creator's name, given at creation
  bool Downloaded = false;
  int Slot = kNoProgramSlot;    // 0: program 0 (or a single-slot file); 1..7: member slot
  QString Project;       // program 0's full file name for a member page
  QString Caption;

  // The file name, or the untitled name for a page without one.
  QString Name() const;
  // Name without its folder.
  QString ShortName() const;
  bool IsUntitledAndEmpty() const { return FileName.isEmpty() && Text.IsEmpty(); }
  bool IsMember() const { return !Project.isEmpty(); }
};

class TEditorPages : public QObject {
  Q_OBJECT

 public:
  explicit TEditorPages(QObject* parent = nullptr);
  ~TEditorPages() override;

  int Count() const { return static_cast<int>(m_pages.size()); }
  bool Full() const { return Count() >= kMaxPages; }
  TEditorPage* Page(int index) const;
  int IndexOf(const TEditorPage* page) const;
  // The page whose file is this one on disk (through links too); -1 when none holds it.
  int IndexOfFile(const QString& fileName) const;
  TEditorPage* PageOfFile(const QString& fileName) const;

  // -1 only while there is no page.
  int ActiveIndex() const { return m_active; }
  TEditorPage* Active() const { return Page(m_active); }
  void Activate(int index);
  void Activate(const TEditorPage* page) { Activate(IndexOf(page)); }

  // A new page without a file at the end, untitled with the next number or, given a name,
  // named so without taking a number; nullptr when 16 pages are open.
  TEditorPage* NewPage(bool activate, const QString& name = {});
  // Removes the page; the neighbour (the next page, else the previous) becomes active.
  // PageAboutToBeRemoved comes while the page still exists, PageRemoved after it is gone.
  void Remove(TEditorPage* page);
  // A new text for the page (New or Open into it): mark, slot and project are cleared.
  void ResetPage(TEditorPage* page, const QString& fileName, const QString& text);

  // Sets a page's slot and project and recomputes every caption.
  void SetMembership(TEditorPage* page, int slot, const QString& project);
  void SetDownloaded(TEditorPage* page, bool on);
  void UpdateCaptions();
  // Pages' file names were changed in place (their files moved on disk): every caption and
  // the window's full file name are told, changed or not.
  void FilesRenamed();

 signals:
  void PageAdded(int index);
  void PageAboutToBeRemoved(int index);
  void PageRemoved(int index);
  void ActivePageChanged(int index);
  void CaptionChanged(int index);
  void ModifiedChanged(int index, bool modified);
  void DownloadedChanged(int index, bool downloaded);

 private:
  QString CaptionOf(const TEditorPage& page) const;
  bool HasMembers(const TEditorPage& page) const;

  std::vector<std::unique_ptr<TEditorPage>> m_pages;
  int m_active = -1;
  int m_untitledCount = 0;
};
