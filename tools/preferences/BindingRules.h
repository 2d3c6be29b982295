#pragma once
// Which controls of a window show a setting, and how: a control whose tag is 10 or 11 and
// whose object name is a setting's name shows that setting by its class and the setting's
// kind; every other control is left alone.

#include "settings/SettingsTable.h"

inline constexpr int kBoundTag = 10;
inline constexpr int kPortListTag = 11;  // a port list: its text is a normalised port name

enum class TControlClass { CheckBox, RadioButton, Swatch, DropDown, Edit, SpinBox, Other };

enum class TBinding {
  None,       // left alone
  Ticked,     // check box or radio button: a boolean
  Colour,     // colour swatch: an integer 0x00BBGGRR
  ItemIndex,  // drop-down list: an integer item index
  PortName,   // port list: a text, normalised both ways
  ItemText,   // drop-down list: the item equal to a text
  Text,       // edit field: a text
  Number,     // spin box: an integer
};

TBinding BindingOf(TControlClass control, int tag, TSettingKind kind);
