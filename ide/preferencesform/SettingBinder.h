#pragma once
// Controls bound to settings by name: every control below a window whose "zirkoTag"
// property is 10 or 11 and whose object name is a setting's shows and edits that setting
// (the rules of BindingRules.h). A colour swatch is a small frame painted in its colour.

#include "preferences/BindingRules.h"
#include "settings/SettingsTable.h"

#include <QFrame>
#include <QList>
#include <QObject>

#include <cstdint>

class TSettings;

inline constexpr const char* kTagProperty = "zirkoTag";

class TColourSwatch : public QFrame {
  Q_OBJECT

 public:
  explicit TColourSwatch(QWidget* parent = nullptr);
  std::uint32_t Colour() const { return m_colour; }  // 0x00BBGGRR
  void SetColour(std::uint32_t bgr);

 signals:
  void ColourChanged(std::uint32_t bgr);

 private:
  std::uint32_t m_colour = 0;
};

// Marks a control as bound (tag 10) or as a port list (tag 11).
void SetTag(QWidget* control, int tag);

class TSettingBinder : public QObject {
  Q_OBJECT

 public:
  struct TBound {
    QWidget* Control;
    TSetting Setting;
    TBinding Binding;
  };

  // Finds the bound controls below root once; they follow their settings from then on.
  explicit TSettingBinder(QWidget* root);

  const QList<TBound>& Controls() const { return m_bound; }
  // The bound control of a setting, nullptr when none is.
  QWidget* ControlOf(TSetting setting) const;

  // Shows the values of source in the bound controls below within (all when nullptr); no
  // Edited signal comes from it.
  void Load(const TSettings& source, const QWidget* within = nullptr);
  // Stores every bound control. A list without a selection keeps the stored value.
  void Store(TSettings& target) const;

 signals:
  // The user changed a bound control.
  void Edited(TSetting setting);

 private:
  void Watch(const TBound& bound);
  void LoadOne(const TBound& bound, const TSettings& source);
  void StoreOne(const TBound& bound, TSettings& target) const;

  QList<TBound> m_bound;
  bool m_loading = false;
};
