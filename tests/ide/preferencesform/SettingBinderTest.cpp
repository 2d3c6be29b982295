// The binding engine against a small form of its own: every kind of bound control, and the
// controls it must leave alone.

#include "preferencesform/SettingBinder.h"

#include "TestApplication.h"

#include "settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Builds a control as a child of the form, so the form owns and deletes it. The object name is
// what the binder matches to a setting. A tag of 0 sets no tag, which makes the control one the
// binder must skip.
template <typename TControl>
TControl* Add(QWidget& form, const char* name, int tag) {
  auto* control = new TControl(&form);
  control->setObjectName(name);
  if (tag != 0) SetTag(control, tag);
  return control;
}

class SettingBinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_bookmarks = Add<QCheckBox>(m_form, "ShowBookmarks", kBoundTag);
    // The name is in lower case while the setting is UseTabCharacter; the test expects it bound
    // all the same.
    m_tabCharacter = Add<QRadioButton>(m_form, "usetabcharacter", kBoundTag);
    m_untagged = Add<QCheckBox>(m_form, "ShowLineNumbers", 0);
    m_unknown = Add<QLineEdit>(m_form, "NoSuchSetting", kBoundTag);
    m_swatch = Add<TColourSwatch>(m_form, "TxBgColor", kBoundTag);
    m_scheme = Add<QComboBox>(m_form, "SynScheme", kBoundTag);
    // SynScheme is stored as an item index, so these four items give the valid indices 0 to 3.
    m_scheme->addItems({"Plain Text", "Simple", "TBASIC", "Custom"});
    // The port list has its own tag and is editable, so free text such as "7" can be typed into
    // it.
    m_port = Add<QComboBox>(m_form, "DebugComPort2", kPortListTag);
    m_port->setEditable(true);
    m_fontSize = Add<QComboBox>(m_form, "FtSize", kBoundTag);
    // FtSize is stored as the item's text, not its index.
    m_fontSize->addItems({"8", "10", "12", "14"});
    m_tabs = Add<QLineEdit>(m_form, "Tabs", kBoundTag);
    m_hexPause = Add<QSpinBox>(m_form, "DebugHexPauseMs", kBoundTag);
    m_hexPause->setRange(0, 1000);
    // The binder is made only once every control is on the form.
    m_binder = std::make_unique<TSettingBinder>(&m_form);
  }

  // Members are built in declaration order, so the application exists before m_form and the
  // widgets in SetUp are made.
  QApplication* m_app = test::App();  // before any widget
  QWidget m_form;
  // A settings object with an empty file path; the tests only set and read values through it.
  TSettings m_settings{QString()};
  QCheckBox* m_bookmarks = nullptr;
  QRadioButton* m_tabCharacter = nullptr;
  QCheckBox* m_untagged = nullptr;
  QLineEdit* m_unknown = nullptr;
  TColourSwatch* m_swatch = nullptr;
  QComboBox* m_scheme = nullptr;
  QComboBox* m_port = nullptr;
  QComboBox* m_fontSize = nullptr;
  QLineEdit* m_tabs = nullptr;
  QSpinBox* m_hexPause = nullptr;
  std::unique_ptr<TSettingBinder> m_binder;
};

TEST_F(SettingBinderTest, LoadsAndStoresEveryKindByName) {
  EXPECT_EQ(m_binder->Controls().size(), 8) << "untagged and unknown names are left alone";
  m_settings.SetBoolean(TSetting::ShowBookmarks, false);
  m_settings.SetBoolean(TSetting::UseTabCharacter, true);
  m_settings.SetInteger(TSetting::TxBgColor, 0x123456);
  m_settings.SetInteger(TSetting::SynScheme, 1);
  // Loading "com 4" must show "COM4", so the port text is normalised on the way in.
  m_settings.SetText(TSetting::DebugComPort2, "com 4");
  m_settings.SetText(TSetting::FtSize, "14");
  m_settings.SetText(TSetting::Tabs, "4,8");
  m_settings.SetInteger(TSetting::DebugHexPauseMs, 250);
  m_unknown->setText("mine");
  m_binder->Load(m_settings);
  EXPECT_FALSE(m_bookmarks->isChecked());
  EXPECT_TRUE(m_tabCharacter->isChecked());
  EXPECT_EQ(m_swatch->Colour(), 0x123456u);
  EXPECT_EQ(m_scheme->currentIndex(), 1);
  EXPECT_EQ(m_port->currentText(), "COM4");
  EXPECT_EQ(m_fontSize->currentText(), "14");
  EXPECT_EQ(m_tabs->text(), "4,8");
  EXPECT_EQ(m_hexPause->value(), 250);
  EXPECT_EQ(m_unknown->text(), "mine");

  // Each bound control is edited before Store. The untagged box is ticked too, to show that Store
  // ignores it.
  m_bookmarks->setChecked(true);
  m_swatch->SetColour(0xABCDEF);
  m_scheme->setCurrentIndex(3);
  m_port->setCurrentText("7");
  m_fontSize->setCurrentIndex(0);
  m_tabs->setText("9");
  m_hexPause->setValue(40);
  m_untagged->setChecked(true);
  // Store writes into a fresh settings object, so every value checked below can only have come
  // from the controls.
  TSettings stored{QString()};
  m_binder->Store(stored);
  // Qt's setChecked(false) does nothing on the checked button of an auto-exclusive set. Reloading
  // with false therefore tests that the binder unticks the button anyway, while the button stays
  // auto-exclusive.
  m_settings.SetBoolean(TSetting::UseTabCharacter, false);
  m_binder->Load(m_settings);
  EXPECT_FALSE(m_tabCharacter->isChecked()) << "an exclusive radio button unticked";
  EXPECT_TRUE(m_tabCharacter->autoExclusive());
  EXPECT_TRUE(stored.Boolean(TSetting::ShowBookmarks));
  // Still true: the first Load ticked it and nothing changed it before Store.
  EXPECT_TRUE(stored.Boolean(TSetting::UseTabCharacter));
  EXPECT_EQ(stored.Integer(TSetting::TxBgColor), 0xABCDEF);
  EXPECT_EQ(stored.Integer(TSetting::SynScheme), 3);
  EXPECT_EQ(stored.Text(TSetting::DebugComPort2), "NONE") << "a bare number is the keyword";
  // Item 0 of the font size list is "8".
  EXPECT_EQ(stored.Text(TSetting::FtSize), "8");
  EXPECT_EQ(stored.Text(TSetting::Tabs), "9");
  EXPECT_EQ(stored.Integer(TSetting::DebugHexPauseMs), 40);
  EXPECT_FALSE(stored.Boolean(TSetting::ShowLineNumbers)) << "untagged";
}

// A hand-edited value that is no item shows no item, and storing keeps the value.
TEST_F(SettingBinderTest, ListsWithoutASelectionKeepTheStoredValue) {
  // "11" matches no item and 9 lies outside indices 0 to 3, so both lists load with index -1.
  m_settings.SetText(TSetting::FtSize, "11");
  m_settings.SetInteger(TSetting::SynScheme, 9);
  m_binder->Load(m_settings);
  EXPECT_EQ(m_fontSize->currentIndex(), -1);
  EXPECT_EQ(m_scheme->currentIndex(), -1);
  // Storing back into the same settings must not write the empty selection over the values that
  // were loaded.
  m_binder->Store(m_settings);
  EXPECT_EQ(m_settings.Text(TSetting::FtSize), "11");
  EXPECT_EQ(m_settings.Integer(TSetting::SynScheme), 9);
}

TEST_F(SettingBinderTest, OnlyUserChangesAreReportedAndOnlyWithinTheGivenPart) {
  // Each Edited emission is recorded with its setting as the first argument.
  QSignalSpy edited(m_binder.get(), &TSettingBinder::Edited);
  m_settings.SetText(TSetting::Tabs, "5");
  m_settings.SetBoolean(TSetting::ShowBookmarks, false);
  // Changes made by Load itself must emit nothing.
  m_binder->Load(m_settings);
  EXPECT_EQ(edited.count(), 0);
  // Changes made outside Load count as edits, even when code makes them. Three controls change, so
  // three signals arrive, in the order of the changes.
  m_tabs->setText("6");
  m_swatch->SetColour(0x00FF00);
  m_hexPause->setValue(7);
  ASSERT_EQ(edited.count(), 3);
  EXPECT_EQ(edited.at(0).at(0).value<TSetting>(), TSetting::Tabs);
  EXPECT_EQ(edited.at(1).at(0).value<TSetting>(), TSetting::TxBgColor);
  EXPECT_EQ(edited.at(2).at(0).value<TSetting>(), TSetting::DebugHexPauseMs);

  // The part is a child of the form, and a checkbox is put inside it.
  QWidget part(&m_form);
  auto* inside = Add<QCheckBox>(part, "ShowTips", kBoundTag);
  // A second binder over the whole form; only the part argument of Load narrows what it touches.
  TSettingBinder partBinder(&m_form);
  m_settings.SetBoolean(TSetting::ShowTips, false);
  // If Load reached past the part, this text would go back to the stored "5".
  m_tabs->setText("anything");
  partBinder.Load(m_settings, &part);
  EXPECT_FALSE(inside->isChecked());
  EXPECT_EQ(m_tabs->text(), "anything") << "outside the part";
}

}  // namespace
