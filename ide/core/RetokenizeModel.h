#pragma once
// The module mismatch dialog (TRetokenizeForm, caption "Download Error") without widgets:
// its message, which model buttons are enabled, the memo's two sizes and the result.
// Results: 1 TM1, 3 TM2, 4 TM2A, 5 TM2B, 6 TM2C, 7 TM2D, 8 TM2F; 2 for Cancel, the close box
// and Escape.

#include "EditorPrompts.h"

#include <QSize>
#include <QString>

inline constexpr const char* kRetokenizeCaption = "Download Error";
inline constexpr const char* kRetokenizeCancelCaption = "&Cancel";
inline constexpr const char* kRetokenizeMoreInfoCaption = "&More Info";
inline constexpr int kRetokenizeCancelled = 2;
inline constexpr QSize kRetokenizeMemoSize{369, 73};          // pixels, first lines only
inline constexpr QSize kRetokenizeMemoMoreInfoSize{450, 300};  // pixels, the whole text
inline constexpr int kRetokenizeButtonGap = 10;     // pixels between memo and button row
inline constexpr int kRetokenizeBottomMargin = 39;  // pixels below the button row
inline constexpr int kIdentifiedKindCount = 10;     // kinds 1..10 of an identification

// The model of an identified kind (5 and 6 are TM2C, 7 and 8 TM2D, 9 and 10 TM2F); 0 for
// anything else.
int ModelOfKind(int kind);
// The dialog result of a model's button, and back (0 for Cancel and unknown results).
int RetokenizeResultOf(int model);
int ModelOfRetokenizeResult(int result);

class TRetokenizeModel {
 public:
  // Re-initialises the dialog for a source model and the modules found per kind.
  void Prepare(int sourceModel, const TKindCounts& counts);

  int SourceModel() const { return m_sourceModel; }
  // Modules found per kind, as prepared.
  const TKindCounts& Counts() const { return m_counts; }
  // Lines separated by carriage returns.
  const QString& Message() const { return m_message; }
  // Button captions in row order, models 1..7 ("&TM1" ...).
  static QString ButtonCaption(int model);
  bool ButtonEnabled(int model) const;

  QSize MemoSize() const { return m_moreInfo ? kRetokenizeMemoMoreInfoSize : kRetokenizeMemoSize; }
  bool MoreInfoVisible() const { return !m_moreInfo; }
  void ShowMoreInfo() { m_moreInfo = true; }
  // Window height for a button row whose bottom edge is at buttonBottom.
  static int WindowHeight(int buttonBottom) { return buttonBottom + kRetokenizeBottomMargin; }

  // A model button (only an enabled one chooses), Cancel, the close box and Escape.
  int Choose(int model) const;
  static int Cancel() { return kRetokenizeCancelled; }

 private:
  int m_sourceModel = 0;
  TKindCounts m_counts{};
  QString m_message;
  bool m_moreInfo = false;
};
