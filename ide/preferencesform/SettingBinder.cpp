/*
 * Ties the preference window's controls to settings by object name. The constructor walks every
 * widget below the root once, keeps those for which BindingOf yields a binding from the control's
 * class, its tag property and the setting's kind, and connects each one's change signal to Edited.
 * Load writes setting values into the controls with m_loading raised, so those programmatic
 * changes emit no Edited, and Store reads every bound control back. A colour swatch paints its
 * 0x00BBGGRR colour through a style sheet and signals only real changes.
 */
#include "SettingBinder.h"

#include "preferences/PreferenceRules.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

constexpr QSize kSwatchSize(40, 18);

// Buttons, swatches, lists, edits and spin boxes are told apart by qobject_cast; any other widget
// gives Other, and BindingOf decides what that means.
TControlClass ClassOf(const QWidget* control) {
  if (qobject_cast<const QRadioButton*>(control)) return TControlClass::RadioButton;
  if (qobject_cast<const QCheckBox*>(control)) return TControlClass::CheckBox;
  if (qobject_cast<const TColourSwatch*>(control)) return TControlClass::Swatch;
  if (qobject_cast<const QComboBox*>(control)) return TControlClass::DropDown;
  if (qobject_cast<const QLineEdit*>(control)) return TControlClass::Edit;
  if (qobject_cast<const QSpinBox*>(control)) return TControlClass::SpinBox;
  return TControlClass::Other;
}

// The low byte is red, so 0x00FF8000 gives rgb(0, 128, 255).
QString StyleSheetOf(std::uint32_t bgr) {
  return QStringLiteral("background-color: rgb(%1, %2, %3);")
      .arg(bgr & 0xFF)
      .arg((bgr >> 8) & 0xFF)
      .arg((bgr >> 16) & 0xFF);
}

// A radio button of an exclusive group cannot be unticked by itself: the group is left
// without a ticked button for its owner to fill.
void SetTicked(QAbstractButton* button, bool on) {
  if (on || !button->autoExclusive() || !button->isChecked()) {
    button->setChecked(on);
    return;
  }
  // Dropping exclusivity for this one call lets the button untick; it is restored at once so the
  // button rejoins its group.
  button->setAutoExclusive(false);
  button->setChecked(false);
  button->setAutoExclusive(true);
}

}  // namespace

// m_colour starts at 0, so a new swatch is black; the style sheet is set here because SetColour(0)
// would return early on the equal colour.
TColourSwatch::TColourSwatch(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Box);
  setFixedSize(kSwatchSize);
  setStyleSheet(StyleSheetOf(m_colour));
}

// An unchanged colour neither restyles nor signals, so ColourChanged, and through Watch the Edited
// signal, fires only on a real change.
void TColourSwatch::SetColour(std::uint32_t bgr) {
  if (bgr == m_colour) return;
  m_colour = bgr;
  setStyleSheet(StyleSheetOf(bgr));
  emit ColourChanged(bgr);
}

// A control without the property reads as tag 0 in the binder's constructor.
void SetTag(QWidget* control, int tag) { control->setProperty(kTagProperty, tag); }

TSettingBinder::TSettingBinder(QWidget* root) : QObject(root) {
  // findChildren searches recursively, so controls inside nested panels are bound too; controls
  // added after this constructor are never bound.
  for (QWidget* control : root->findChildren<QWidget*>()) {
    const std::optional<TSetting> setting = TSettings::Find(control->objectName());
    if (!setting) continue;
    const TBinding binding = BindingOf(ClassOf(control), control->property(kTagProperty).toInt(),
                                       DefinitionOf(*setting).Kind);
    if (binding == TBinding::None) continue;
    m_bound << TBound{control, *setting, binding};
    // Watch copies the setting and control out of the entry, so later appends to m_bound cannot
    // leave it holding a stale reference.
    Watch(m_bound.back());
  }
}

QWidget* TSettingBinder::ControlOf(TSetting setting) const {
  for (const TBound& bound : m_bound)
    if (bound.Setting == setting) return bound.Control;
  return nullptr;
}

void TSettingBinder::Watch(const TBound& bound) {
  const TSetting setting = bound.Setting;
  const auto edited = [this, setting] {
    if (!m_loading) emit Edited(setting);
  };
  QWidget* control = bound.Control;
  if (auto* box = qobject_cast<QAbstractButton*>(control))
    connect(box, &QAbstractButton::toggled, this, edited);
  else if (auto* swatch = qobject_cast<TColourSwatch*>(control))
    connect(swatch, &TColourSwatch::ColourChanged, this, edited);
  else if (auto* list = qobject_cast<QComboBox*>(control)) {
    connect(list, &QComboBox::currentIndexChanged, this, edited);
    // Typing in an editable list changes its text without changing the index, so the text is
    // watched too; picking an item may then emit Edited twice.
    if (list->isEditable()) connect(list, &QComboBox::editTextChanged, this, edited);
  } else if (auto* edit = qobject_cast<QLineEdit*>(control))
    connect(edit, &QLineEdit::textChanged, this, edited);
  else if (auto* spin = qobject_cast<QSpinBox*>(control))
    connect(spin, &QSpinBox::valueChanged, this, edited);
}

void TSettingBinder::Load(const TSettings& source, const QWidget* within) {
  // The controls' signals arrive synchronously inside this loop, which is what lets the flag
  // silence them. isAncestorOf is false for within itself.
  m_loading = true;
  for (const TBound& bound : m_bound)
    if (within == nullptr || within->isAncestorOf(bound.Control)) LoadOne(bound, source);
  m_loading = false;
}

void TSettingBinder::LoadOne(const TBound& bound, const TSettings& source) {
  QWidget* control = bound.Control;
  switch (bound.Binding) {
    case TBinding::Ticked:
      SetTicked(qobject_cast<QAbstractButton*>(control), source.Boolean(bound.Setting));
      break;
    case TBinding::Colour:
      qobject_cast<TColourSwatch*>(control)->SetColour(
          static_cast<std::uint32_t>(source.Integer(bound.Setting)));
      break;
    case TBinding::ItemIndex: {
      auto* list = qobject_cast<QComboBox*>(control);
      const int index = source.Integer(bound.Setting);
      // An index past the list's end clears the selection: a stored 5 in a three-item list shows
      // none, and Store then keeps the 5.
      list->setCurrentIndex(index < list->count() ? index : -1);
      break;
    }
    case TBinding::PortName:
      qobject_cast<QComboBox*>(control)->setCurrentText(
          NormalisePortName(source.Text(bound.Setting), PortKeyword(bound.Setting)));
      break;
    case TBinding::ItemText: {
      auto* list = qobject_cast<QComboBox*>(control);
      // Text that is not found gives index -1, so nothing is selected and Store keeps the stored
      // text.
      list->setCurrentIndex(list->findText(source.Text(bound.Setting), Qt::MatchExactly));
      break;
    }
    case TBinding::Text:
      qobject_cast<QLineEdit*>(control)->setText(source.Text(bound.Setting));
      break;
    case TBinding::Number:
      // setValue clamps to the spin box's range, and Store then writes the clamped value back.
      qobject_cast<QSpinBox*>(control)->setValue(source.Integer(bound.Setting));
      break;
    case TBinding::None:
      break;
  }
}

void TSettingBinder::Store(TSettings& target) const {
  for (const TBound& bound : m_bound) StoreOne(bound, target);
}

void TSettingBinder::StoreOne(const TBound& bound, TSettings& target) const {
  const QWidget* control = bound.Control;
  const auto* list = qobject_cast<const QComboBox*>(control);
  switch (bound.Binding) {
    case TBinding::Ticked:
      target.SetBoolean(bound.Setting, qobject_cast<const QAbstractButton*>(control)->isChecked());
      break;
    case TBinding::Colour:
      target.SetInteger(bound.Setting, static_cast<std::int32_t>(
                                           qobject_cast<const TColourSwatch*>(control)->Colour()));
      break;
    case TBinding::ItemIndex:
      if (list->currentIndex() >= 0) target.SetInteger(bound.Setting, list->currentIndex());
      break;
    case TBinding::PortName:
      // Unlike the index and text lists, a port list is written even when it shows no item.
      target.SetText(bound.Setting,
                     NormalisePortName(list->currentText(), PortKeyword(bound.Setting)));
      break;
    case TBinding::ItemText:
      if (list->currentIndex() >= 0) target.SetText(bound.Setting, list->currentText());
      break;
    case TBinding::Text:
      target.SetText(bound.Setting, qobject_cast<const QLineEdit*>(control)->text());
      break;
    case TBinding::Number:
      target.SetInteger(bound.Setting, qobject_cast<const QSpinBox*>(control)->value());
      break;
    case TBinding::None:
      break;
  }
}
