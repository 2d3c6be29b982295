#pragma once
// The rules of the Find/Replace window that need no window: button states, captions and
// message texts.

#include <QString>

inline constexpr const char* kFindReplaceTitle = "Find/Replace";
inline constexpr const char* kFindCaption = "&Find";
inline constexpr const char* kFindNextCaption = "&Find Next";
inline constexpr const char* kReplaceCaption = "&Replace";
inline constexpr const char* kReplaceFindCaption = "&Replace/Find";
inline constexpr const char* kOriginTopCaption = "Top";
inline constexpr const char* kOriginBottomCaption = "Bottom";

// The Replace button's mode: plain, or replace and then find the next match (Ctrl held).
enum class TReplaceMode { Plain = 0, ReplaceAndFind = 1 };

struct TFindButtonInputs {
  bool FindEmpty = true;
  bool ReplaceEmpty = true;
  bool MatchSelected = false;  // the active view's selection is a match
  TReplaceMode Mode = TReplaceMode::Plain;
  bool ReadOnly = false;       // the active page cannot be changed (or there is none)
};

struct TFindButtonStates {
  bool Find = false;
  bool Replace = false;
  bool ReplaceAll = false;
  friend bool operator==(const TFindButtonStates&, const TFindButtonStates&) = default;
};

// Find needs a text; Replace also a replacement and a selected match (or the
// replace-and-find mode); Replace All a text and a replacement. Nothing is replaced on a
// read-only page.
TFindButtonStates FindButtonStates(const TFindButtonInputs& inputs);

QString NotFoundMessage(const QString& text);
QString NoMoreMessage(const QString& text);
QString ReplacedMessage(int count, const QString& text, const QString& replacement,
                        bool inSelection);
