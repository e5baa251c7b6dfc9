#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <map>

#include "editor/actions/action_window.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/editor_preferences.h"
#include "editor/common/preferences_file.h"
#include "editor/framework/registry.h"
#include "editor/framework/strings.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/preferences_window.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

std::string EditorKey() { return LoadString(Str::kEditorKey).toStdString(); }

QCheckBox* Check(QWidget* dialog, const QString& text) {
  for (auto* box : dialog->findChildren<QCheckBox*>()) {
    if (box->text().remove(QLatin1Char('&')) == text) return box;
  }
  return nullptr;
}

// Buttons take clicks on their mark and text only.
void Click(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void Type(QLineEdit* edit, const QString& text) {
  // Ctrl+A selects everything, as a double click could not in a text of several words.
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

class PreferencesWindowTest : public testing::Test {
 protected:
  void SetUp() override { test::ResetUserState(); }

  std::unique_ptr<CPreferencesWindow> Open() {
    auto dialog = std::make_unique<CPreferencesWindow>();
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
  }
  static void Ok(CPreferencesWindow& dialog) {
    EXPECT_TRUE(test::ClickButton(&dialog, QStringLiteral("OK")));
  }
};

TEST_F(PreferencesWindowTest, FirstRunShowsTheDefaults) {
  auto dialog = Open();
  EXPECT_EQ(dialog->ServerAddressEdit()->text(), LoadString(Str::kServerAddress));
  EXPECT_TRUE(dialog->CgiButton()->isChecked());
  EXPECT_EQ(dialog->CgiPathEdit()->text(), QStringLiteral("/cgi-bin/vmcgi.exe"));
  EXPECT_TRUE(dialog->CgiPathEdit()->isEnabled());
  if (dialog->FontList()->findText(QApplication::font().family(), Qt::MatchFixedString) >= 0) {
    EXPECT_EQ(dialog->FontList()->currentText().toLower(), QApplication::font().family().toLower());
  }
  EXPECT_EQ(dialog->SizeList()->currentText(), QStringLiteral("8"));
  EXPECT_EQ(dialog->TabSizeEdit()->text(), QStringLiteral("4"));
  EXPECT_FALSE(Check(dialog.get(), QStringLiteral("Auto indent"))->isChecked());
  EXPECT_FALSE(Check(dialog.get(), QStringLiteral("Include system tables"))->isChecked());
  EXPECT_TRUE(Check(dialog.get(), QStringLiteral("Show help dialog"))->isChecked());
}

TEST_F(PreferencesWindowTest, SettingsSurviveOkAndReopening) {
  ASSERT_TRUE(CRegistry::User().CreateKey(EditorKey()));
  {
    auto dialog = Open();
    Type(dialog->ServerAddressEdit(), QStringLiteral("http://intranet"));
    Type(dialog->TabSizeEdit(), QStringLiteral("x6"));  // digits only
    EXPECT_EQ(dialog->TabSizeEdit()->text(), QStringLiteral("6"));
    dialog->SizeList()->setFocus();
    QTest::keyClick(dialog->SizeList(), Qt::Key_Down);  // 8 -> 9
    Click(Check(dialog.get(), QStringLiteral("Auto indent")));
    Click(Check(dialog.get(), QStringLiteral("Include system tables")));
    Click(Check(dialog.get(), QStringLiteral("Show help dialog")));
    Click(Check(dialog.get(),
                QStringLiteral("Display URL for application files created using builders")));
    Ok(*dialog);
  }
  EditorPreferences stored;
  ASSERT_TRUE(ReadEditorPreferences(stored));
  EXPECT_EQ(stored.server_address, "http://intranet");
  EXPECT_EQ(stored.tab_size, 6);
  EXPECT_EQ(stored.font_size, 9);
  EXPECT_TRUE(stored.auto_indent);
  EXPECT_TRUE(stored.include_system_tables);
  EXPECT_TRUE(stored.display_url);
  EXPECT_EQ(stored.cgi_path, "/cgi-bin/vmcgi.exe");
  EXPECT_EQ(CRegistry::User().GetDword(EditorKey(), "ShowHelpDialog"), 0u);

  auto again = Open();
  EXPECT_EQ(again->ServerAddressEdit()->text(), QStringLiteral("http://intranet"));
  EXPECT_EQ(again->SizeList()->currentText(), QStringLiteral("9"));
  EXPECT_EQ(again->FontList()->currentText().toStdString(), stored.font_face);
  EXPECT_TRUE(Check(again.get(), QStringLiteral("Auto indent"))->isChecked());
  EXPECT_FALSE(Check(again.get(), QStringLiteral("Show help dialog"))->isChecked());
}

TEST_F(PreferencesWindowTest, PluginMethodStoresAnEmptyPathAndCgiBringsTheLastPathBack) {
  {
    auto dialog = Open();
    Type(dialog->CgiPathEdit(), QStringLiteral("/scripts/velmo.cgi"));
    Click(dialog->PluginButton());
    EXPECT_FALSE(dialog->CgiPathEdit()->isEnabled());
    EXPECT_TRUE(dialog->CgiPathEdit()->text().isEmpty());
    Click(dialog->CgiButton());
    EXPECT_EQ(dialog->CgiPathEdit()->text(), QStringLiteral("/scripts/velmo.cgi"));
    EXPECT_TRUE(dialog->CgiPathEdit()->hasFocus());
    Click(dialog->PluginButton());
    Ok(*dialog);
  }
  EditorPreferences stored;
  ASSERT_TRUE(ReadEditorPreferences(stored));
  EXPECT_TRUE(stored.call_found);
  EXPECT_EQ(stored.cgi_path, "");

  auto again = Open();
  EXPECT_TRUE(again->PluginButton()->isChecked());
  EXPECT_FALSE(again->CgiPathEdit()->isEnabled());
  Click(again->CgiButton());
  EXPECT_EQ(again->CgiPathEdit()->text(), QStringLiteral("/cgi-bin/vmcgi.exe"));
}

TEST_F(PreferencesWindowTest, CancelChangesNeitherFileNorRegistry) {
  ASSERT_TRUE(CRegistry::User().CreateKey(EditorKey()));
  auto dialog = Open();
  Type(dialog->ServerAddressEdit(), QStringLiteral("http://elsewhere"));
  Click(Check(dialog.get(), QStringLiteral("Show help dialog")));
  EXPECT_TRUE(test::ClickButton(dialog.get(), QStringLiteral("Cancel")));
  EXPECT_EQ(std::filesystem::file_size(CPreferencesFile::DefaultPath()), 0u);
  EXPECT_EQ(CRegistry::User().GetDword(EditorKey(), "ShowHelpDialog"), std::nullopt);
}

TEST_F(PreferencesWindowTest, WithoutTheEditorKeyTheHelpSwitchIsNotWritten) {
  auto dialog = Open();
  Click(Check(dialog.get(), QStringLiteral("Show help dialog")));
  Ok(*dialog);
  EXPECT_FALSE(CRegistry::User().KeyExists(EditorKey()));
}

TEST_F(PreferencesWindowTest, ShortOrForeignRecordsCountAsMissing) {
  {
    CPreferencesFile file;
    ASSERT_TRUE(file.AppendBlob("Call"_cc, std::string("\1\0\0\0/short", 10)));
    ASSERT_TRUE(file.AppendBlob("FntP"_cc, std::string("Serif\0", 6)));
    ASSERT_TRUE(file.AppendDword("TabS"_cc, 9, 2));  // another type
    ASSERT_TRUE(file.AppendBlob("SrvA"_cc, std::string("http://old\0", 11), 3));
  }
  auto dialog = Open();
  EXPECT_EQ(dialog->CgiPathEdit()->text(), QStringLiteral("/cgi-bin/vmcgi.exe"));
  EXPECT_FALSE(Check(dialog.get(),
                     QStringLiteral("Display URL for application files created using builders"))
                   ->isChecked());
  EXPECT_EQ(dialog->SizeList()->currentText(), QStringLiteral("8"));
  EXPECT_EQ(dialog->TabSizeEdit()->text(), QStringLiteral("4"));
  EXPECT_EQ(dialog->ServerAddressEdit()->text(), LoadString(Str::kServerAddress));
}

TEST_F(PreferencesWindowTest, AFaceNoLongerInstalledLeavesTheFirstFont) {
  EditorPreferences stored;
  stored.font_face = "No Such Face At All";
  stored.font_size = 12;
  ASSERT_TRUE(WriteEditorPreferences(stored));
  auto dialog = Open();
  EXPECT_EQ(dialog->FontList()->currentIndex(), 0);
  EXPECT_EQ(dialog->SizeList()->currentText(), QStringLiteral("12"));
}

TEST_F(PreferencesWindowTest, OkReplacesTheSettingsInOneRewriteAndDropsADamagedTail) {
  {
    CPreferencesFile file;
    ASSERT_TRUE(file.AppendBlob("FldT"_cc, std::string("orders.id\0Order\0", 16)));
    ASSERT_TRUE(file.AppendDword("TabS"_cc, 3));
  }
  {
    // A record whose length runs past the end of the file.
    std::ofstream damaged(CPreferencesFile::DefaultPath(), std::ios::binary | std::ios::app);
    damaged.write("SbaT\1\0\377\0\0\0xx", 12);
  }
  auto dialog = Open();
  EXPECT_EQ(dialog->TabSizeEdit()->text(), QStringLiteral("3"));
  Type(dialog->TabSizeEdit(), QStringLiteral("5"));
  Ok(*dialog);

  CPreferencesFile file;
  std::vector<FourCC> keys;
  file.Rewind();
  while (auto record = file.ReadRecord()) keys.push_back(record->key);
  EXPECT_EQ(keys, (std::vector<FourCC>{"FldT"_cc, "SrvA"_cc, "Call"_cc, "FntP"_cc, "TabS"_cc,
                                       "Inde"_cc, "IncS"_cc}));
  EditorPreferences stored;
  ASSERT_TRUE(ReadEditorPreferences(stored));
  EXPECT_EQ(stored.tab_size, 5);
}

TEST_F(PreferencesWindowTest, OkWritesTheRecordsInTheirStoredLayout) {
  {
    auto dialog = Open();
    Type(dialog->ServerAddressEdit(), QStringLiteral("http://intranet"));
    Type(dialog->CgiPathEdit(), QStringLiteral("/") + QString(300, QLatin1Char('c')));
    Click(Check(dialog.get(),
                QStringLiteral("Display URL for application files created using builders")));
    dialog->SizeList()->setFocus();
    QTest::keyClick(dialog->SizeList(), Qt::Key_End);  // 15
    Type(dialog->TabSizeEdit(), QStringLiteral("260"));
    Ok(*dialog);
  }
  CPreferencesFile file;
  std::map<FourCC, PreferenceRecord> records;
  file.Rewind();
  while (auto record = file.ReadRecord()) records[record->key] = *record;
  for (const auto& [key, record] : records) EXPECT_EQ(record.type, 1);

  EXPECT_EQ(records["SrvA"_cc].payload, std::string("http://intranet\0", 16));
  const std::string& call = records["Call"_cc].payload;
  ASSERT_EQ(call.size(), 260u);
  EXPECT_EQ(call.substr(0, 4), std::string("\1\0\0\0", 4));
  EXPECT_EQ(call.substr(4, 254), "/" + std::string(253, 'c'));
  EXPECT_EQ(call.substr(258), std::string(2, '\0'));
  const std::string& font = records["FntP"_cc].payload;
  ASSERT_EQ(font.size(), 64u);
  std::string face = font.substr(0, font.find('\0'));
  EXPECT_FALSE(face.empty());
  EXPECT_LE(face.size(), 60u);
  EXPECT_EQ(font.substr(62), std::string("\x0f\0", 2));
  EXPECT_EQ(records["TabS"_cc].payload, std::string("\x04\x01\0\0", 4));
  EXPECT_EQ(records["Inde"_cc].payload, std::string(4, '\0'));
  EXPECT_EQ(records["IncS"_cc].payload, std::string(4, '\0'));
}

// An action editor that counts the preference changes it is told of.
class NotingEditor : public CActionWindow {
 public:
  long HandleMessage(const WindowMessage& message) override {
    told += message.id == Msg::kPreferencesChanged ? 1 : 0;
    return CActionWindow::HandleMessage(message);
  }
  int told = 0;
};

class AppFilePreferencesTest : public test::EditorTest {
 protected:
  void SetUp() override {
    CAdminApplication::SetTemplateFactories(TemplateId::kApplicationFile,
                                            ApplicationFileFactories());
    CAdminApplication::SetTemplateFactories(TemplateId::kAssign,
                                            ActionEditorFactories<NotingEditor>());
    test::EditorTest::SetUp();
  }
  void TearDown() override {
    for (CDocument* document : App().Template(TemplateId::kApplicationFile)->Documents()) {
      document->SetModifiedFlag(false);
    }
    test::EditorTest::TearDown();
    CAdminApplication::ClearTemplateFactories();
  }

  CWinQueryDocument* NewFile() {
    EXPECT_TRUE(Run(Command::kFileNew));
    return qobject_cast<CWinQueryDocument*>(Frame().GetActiveView()->Document());
  }
  static CActionItem* AddAssign(CWinQueryDocument* file) {
    CActionItem* root = file->Tree().Root();
    return file->Tree().InsertNew(kActionAssign, "Assign", root, root->Children().size());
  }
  NotingEditor* OpenEditor(CWinQueryDocument* file) {
    return dynamic_cast<NotingEditor*>(
        App().OpenActionEditor(static_cast<int>(TemplateId::kAssign), AddAssign(file)));
  }
  void Activate(CView* view) {
    Frame().MdiArea()->setActiveSubWindow(view->ParentFrame());
    QApplication::processEvents();
  }
  // Edit > Preferences from the active window: a tab size is typed, then OK or Cancel.
  void EditPreferences(int tab_size, bool ok) {
    test::CScriptedUi::Get().QueueDialog([tab_size, ok](QDialog& dialog) {
      Type(dynamic_cast<CPreferencesWindow&>(dialog).TabSizeEdit(), QString::number(tab_size));
      EXPECT_TRUE(test::ClickButton(&dialog, ok ? QStringLiteral("OK") : QStringLiteral("Cancel")));
      return dialog.result();
    });
    EXPECT_TRUE(Run(Command::kEditPreferences));
    QApplication::processEvents();
  }
  static int StoredTabSize() {
    EditorPreferences stored;
    (void)ReadEditorPreferences(stored);
    return stored.tab_size;
  }
};

TEST_F(AppFilePreferencesTest, OkInAFilesWindowTellsTheOpenEditorsOfThatFileOnly) {
  CWinQueryDocument* file = NewFile();
  ASSERT_NE(file, nullptr);
  NotingEditor* editor = OpenEditor(file);
  ASSERT_NE(editor, nullptr);
  AddAssign(file);  // an action whose editor is closed
  CWinQueryDocument* other_file = NewFile();
  ASSERT_NE(other_file, nullptr);
  NotingEditor* other = OpenEditor(other_file);
  ASSERT_NE(other, nullptr);
  auto* actions = dynamic_cast<CView*>(file->FirstView());
  ASSERT_NE(actions, nullptr);

  struct Step {
    const char* what;
    CView* active;
    int tab_size;
    bool ok;
    int stored_tab_size, told, other_told;
  };
  const Step steps[] = {
      {"OK in the file's editor", editor, 5, true, 5, 1, 0},
      {"Cancel in the file's actions window", actions, 6, false, 5, 1, 0},
      {"OK in the file's actions window", actions, 7, true, 7, 2, 0},
      {"OK in the other file's editor", other, 8, true, 8, 2, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Activate(step.active);
    ASSERT_EQ(Frame().GetActiveView(), step.active);
    EditPreferences(step.tab_size, step.ok);
    EXPECT_EQ(StoredTabSize(), step.stored_tab_size);
    EXPECT_EQ(editor->told, step.told);
    EXPECT_EQ(other->told, step.other_told);
  }
  EXPECT_TRUE(test::CScriptedUi::Get().Done());
}

}  // namespace
}  // namespace velmo
