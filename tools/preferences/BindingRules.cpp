/*
 * Maps a control's class, its tag and the setting's kind to how the control shows that setting;
 * any pairing that does not fit gives None.
 */
#include "BindingRules.h"

TBinding BindingOf(TControlClass control, int tag, TSettingKind kind) {
  // Only tags 10 and 11 bind. Tag 11 differs from tag 10 only for a drop-down over a text setting,
  // where it gives PortName instead of ItemText.
  if (tag != kBoundTag && tag != kPortListTag) return TBinding::None;
  switch (control) {
    case TControlClass::CheckBox:
    case TControlClass::RadioButton:
      return kind == TSettingKind::Boolean ? TBinding::Ticked : TBinding::None;
    case TControlClass::Swatch:
      return kind == TSettingKind::Integer ? TBinding::Colour : TBinding::None;
    case TControlClass::DropDown:
      if (kind == TSettingKind::Integer) return TBinding::ItemIndex;
      if (kind != TSettingKind::Text) return TBinding::None;
      return tag == kPortListTag ? TBinding::PortName : TBinding::ItemText;
    case TControlClass::Edit:
      return kind == TSettingKind::Text ? TBinding::Text : TBinding::None;
    case TControlClass::SpinBox:
      return kind == TSettingKind::Integer ? TBinding::Number : TBinding::None;
    case TControlClass::Other:
      return TBinding::None;
  }
  return TBinding::None;
}
