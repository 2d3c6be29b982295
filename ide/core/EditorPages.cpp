/*
 * Keeps the pages as owned heap objects in tab order, with the active index and an untitled
 * counter, and turns each change into signals for the views. Each new page's buffer is wired so
 * that edits clear its downloaded mark and modified changes are forwarded under the page's index,
 * looked up when the signal fires. Captions are derived from the file name, slot and project, and
 * cached on each page. UpdateCaptions signals only the captions that changed, while FilesRenamed
 * signals all of them.
 */
#include "EditorPages.h"

#include "SourceFile.h"

#include <QFileInfo>

namespace {

// Drops only the last suffix: "x.v2.tbs" gives "x.v2".
QString WithoutExtension(const QString& fileName) {
  return QFileInfo(fileName).completeBaseName();
}

}  // namespace

QString TEditorPage::Name() const { return FileName.isEmpty() ? UntitledName : FileName; }

QString TEditorPage::ShortName() const { return QFileInfo(Name()).fileName(); }

TEditorPages::TEditorPages(QObject* parent) : QObject(parent) {}

TEditorPages::~TEditorPages() = default;

// An index out of range, including -1, gives nullptr, which is what Active() returns while there
// is no page.
TEditorPage* TEditorPages::Page(int index) const {
  return index >= 0 && index < Count() ? m_pages[index].get() : nullptr;
}

int TEditorPages::IndexOf(const TEditorPage* page) const {
  for (int i = 0; i < Count(); ++i)
    if (m_pages[i].get() == page) return i;
  return -1;
}

int TEditorPages::IndexOfFile(const QString& fileName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameFile(m_pages[i]->FileName, fileName)) return i;
  return -1;
}

TEditorPage* TEditorPages::PageOfFile(const QString& fileName) const {
  return Page(IndexOfFile(fileName));
}

// An out-of-range index, or the page already active, is ignored without a signal.
void TEditorPages::Activate(int index) {
  if (index < 0 || index >= Count() || index == m_active) return;
  m_active = index;
  emit ActivePageChanged(index);
}

TEditorPage* TEditorPages::NewPage(bool activate, const QString& name) {
  // The limit is checked before anything is built.
  if (Full()) return nullptr;
  auto page = std::make_unique<TEditorPage>();
  // The counter only grows, so after Untitled2 is closed the next page is Untitled3. A given name
  // leaves the counter untouched.
  page->UntitledName = name.isEmpty() ? QStringLiteral("Untitled%1").arg(++m_untitledCount) : name;
  TEditorPage* added = page.get();
  // The connections end when the page's buffer is destroyed with the page, so the captured pointer
  // is not used after Remove.
  connect(&added->Text, &TTextBuffer::Edited, this,
          [this, added] { SetDownloaded(added, false); });
  connect(&added->Text, &TTextBuffer::ModifiedChanged, this,
          [this, added](bool modified) { emit ModifiedChanged(IndexOf(added), modified); });
  m_pages.push_back(std::move(page));
  added->Caption = CaptionOf(*added);
  emit PageAdded(Count() - 1);
  // The first page is activated even when activate is false, because m_active is still -1.
  if (activate || m_active < 0) Activate(Count() - 1);
  return added;
}

void TEditorPages::Remove(TEditorPage* page) {
  const int index = IndexOf(page);
  if (index < 0) return;
  emit PageAboutToBeRemoved(index);
  m_pages.erase(m_pages.begin() + index);
  emit PageRemoved(index);
  // For example, with three pages and active 2, removing page 2 makes 1 active. With active 1,
  // removing page 0 makes 0 active, and removing page 1 keeps index 1, which is now the next page.
  if (m_active > index || m_active >= Count()) --m_active;
  // With no page left, m_active becomes -1 and ActivePageChanged is not sent.
  if (Count() == 0) {
    m_active = -1;
    return;
  }
  emit ActivePageChanged(m_active);
  // Removing a program 0 or its last member can change the bracket prefix of other captions.
  UpdateCaptions();
}

void TEditorPages::ResetPage(TEditorPage* page, const QString& fileName, const QString& text) {
  page->FileName = fileName;
  page->Slot = kNoProgramSlot;
  page->Project.clear();
  page->Text.Load(text);
  SetDownloaded(page, false);
  UpdateCaptions();
}

void TEditorPages::SetMembership(TEditorPage* page, int slot, const QString& project) {
  // Nothing changes and no signal is sent when both values are already set; a real change clears
  // the downloaded mark.
  if (page->Slot == slot && page->Project == project) return;
  page->Slot = slot;
  page->Project = project;
  SetDownloaded(page, false);
  UpdateCaptions();
}

void TEditorPages::SetDownloaded(TEditorPage* page, bool on) {
  if (page->Downloaded == on) return;
  page->Downloaded = on;
  emit DownloadedChanged(IndexOf(page), on);
}

void TEditorPages::FilesRenamed() {
  for (int i = 0; i < Count(); ++i) m_pages[i]->Caption = CaptionOf(*m_pages[i]);
  for (int i = 0; i < Count(); ++i) emit CaptionChanged(i);
}

void TEditorPages::UpdateCaptions() {
  for (int i = 0; i < Count(); ++i) {
    const QString caption = CaptionOf(*m_pages[i]);
    if (caption == m_pages[i]->Caption) continue;
    m_pages[i]->Caption = caption;
    emit CaptionChanged(i);
  }
}

bool TEditorPages::HasMembers(const TEditorPage& page) const {
  for (const auto& other : m_pages)
    if (SameFileName(other->Project, page.FileName)) return true;
  return false;
}

// For example, a member in slot 3 with project "C:/p/main.tbs" and file "sub.tbs" gives "[main]
// 3:sub.tbs". Program 0 with members open gives "[main] 0:main.tbs", and without members it gives
// "0:main.tbs". A page with no slot shows just "main.tbs".
QString TEditorPages::CaptionOf(const TEditorPage& page) const {
  const QString name = page.ShortName();
  if (page.Slot == kNoProgramSlot) return name;
  const QString slotted = QStringLiteral("%1:%2").arg(page.Slot).arg(name);
  if (page.IsMember()) return "[" + WithoutExtension(page.Project) + "] " + slotted;
  if (HasMembers(page)) return "[" + WithoutExtension(page.FileName) + "] " + slotted;
  return slotted;
}
