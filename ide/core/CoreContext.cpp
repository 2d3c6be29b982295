/*
 * Implements the core's shared helpers: error reporting through the result writer and prompts, the
 * choice of port, status events, and the slot-by-slot project collection that ProjectPagesDownward
 * builds on.
 */
#include "CoreContext.h"

#include "SourceFile.h"

#include "settings/Settings.h"

void TCoreContext::ReportError(const QString& message) const {
  Services.Results.WriteResultLine(TResultTag::Error, message);
  // The result line is written every time; only the box depends on prompt suppression.
  if (!Services.Results.PromptsSuppressed()) Services.Prompts.ErrorBox(ErrorBoxText(message));
}

QString TCoreContext::ComPort() const {
  return Project.ForcedPort.isEmpty() ? Services.Settings.Text(TSetting::ComPort)
                                      : Project.ForcedPort;
}

void TCoreContext::EmitStatus(TStatusPanel panel, const QString& text, TFlash flash) const {
  Events.StatusChanged(TStatusEvent{panel, text, flash});
}

TEditorPage* TCoreContext::PageNamed(const QString& name) const {
  for (int i = 0; i < Pages.Count(); ++i)
    if (SameFileName(Pages.Page(i)->Name(), name)) return Pages.Page(i);
  return nullptr;
}

void TCoreContext::CollectPrograms(TEditorPage* page, bool withMembers) const {
  if (!page) return;
  // Every slot is cleared first, so a member from an earlier collection never lingers. The port to
  // scan also goes back to ComPort().
  Project.ProgramNames.fill(QString());
  Project.ProgramPages.fill(nullptr);
  Project.Selected.fill(false);
  Project.PacketCounts.fill(0);
  Project.PortToScan = ComPort();
  Project.ProgramCount = 1;
  Project.ProgramNames[0] = page->IsMember() ? page->Project : page->Name();
  const QString& program0 = Project.ProgramNames[0];
  TEditorPage* program0Page = page->IsMember() ? PageNamed(program0) : page;
  // When program 0's page is not open, the given page stands in slot 0.
  Project.ProgramPages[0] = program0Page ? program0Page : page;
  if (!withMembers) return;
  for (int i = 0; i < Pages.Count(); ++i) {
    TEditorPage* member = Pages.Page(i);
    if (!SameFileName(member->Project, program0)) continue;
    // Slot 0 and slots past the last one are skipped; each member kept adds one to ProgramCount.
    if (member->Slot < 1 || member->Slot >= kProgramSlots) continue;
    Project.ProgramNames[member->Slot] = member->Name();
    Project.ProgramPages[member->Slot] = member;
    ++Project.ProgramCount;
  }
}

QList<TEditorPage*> TCoreContext::ProjectPagesDownward(TEditorPage* page) const {
  CollectPrograms(page, true);
  QList<TEditorPage*> pages;
  for (int slot = kProgramSlots - 1; slot >= 0; --slot) {
    TEditorPage* program = Project.ProgramPages[slot];
    if (program && !pages.contains(program)) pages.append(program);
  }
  // A page that no slot holds still ends up first in the list.
  if (!pages.contains(page)) pages.prepend(page);
  return pages;
}
