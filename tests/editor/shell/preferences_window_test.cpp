// Edit > Preferences as the user reaches it: the menu command of the started editor, real clicks
// and keys in the dialog, and the preferences file read back as the bytes the editor wrote.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/file_property_pages.h"
#include "editor/common/preferences_file.h"
#include "editor/framework/registry.h"
#include "editor/framework/strings.h"
#include "editor/framework/view.h"
#include "editor/shell/editor_parts.h"
#include "editor/shell/preferences_window.h"
#include "tests/editor/shell/file_bytes.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

// The key's path comes from the string table, and the tests use it with CRegistry::User() to read
// the ShowHelpDialog value or to delete the key.
std::string EditorKey() { return LoadString(Str::kEditorKey).toStdString(); }

// Finds a check box by its visible label. text() returns a copy, so removing the mnemonic's
// ampersand leaves the box itself unchanged. The result is null when no label matches, which Click
// reports as a failure.
QCheckBox* Check(QWidget* dialog, const QString& text) {
  for (auto* box : dialog->findChildren<QCheckBox*>()) {
    if (box->text().remove(QLatin1Char('&')) == text) return box;
  }
  return nullptr;
}

const QString kDisplayUrl =
    QStringLiteral("Display URL for application files created using builders");

// Buttons take clicks on their mark and text only.
void Click(QAbstractButton* button) {
  // A failed ASSERT leaves only this helper; the calling script goes on with its next line.
  ASSERT_NE(button, nullptr);
  // Six pixels from the left edge at half height lies on the mark. The centre of a button
  // stretched wider than its text could miss both mark and text.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Replaces the field's text through real key events, so the field's own input rules apply, which
// setText would bypass. Typing "x6" into the tab size leaves "6".
void Type(QLineEdit* edit, const QString& text) {
  // Ctrl+A selects everything, as a double click could not in a text of several words.
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  // Emptying the field first keeps the old text from mixing with the new, even if the first typed
  // character is refused.
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

// One record of the preferences file as it lies on disk: the key in the machine's byte order
// (so "TabS" is stored "SbaT"), a 16-bit type and a 32-bit length before the payload.
struct StoredRecord {
  std::string key;  // as the code is written, "TabS"
  // The dialog writes 1 for its own records; a setting stored under another type counts as
  // missing.
  int type = 0;
  // The bytes after the header, embedded zeros included, so comparisons need strings built with an
  // explicit length.
  std::string payload;
};

// Walks the file from its start and returns the whole records in file order, duplicates included.
// An empty file gives an empty list.
std::vector<StoredRecord> StoredRecords() {
  std::string bytes = test::ReadBytes(CPreferencesFile::DefaultPath());
  std::vector<StoredRecord> records;
  size_t at = 0;
  // Ten bytes are the header: 4 for the key, 2 for the type and 4 for the length. Fewer left over
  // cannot hold a record.
  while (at + 10 <= bytes.size()) {
    StoredRecord record;
    // Reads the four key bytes backwards. The first reverse iterator points at byte at + 3 and the
    // range ends after byte at, so a stored "SbaT" comes out as "TabS".
    record.key = std::string(bytes.rbegin() + static_cast<long>(bytes.size() - at - 4),
                             bytes.rbegin() + static_cast<long>(bytes.size() - at));
    uint16_t type = 0;
    uint32_t length = 0;
    // Payloads have any length, so a header may start at an odd offset; memcpy reads the numbers
    // without needing alignment.
    std::memcpy(&type, bytes.data() + at + 4, 2);
    std::memcpy(&length, bytes.data() + at + 6, 4);
    // A length that runs past the end of the file ends the walk, and the records read so far are
    // kept.
    if (at + 10 + length > bytes.size()) break;
    record.type = type;
    record.payload = bytes.substr(at + 10, length);
    records.push_back(record);
    // Header and payload together make the step: a TabS record with its 4-byte number takes 14
    // bytes.
    at += 10 + length;
  }
  return records;
}

// Looks records up by key at the price of file order. If a key occurs twice, the later record
// wins. Tests that check order or duplicates need StoredRecords.
std::map<std::string, StoredRecord> StoredByKey() {
  std::map<std::string, StoredRecord> by_key;
  for (const StoredRecord& record : StoredRecords()) by_key[record.key] = record;
  return by_key;
}

// Reads the first four payload bytes as a number, which for "Call" is the flag in front of the
// path. A missing record or one shorter than four bytes gives -1.
int32_t StoredNumber(const std::string& key) {
  std::map<std::string, StoredRecord> records = StoredByKey();
  int32_t value = -1;
  if (records.count(key) != 0 && records[key].payload.size() >= 4) {
    std::memcpy(&value, records[key].payload.data(), 4);
  }
  return value;
}

// Builds the bytes that StoredRecords takes apart. The key must have four characters, as exactly
// four are read. The length is the payload's real size, so a damaged record has to be spelled out
// by hand.
std::string Record(const char* key, int type, const std::string& payload) {
  std::string bytes(key, 4);
  std::reverse(bytes.begin(), bytes.end());
  uint16_t stored_type = static_cast<uint16_t>(type);
  auto length = static_cast<uint32_t>(payload.size());
  bytes.append(reinterpret_cast<const char*>(&stored_type), 2);
  bytes.append(reinterpret_cast<const char*>(&length), 4);
  return bytes + payload;
}

// Gives the four bytes in the machine's order. The explicit count keeps the zero bytes: 9 becomes
// 09 00 00 00 on a little-endian machine.
std::string Number(int32_t value) { return {reinterpret_cast<const char*>(&value), 4}; }

// The editor as main() starts it.
class PreferencesWindowTest : public test::PartsEditorTest {
 protected:
  // Edit > Preferences from the current focus; the script is the user in the dialog.
  void Preferences(std::function<void(CPreferencesWindow&)> script) {
    // The script must be queued before the command runs, since the dialog is open only while the
    // command is being carried out. Scripts may capture locals by reference because they have
    // finished when Preferences returns.
    test::CScriptedUi::Get().QueueDialog([script](QDialog& dialog) {
      auto* preferences = dynamic_cast<CPreferencesWindow*>(&dialog);
      EXPECT_NE(preferences, nullptr);
      if (preferences != nullptr) script(*preferences);
      // The script has to end with Ok or Cancel; the button it clicks sets the result passed on
      // here.
      return dialog.result();
    });
    EXPECT_TRUE(Run(Command::kEditPreferences));
    QApplication::processEvents();
  }
  static void Ok(CPreferencesWindow& dialog) {
    EXPECT_TRUE(test::ClickButton(&dialog, QStringLiteral("OK")));
  }
  static void Cancel(CPreferencesWindow& dialog) {
    EXPECT_TRUE(test::ClickButton(&dialog, QStringLiteral("Cancel")));
  }
};

TEST_F(PreferencesWindowTest, FirstRunShowsTheDefaults) {
  Preferences([](CPreferencesWindow& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(dialog.ServerAddressEdit()->text(), LoadString(Str::kServerAddress));
    EXPECT_TRUE(dialog.CgiButton()->isChecked());
    EXPECT_EQ(dialog.CgiPathEdit()->text(), QStringLiteral("/cgi-bin/vmcgi.exe"));
    EXPECT_TRUE(dialog.CgiPathEdit()->isEnabled());
    // The application font need not be in the list, so the face is checked only if it is found,
    // and without regard to case.
    if (dialog.FontList()->findText(QApplication::font().family(), Qt::MatchFixedString) >= 0) {
      EXPECT_EQ(dialog.FontList()->currentText().toLower(),
                QApplication::font().family().toLower());
    }
    QStringList sizes;
    for (int i = 0; i < dialog.SizeList()->count(); ++i) sizes << dialog.SizeList()->itemText(i);
    EXPECT_EQ(sizes, (QStringList{"8", "9", "10", "11", "12", "15"}));
    EXPECT_EQ(dialog.SizeList()->currentText(), QStringLiteral("8"));
    EXPECT_EQ(dialog.TabSizeEdit()->text(), QStringLiteral("4"));
    EXPECT_FALSE(Check(&dialog, QStringLiteral("Auto indent"))->isChecked());
    EXPECT_FALSE(Check(&dialog, QStringLiteral("Include system tables"))->isChecked());
    EXPECT_FALSE(Check(&dialog, kDisplayUrl)->isChecked());
    EXPECT_TRUE(Check(&dialog, QStringLiteral("Show help dialog"))->isChecked());
    Cancel(dialog);
  });
}

TEST_F(PreferencesWindowTest, SettingsSurviveOkAndReopening) {
  QString face;
  Preferences([&face](CPreferencesWindow& dialog) {
    Type(dialog.ServerAddressEdit(), QStringLiteral("http://intranet"));
    Type(dialog.TabSizeEdit(), QStringLiteral("x6"));  // digits only
    EXPECT_EQ(dialog.TabSizeEdit()->text(), QStringLiteral("6"));
    EXPECT_TRUE(test::ChooseInCombo(dialog.SizeList(), QStringLiteral("9")));
    Click(Check(&dialog, QStringLiteral("Auto indent")));
    Click(Check(&dialog, QStringLiteral("Include system tables")));
    Click(Check(&dialog, QStringLiteral("Show help dialog")));
    Click(Check(&dialog, kDisplayUrl));
    // Installed fonts differ between machines, so the test remembers the face shown instead of
    // naming one.
    face = dialog.FontList()->currentText();
    Ok(dialog);
  });
  std::map<std::string, StoredRecord> records = StoredByKey();
  // Fifteen characters and the closing zero make 16 bytes.
  EXPECT_EQ(records["SrvA"].payload, std::string("http://intranet\0", 16));
  EXPECT_EQ(StoredNumber("TabS"), 6);
  // The font record keeps the face in its first 62 bytes, padded with zeros, and the size as a
  // 16-bit number at offset 62.
  EXPECT_EQ(records["FntP"].payload.substr(62), std::string("\x09\0", 2));
  EXPECT_EQ(records["FntP"].payload.substr(0, records["FntP"].payload.find('\0')),
            face.toStdString());
  EXPECT_EQ(StoredNumber("Inde"), 1);
  EXPECT_EQ(StoredNumber("IncS"), 1);
  // The leading number of "Call" is the display URL box, not the choice between CGI and plug-in;
  // that choice shows in whether the path is empty.
  EXPECT_EQ(StoredNumber("Call"), 1);
  EXPECT_EQ(records["Call"].payload.substr(4, 19), std::string("/cgi-bin/vmcgi.exe\0", 19));
  // The help switch is the one setting of the dialog kept in the registry and not in the
  // preferences file.
  EXPECT_EQ(CRegistry::User().GetDword(EditorKey(), "ShowHelpDialog"), 0u);

  Preferences([&face](CPreferencesWindow& dialog) {
    EXPECT_EQ(dialog.ServerAddressEdit()->text(), QStringLiteral("http://intranet"));
    EXPECT_EQ(dialog.SizeList()->currentText(), QStringLiteral("9"));
    EXPECT_EQ(dialog.FontList()->currentText(), face);
    EXPECT_EQ(dialog.TabSizeEdit()->text(), QStringLiteral("6"));
    EXPECT_TRUE(Check(&dialog, QStringLiteral("Auto indent"))->isChecked());
    EXPECT_TRUE(Check(&dialog, QStringLiteral("Include system tables"))->isChecked());
    EXPECT_TRUE(Check(&dialog, kDisplayUrl)->isChecked());
    EXPECT_FALSE(Check(&dialog, QStringLiteral("Show help dialog"))->isChecked());
    Cancel(dialog);
  });
}

TEST_F(PreferencesWindowTest, PluginMethodStoresAnEmptyPathAndCgiBringsTheLastPathBack) {
  Preferences([](CPreferencesWindow& dialog) {
    Type(dialog.CgiPathEdit(), QStringLiteral("/scripts/velmo.cgi"));
    Click(dialog.PluginButton());
    EXPECT_FALSE(dialog.CgiPathEdit()->isEnabled());
    EXPECT_TRUE(dialog.CgiPathEdit()->text().isEmpty());
    // The typed path is remembered while the dialog is open, so switching back to CGI restores it
    // and moves the focus there.
    Click(dialog.CgiButton());
    EXPECT_EQ(dialog.CgiPathEdit()->text(), QStringLiteral("/scripts/velmo.cgi"));
    EXPECT_TRUE(dialog.CgiPathEdit()->hasFocus());
    Click(dialog.PluginButton());
    Ok(dialog);
  });
  std::map<std::string, StoredRecord> records = StoredByKey();
  ASSERT_EQ(records.count("Call"), 1u);
  // Four bytes for the unchecked display URL flag and 256 for the empty path, so the whole record
  // is zeros.
  EXPECT_EQ(records["Call"].payload, std::string(4 + 256, '\0'));

  Preferences([](CPreferencesWindow& dialog) {
    EXPECT_TRUE(dialog.PluginButton()->isChecked());
    EXPECT_FALSE(dialog.CgiPathEdit()->isEnabled());
    Click(dialog.CgiButton());
    // The file holds only the empty path, so a new dialog offers the default and not the path
    // typed in the earlier one.
    EXPECT_EQ(dialog.CgiPathEdit()->text(), QStringLiteral("/cgi-bin/vmcgi.exe"));
    Cancel(dialog);
  });
}

TEST_F(PreferencesWindowTest, CancelChangesNeitherFileNorRegistry) {
  Preferences([](CPreferencesWindow& dialog) {
    Type(dialog.ServerAddressEdit(), QStringLiteral("http://elsewhere"));
    Click(Check(&dialog, QStringLiteral("Show help dialog")));
    Cancel(dialog);
  });
  EXPECT_EQ(test::ReadBytes(CPreferencesFile::DefaultPath()), "");
  // The value is absent, not 0 or 1. An absent value shows as a checked box, as on the first run.
  EXPECT_EQ(CRegistry::User().GetDword(EditorKey(), "ShowHelpDialog"), std::nullopt);
}

TEST_F(PreferencesWindowTest, WithoutTheEditorKeyTheHelpSwitchIsNotWritten) {
  ASSERT_TRUE(CRegistry::User().DeleteKey(EditorKey()));
  Preferences([](CPreferencesWindow& dialog) {
    Click(Check(&dialog, QStringLiteral("Show help dialog")));
    Ok(dialog);
  });
  // OK must not create the key just to store the switch.
  EXPECT_FALSE(CRegistry::User().KeyExists(EditorKey()));
  // The file is still written in full: SrvA, Call, FntP, TabS, Inde and IncS.
  EXPECT_EQ(StoredRecords().size(), 6u);
}

TEST_F(PreferencesWindowTest, ShortOrForeignRecordsCountAsMissing) {
  // Two records are too short, Call with 10 bytes of 260 and FntP with 6 of 64; the other two have
  // a foreign type.
  test::WriteBytes(CPreferencesFile::DefaultPath(),
                   Record("Call", 1, std::string("\1\0\0\0/short", 10)) +
                       Record("FntP", 1, std::string("Serif\0", 6)) +
                       Record("TabS", 2, Number(9)) +  // another type
                       Record("SrvA", 3, std::string("http://old\0", 11)));
  Preferences([](CPreferencesWindow& dialog) {
    EXPECT_EQ(dialog.CgiPathEdit()->text(), QStringLiteral("/cgi-bin/vmcgi.exe"));
    // The short record does carry a flag of 1, so an unchecked box shows that the record is
    // dropped whole and not used field by field.
    EXPECT_FALSE(Check(&dialog, kDisplayUrl)->isChecked());
    EXPECT_EQ(dialog.SizeList()->currentText(), QStringLiteral("8"));
    EXPECT_EQ(dialog.TabSizeEdit()->text(), QStringLiteral("4"));
    EXPECT_EQ(dialog.ServerAddressEdit()->text(), LoadString(Str::kServerAddress));
    Cancel(dialog);
  });
}

TEST_F(PreferencesWindowTest, StoredSettingsAreFoundWhereverTheyLie) {
  std::string font("dejavu sans", 11);
  // Padding the face to 62 bytes puts the size, 12, at its fixed offset and brings the record to
  // 64 bytes.
  font.resize(62, '\0');
  font += std::string("\x0c\0", 2);
  test::WriteBytes(CPreferencesFile::DefaultPath(),
                   Record("TabS", 1, Number(6)) + Record("FntP", 1, font) +
                       Record("SrvA", 1, std::string("www.shop.test\0", 14)));
  Preferences([](CPreferencesWindow& dialog) {
    EXPECT_EQ(dialog.TabSizeEdit()->text(), QStringLiteral("6"));
    EXPECT_EQ(dialog.ServerAddressEdit()->text(), QStringLiteral("www.shop.test"));
    EXPECT_EQ(dialog.SizeList()->currentText(), QStringLiteral("12"));
    // The face is stored in lower case and must still select its entry. On a machine without this
    // font there is nothing to compare.
    int entry = dialog.FontList()->findText(QStringLiteral("DejaVu Sans"), Qt::MatchFixedString);
    if (entry >= 0) EXPECT_EQ(dialog.FontList()->currentIndex(), entry);
    Cancel(dialog);
  });
}

TEST_F(PreferencesWindowTest, AFaceNoLongerInstalledLeavesTheFirstFont) {
  std::string font("No Such Face At All", 19);
  font.resize(62, '\0');
  font += std::string("\x0c\0", 2);
  test::WriteBytes(CPreferencesFile::DefaultPath(), Record("FntP", 1, font));
  Preferences([](CPreferencesWindow& dialog) {
    // An unknown face falls back to the first entry, while the size from the same record still
    // counts.
    EXPECT_EQ(dialog.FontList()->currentIndex(), 0);
    EXPECT_EQ(dialog.SizeList()->currentText(), QStringLiteral("12"));
    Cancel(dialog);
  });
}

TEST_F(PreferencesWindowTest, OkReplacesTheSettingsInOneRewriteAndDropsADamagedTail) {
  const std::string title = Record("FldT", 1, std::string("orders.id\0Order\0", 16));
  // The last record's length runs past the end of the file.
  test::WriteBytes(CPreferencesFile::DefaultPath(),
                   title + Record("TabS", 1, Number(3)) + std::string("SbaT\1\0\377\0\0\0xx", 12));
  Preferences([](CPreferencesWindow& dialog) {
    // The damaged tail also bears the key TabS, with a length of 255 and only two bytes behind it.
    // The value shown comes from the whole record before it.
    EXPECT_EQ(dialog.TabSizeEdit()->text(), QStringLiteral("3"));
    Type(dialog.TabSizeEdit(), QStringLiteral("5"));
    Ok(dialog);
  });
  std::vector<std::string> keys;
  for (const StoredRecord& record : StoredRecords()) keys.push_back(record.key);
  // The foreign record stays in front and the dialog's six follow in their fixed order. TabS moves
  // from second to fifth place, so its old record is removed and not overwritten where it lay.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"FldT", "SrvA", "Call", "FntP", "TabS", "Inde", "IncS"}));
  // What the dialog does not own keeps its bytes.
  EXPECT_EQ(test::ReadBytes(CPreferencesFile::DefaultPath()).substr(0, title.size()), title);
  EXPECT_EQ(StoredNumber("TabS"), 5);
}

TEST_F(PreferencesWindowTest, OkWritesTheRecordsInTheirStoredLayout) {
  Preferences([](CPreferencesWindow& dialog) {
    Type(dialog.ServerAddressEdit(), QStringLiteral("http://intranet"));
    // At 301 characters the path is longer than its 256-byte field, which shows how it is cut.
    Type(dialog.CgiPathEdit(), QStringLiteral("/") + QString(300, QLatin1Char('c')));
    Click(Check(&dialog, kDisplayUrl));
    EXPECT_TRUE(test::ChooseInCombo(dialog.SizeList(), QStringLiteral("15")));
    Type(dialog.TabSizeEdit(), QStringLiteral("260"));
    Ok(dialog);
  });
  std::map<std::string, StoredRecord> records = StoredByKey();
  ASSERT_EQ(records.size(), 6u);
  for (const auto& [key, record] : records) EXPECT_EQ(record.type, 1) << key;

  EXPECT_EQ(records["SrvA"].payload, std::string("http://intranet\0", 16));
  // References into a std::map stay valid when other keys are looked up, so this one and the font
  // below can be held.
  const std::string& call = records["Call"].payload;
  // The size is asserted first because substr throws when its start lies past the end.
  ASSERT_EQ(call.size(), 260u);
  EXPECT_EQ(call.substr(0, 4), std::string("\1\0\0\0", 4));
  // The slash and 253 letters survive, 254 characters in all, and two zero bytes fill the field up
  // to 256.
  EXPECT_EQ(call.substr(4, 254), "/" + std::string(253, 'c'));
  EXPECT_EQ(call.substr(258), std::string(2, '\0'));
  const std::string& font = records["FntP"].payload;
  ASSERT_EQ(font.size(), 64u);
  std::string face = font.substr(0, font.find('\0'));
  EXPECT_FALSE(face.empty());
  // With at most 60 bytes of face, at least two zeros remain before the size at offset 62.
  EXPECT_LE(face.size(), 60u);
  EXPECT_EQ(font.substr(62), std::string("\x0f\0", 2));
  // 260 is 0x0104, so its low byte 4 comes first and then 1. A value above 255 shows that more
  // than one byte is stored.
  EXPECT_EQ(records["TabS"].payload, std::string("\x04\x01\0\0", 4));
  EXPECT_EQ(records["Inde"].payload, std::string(4, '\0'));
  EXPECT_EQ(records["IncS"].payload, std::string(4, '\0'));
}

// Edit > Preferences with a window of an application file active: the file's own command runs
// the same dialog, whichever of its windows is active.
class AppFilePreferencesTest : public PreferencesWindowTest {
 protected:
  // Clears the changed mark of the application files before the base class takes the editor down,
  // so none of them is still marked as modified by then.
  void TearDown() override {
    for (CDocument* document : App().Template(TemplateId::kApplicationFile)->Documents()) {
      document->SetModifiedFlag(false);
    }
    PreferencesWindowTest::TearDown();
  }

  void SetUp() override {
    PreferencesWindowTest::SetUp();
    // The frame takes clicks into its windows once it is the active window.
    Frame().activateWindow();
    // A fatal failure in SetUp keeps the test body from running, so no clicks are sent to an
    // inactive frame.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  }
  // Takes the document from the view that is active after File > New. The result is null if that
  // document is of another type, so callers check it.
  CWinQueryDocument* NewFile() {
    EXPECT_TRUE(Run(Command::kFileNew));
    return qobject_cast<CWinQueryDocument*>(Frame().GetActiveView()->Document());
  }
  // Opens the action's editor as the user does: a double click on its row.
  static QWidget* OpenFromTree(CWinQueryDocument* file, CActionItem* item) {
    auto* window = dynamic_cast<CActionsWindow*>(file->FirstView());
    if (window == nullptr) return nullptr;
    CActionTreeCtrl* tree = window->Tree();
    // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
    // the tree widget.
    test::DoubleClick(tree->viewport(), tree->visualItemRect(tree->RowOf(item)).center());
    QApplication::processEvents();
    // Null when the action has no editor window open, so the caller can tell that the double click
    // had no effect.
    return dynamic_cast<QWidget*>(item->EditorWindow());
  }
  // Clicks into a window's frame, as the user brings it to the front.
  // Clicks into a window, as the user brings it to the front: on the first row of a file's
  // action tree, or into the first control of an editor that takes a click.
  void Activate(QWidget* view) {
    // The main window is active again once the last dialog has gone.
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QWidget* target = nullptr;
    QPoint at;
    if (auto* actions = dynamic_cast<CActionsWindow*>(view)) {
      CActionTreeCtrl* tree = actions->Tree();
      target = tree->viewport();
      at = tree->visualItemRect(tree->topLevelItem(0)).center();
    } else {
      for (QWidget* child : view->findChildren<QWidget*>()) {
        // The test is on the click bit, so StrongFocus passes and a control reached only by Tab
        // does not. Hidden controls are skipped because a user could not click them.
        if (child->isVisible() && (child->focusPolicy() & Qt::ClickFocus) != 0) {
          target = child;
          at = child->rect().center();
          break;
        }
      }
    }
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QApplication::processEvents();
  }
  // The tab size is typed in either case; ok only chooses the button, so a cancelled value can be
  // looked for in the file afterwards.
  void EditPreferences(int tab_size, bool ok) {
    Preferences([tab_size, ok](CPreferencesWindow& dialog) {
      Type(dialog.TabSizeEdit(), QString::number(tab_size));
      EXPECT_TRUE(test::ClickButton(&dialog, ok ? QStringLiteral("OK") : QStringLiteral("Cancel")));
    });
  }
};

TEST_F(AppFilePreferencesTest, OkFromAnyWindowOfAFileStoresTheSettings) {
  CWinQueryDocument* file = NewFile();
  ASSERT_NE(file, nullptr);
  CActionItem* root = file->Tree().Root();
  // A new action gives the file something to open in an editor, and so a second window beside its
  // actions window.
  CActionItem* assign = file->Tree().InsertNew(kActionAssign, "Assign", root, 0);
  QWidget* editor = OpenFromTree(file, assign);
  ASSERT_NE(editor, nullptr);
  auto* actions = dynamic_cast<CView*>(file->FirstView());
  ASSERT_NE(actions, nullptr);

  // One round of the dialog: the window made active first, the value typed, the button used, and
  // the tab size the file must hold afterwards.
  struct Step {
    const char* what;
    QWidget* active;
    int tab_size;
    bool ok;
    int stored_tab_size;
  };
  // The steps build on each other: 5 is stored, the cancelled 6 leaves that 5 in place, and 7 then
  // replaces it.
  const Step steps[] = {
      {"OK in the file's editor", editor, 5, true, 5},
      {"Cancel in the file's actions window", actions, 6, false, 5},
      {"OK in the file's actions window", actions, 7, true, 7},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Activate(step.active);
    // Makes sure the click really changed the active view; otherwise the command would be tried
    // from the wrong window and the step would prove nothing.
    ASSERT_EQ(Frame().GetActiveView(), step.active);
    EditPreferences(step.tab_size, step.ok);
    EXPECT_EQ(StoredNumber("TabS"), step.stored_tab_size);
  }
  // The editor is still there and still the file's.
  EXPECT_EQ(dynamic_cast<QWidget*>(assign->EditorWindow()), editor);
}

}  // namespace
}  // namespace velmo
