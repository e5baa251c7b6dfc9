#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <functional>

#include "editor/actions/join_dialogs.h"
#include "editor/builders/builder_details_page.h"
#include "editor/builders/builder_dialogs.h"
#include "editor/builders/builder_records_page.h"
#include "editor/builders/builder_search_page.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/owner_drawn_list_boxes.h"
#include "model/actions/builder_groups.h"
#include "tests/editor/builders/builder_window_fixture.h"

namespace velmo::test {
namespace {

QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

bool ItemEnabled(QComboBox* box, int index) {
  auto* model = qobject_cast<QStandardItemModel*>(box->model());
  return model->item(index)->isEnabled();
}

// Chooses the item of that text.
void Choose(QComboBox* box, const char* text) {
  const int index = box->findText(QLatin1String(text));
  ASSERT_GE(index, 0) << text;
  ASSERT_TRUE(ChooseComboItem(box, index)) << text;
}

// With VELMO_SCREENSHOTS naming a folder, the window is saved there for a look.
void Shot(QWidget* window, const char* name) {
  const QByteArray folder = qgetenv("VELMO_SCREENSHOTS");
  if (folder.isEmpty()) return;
  QApplication::processEvents();
  window->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QLatin1String(name)));
}

class BuilderWindowsTest : public BuilderWindowTest {
 protected:
  // Edit > Find or Edit > Replace from the focused control, the dialog driven by the script.
  void RunFind(Command id, std::function<void(QDialog&)> script) {
    CScriptedUi::Get().QueueDialog([script](QDialog& dialog) {
      script(dialog);
      return dialog.isVisible() ? static_cast<int>(QDialog::Rejected) : dialog.result();
    });
    EXPECT_TRUE(Run(id));
  }
  static void Type(QDialog& dialog, const char* name, const QString& text) {
    EXPECT_TRUE(RetypeNamedEdit(&dialog, name, text)) << name;
  }
  static void Click(QDialog& dialog, const char* name) {
    EXPECT_TRUE(ClickNamedButton(&dialog, name)) << name << " is missing or greyed";
  }
  // The dialog keeps its options from one use to the next: a check box is clicked only when it
  // is not already as wanted.
  static void SetOption(QDialog& dialog, const char* name, bool on) {
    auto* box = dialog.findChild<QCheckBox*>(QLatin1String(name));
    ASSERT_NE(box, nullptr) << name;
    if (box->isChecked() != on) ClickIndicator(box);
  }

  void SetUp() override {
    BuilderWindowTest::SetUp();
    ASSERT_TRUE(ShowTables());
  }
  TSrchBldrPropClient* OpenSearchBuilder() {
    return Open<TSrchBldrPropClient>(AddGroup(kActionSearchGroup));
  }
  CRecordBuilderWindow* OpenRecordBuilder() {
    return Open<CRecordBuilderWindow>(AddGroup(kActionInsertGroup));
  }
};

TEST_F(BuilderWindowsTest, DroppedColumnsFillTheThreePagesAndComeBackFromTheGroup) {
  TSrchBldrPropClient* view = OpenSearchBuilder();
  ASSERT_NE(view, nullptr);
  TSearchBuilderModel& model = *view->Model();

  // Search page: the first drop gives the builder its data source.
  TSearchPropPage* search = view->SearchPage();
  DragColumns("customers", {"id", "name", "city"}, search->ColumnList());
  EXPECT_EQ(Items(search->ColumnList()),
            QStringList({"customers.id", "customers.name", "customers.city"}));
  EXPECT_EQ(model.Search().ColumnCount(), 3u);
  EXPECT_EQ(model.Definition().GetName(), OdbcTestEnvironment::kSqliteDsn);
  EXPECT_EQ(search->ColumnList()->GetDataSourceName(),
            QLatin1String(OdbcTestEnvironment::kSqliteDsn));
  EXPECT_TRUE(document_->IsModified());
  // Dropped on the first item, columns go in front of it.
  DragOnto(Node("customers", "zip"), search->ColumnList(), 0);
  EXPECT_EQ(Items(search->ColumnList()).front(), QStringLiteral("customers.zip"));
  EXPECT_EQ(model.Search().Columns().front()->name, "zip");

  // The number column cannot take text operators; the text column can.
  ClickListItem(search->ColumnList(), 1);
  EXPECT_EQ(search->title->text(), QStringLiteral("Id"));
  EXPECT_FALSE(ItemEnabled(search->op, 7));
  ClickListItem(search->ColumnList(), 2);
  EXPECT_TRUE(ItemEnabled(search->op, 7));
  // A fixed "Current Date" stores its tag and leaves the value edit empty and disabled.
  ClickIndicator(search->fixed);
  TColumnInfo* name = model.Search().Columns()[2];
  EXPECT_EQ(name->user_enters, 0);
  ASSERT_TRUE(ChooseComboItem(search->type, 4));
  EXPECT_EQ(name->fixed_value, "<@CURRENTDATE>");
  EXPECT_FALSE(search->value->isEnabled());
  // Typing a value stops at what its record holds; a line break is one CR of the field, whatever
  // the edit shows it as.
  ASSERT_TRUE(ChooseComboItem(search->type, 0));
  search->value->setFocus();
  for (int line = 0; line < 60; ++line) {
    QTest::keyClick(search->value, Qt::Key_V);
    QTest::keyClick(search->value, Qt::Key_Return);
  }
  QTest::keyClicks(search->value, QString(20, QLatin1Char('v')));
  EXPECT_EQ(name->fixed_value.size(), 127u);
  EXPECT_EQ(std::count(name->fixed_value.begin(), name->fixed_value.end(), '\r'), 60);
  // The value is plain text: a yen sign pasted into it is kept.
  search->value->selectAll();
  QTest::keyClick(search->value, Qt::Key_Delete);
  QApplication::clipboard()->setText(QStringLiteral("\u00a5100"));
  QTest::keyClick(search->value, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(name->fixed_value,
            "\xc2\xa5"
            "100");
  search->value->selectAll();
  QTest::keyClick(search->value, Qt::Key_Delete);
  QTest::keyClicks(search->value, QString(200, QLatin1Char('v')));
  EXPECT_EQ(name->fixed_value.size(), 127u);
  Retype(search->title, QStringLiteral("Customer"));
  EXPECT_EQ(name->title, "Customer");
  Shot(view->window(), "search_page.png");

  // Record List: display columns, then some of them dropped on Order By.
  TurnTo(view, 1);
  TRecordsPropPage* records = view->RecordsPage();
  DragColumns("customers", {"id", "name"}, records->ColumnList());
  EXPECT_EQ(Items(records->ColumnList()), QStringList({"customers.id", "customers.name"}));
  // Order By takes display columns, each once; others are refused with a message.
  DragOnto(Node("customers", "name"), records->order_by);
  EXPECT_EQ(Items(records->order_by), QStringList({"customers.name"}));
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  DragOnto(Node("customers", "name"), records->order_by);
  EXPECT_TRUE(CScriptedUi::Get().Messages().back().text.contains(QStringLiteral("unique")));
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  DragOnto(Node("customers", "zip"), records->order_by);
  EXPECT_TRUE(CScriptedUi::Get().Messages().back().text.contains(QStringLiteral("already be")));
  // Dropped on the entry, a column goes in front of it.
  DragOnto(Node("customers", "id"), records->order_by, 0);
  EXPECT_EQ(Items(records->order_by), QStringList({"customers.id", "customers.name"}));
  ClickListItem(records->order_by, 0);
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  QTest::keyClick(records->order_by, Qt::Key_Delete);
  ASSERT_EQ(model.Records().sort.size(), 1u);
  // A display column dragged onto Order By comes from the builder's own data source.
  QListWidget* display_list = records->ColumnList();
  DragWithMouse(
      display_list->viewport(), display_list->visualItemRect(display_list->item(0)).center(),
      records->order_by->viewport(),
      QPoint(10, records->order_by->visualItemRect(records->order_by->item(0)).bottom() + 4));
  EXPECT_EQ(Items(records->order_by), QStringList({"customers.name", "customers.id"}));
  // A click on an entry's picture turns its direction round.
  QTest::mouseClick(
      records->order_by->viewport(), Qt::LeftButton, {},
      QPoint(10, records->order_by->visualItemRect(records->order_by->item(0)).center().y()));
  EXPECT_EQ(model.Records().sort[0].direction, 2);
  ClickListItem(records->ColumnList(), 0);
  ASSERT_TRUE(ChooseComboItem(records->display->display, 1));
  EXPECT_EQ(model.Records().Columns()[0]->display_format, kShowDetailLink);
  ClickIndicator(records->no_maximum);
  EXPECT_EQ(model.Records().max_matches, 0);
  ClickIndicator(records->limit);
  Retype(records->limit_count, QStringLiteral("2"));
  EXPECT_EQ(model.Records().max_matches, 2);
  Shot(view->window(), "record_list_page.png");

  // Details: update and delete.
  TurnTo(view, 2);
  TDetailsPropPage* details = view->DetailsPage();
  DragColumns("customers", {"id", "name"}, details->ColumnList());
  ClickListItem(details->ColumnList(), 1);
  ClickIndicator(details->allow_update);
  EXPECT_EQ(model.Details().Columns()[1]->allow_update, 1);
  EXPECT_TRUE(details->field_type->isEnabled());
  ClickIndicator(details->allow_delete);
  EXPECT_EQ(model.Details().allow_delete, 1);
  EXPECT_EQ(model.Details().delete_table, "customers");
  Shot(view->window(), "details_page.png");

  // Saved and opened again: the pages show what they held.
  Save();
  CActionItem* item = Reopen();
  ASSERT_NE(item, nullptr);
  auto* again = Open<TSrchBldrPropClient>(item);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Items(again->SearchPage()->ColumnList()),
            QStringList({"customers.zip", "customers.id", "customers.name", "customers.city"}));
  EXPECT_EQ(again->Model()->Search().Columns()[2]->fixed_value, std::string(127, 'v'));
  EXPECT_EQ(again->Model()->Search().Columns()[2]->title, "Customer");
  EXPECT_EQ(Items(again->RecordsPage()->order_by), QStringList({"customers.name", "customers.id"}));
  EXPECT_EQ(again->Model()->Records().sort[0].direction, 2);
  EXPECT_EQ(again->Model()->Records().max_matches, 2);
  EXPECT_EQ(again->Model()->Details().allow_delete, 1);
  EXPECT_EQ(again->Model()->Definition().GetName(), OdbcTestEnvironment::kSqliteDsn);
}

TEST_F(BuilderWindowsTest, DeletingTheLastColumnsReleasesTheDataSourceAndStopsDeleting) {
  TSrchBldrPropClient* view = OpenSearchBuilder();
  ASSERT_NE(view, nullptr);
  TurnTo(view, 2);
  TDetailsPropPage* details = view->DetailsPage();
  DragOnto(Node("customers", "id"), details->ColumnList());
  ClickListItem(details->ColumnList(), 0);
  ClickIndicator(details->allow_delete);
  ASSERT_EQ(view->Model()->Details().allow_delete, 1);

  // The user first declines, then agrees.
  ClickListItem(details->ColumnList(), 0);
  CScriptedUi::Get().QueueAnswer(Answer::kNo);
  QTest::keyClick(details->ColumnList(), Qt::Key_Delete);
  EXPECT_EQ(details->ColumnList()->count(), 1);
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  QTest::keyClick(details->ColumnList(), Qt::Key_Delete);
  EXPECT_EQ(details->ColumnList()->count(), 0);
  EXPECT_EQ(view->Model()->Details().allow_delete, 0);
  EXPECT_FALSE(details->allow_delete->isChecked());
  EXPECT_TRUE(view->Model()->Definition().IsEmpty());
  EXPECT_TRUE(details->ColumnList()->GetDataSourceName().isEmpty());
}

TEST_F(BuilderWindowsTest, SearchColumnOperatorsAndInclusionFollowTheValueKind) {
  TSrchBldrPropClient* view = OpenSearchBuilder();
  ASSERT_NE(view, nullptr);
  TSearchPropPage* search = view->SearchPage();
  DragColumns("orders", {"qty", "note"}, search->ColumnList());
  TColumnInfo* qty = view->Model()->Search().Columns()[0];
  TColumnInfo* note = view->Model()->Search().Columns()[1];
  ClickListItem(search->ColumnList(), 0);
  EXPECT_TRUE(search->user_enters->isChecked());
  EXPECT_EQ(search->op->currentText(), QStringLiteral("="));
  EXPECT_EQ(search->type->currentText(), QStringLiteral("Text"));
  EXPECT_FALSE(search->include_empty->isChecked());
  // A greyed operator cannot be chosen: the previous one stays.
  EXPECT_FALSE(ChooseComboItem(search->op, 7));
  EXPECT_EQ(qty->op, "iseq"_cc);
  EXPECT_EQ(search->op->currentIndex(), 0);

  // "Begins with" clears and disables the inclusion of empty values.
  ClickListItem(search->ColumnList(), 1);
  EXPECT_EQ(note->op, "swth"_cc);  // a new text column begins with the value
  EXPECT_FALSE(search->include_empty->isEnabled());
  ASSERT_TRUE(ChooseComboItem(search->op, 0));
  ClickIndicator(search->include_empty);
  EXPECT_EQ(note->include_empty, 1);
  ASSERT_TRUE(ChooseComboItem(search->op, 7));
  EXPECT_EQ(note->op, "swth"_cc);
  EXPECT_FALSE(search->include_empty->isEnabled());
  EXPECT_EQ(note->include_empty, 0);

  // "User Enters" becomes "=" for a fixed value, and is greyed while the column is fixed;
  // switching back gives the inclusion back and clears the fixed value.
  ClickListItem(search->ColumnList(), 0);
  ClickIndicator(search->include_empty);
  ASSERT_TRUE(ChooseComboItem(search->op, 9));
  ASSERT_EQ(qty->op, kUserOperator);
  ClickIndicator(search->fixed);
  EXPECT_EQ(qty->op, "iseq"_cc);
  EXPECT_FALSE(ItemEnabled(search->op, 9));
  Retype(search->value, QStringLiteral("5"));
  EXPECT_EQ(qty->fixed_value, "5");
  ClickIndicator(search->user_enters);
  EXPECT_EQ(qty->fixed_value, "");
  EXPECT_EQ(qty->include_empty, 1);
  EXPECT_TRUE(search->include_empty->isChecked());
}

TEST_F(BuilderWindowsTest, ChoosingAFieldTypeOpensItsWizardAndCountsAsAnEdit) {
  TSrchBldrPropClient* view = OpenSearchBuilder();
  ASSERT_NE(view, nullptr);
  TSearchPropPage* search = view->SearchPage();
  DragOnto(Node("customers", "city"), search->ColumnList());
  ClickListItem(search->ColumnList(), 0);
  document_->SetModifiedFlag(false);
  QString shown;
  CScriptedUi::Get().QueueDialog([&shown](QDialog& dialog) {
    shown = dialog.windowTitle();
    auto* list = dialog.findChild<CBoldItemListBox*>();
    EXPECT_NE(list, nullptr);
    Shot(&dialog, "list_wizard.png");
    EXPECT_TRUE(ClickButton(&dialog, QStringLiteral("Cancel")));
    return dialog.result();
  });
  ASSERT_TRUE(ChooseComboItem(search->type, kInputRadios));
  EXPECT_EQ(shown, QStringLiteral("Field Properties"));
  EXPECT_EQ(view->Model()->Search().Columns()[0]->input_kind, kInputRadios);
  EXPECT_TRUE(document_->IsModified());

  // A detail field shows the record's value: no item is preselected, no default typed.
  TurnTo(view, 2);
  TDetailsPropPage* details = view->DetailsPage();
  DragOnto(Node("customers", "city"), details->ColumnList());
  ClickListItem(details->ColumnList(), 0);
  ClickIndicator(details->allow_update);
  bool selected_hidden = false;
  CScriptedUi::Get().QueueDialog([&selected_hidden](QDialog& dialog) {
    selected_hidden = dynamic_cast<CListWizardDlg&>(dialog).selected->isHidden();
    EXPECT_TRUE(ClickButton(&dialog, QStringLiteral("Cancel")));
    return dialog.result();
  });
  ASSERT_TRUE(ChooseComboItem(details->field_type, kInputPopup));
  EXPECT_TRUE(selected_hidden);
  bool default_hidden = false;
  CScriptedUi::Get().QueueDialog([&default_hidden](QDialog& dialog) {
    default_hidden = dynamic_cast<CEditWizardDlg&>(dialog).default_value->isHidden();
    EXPECT_TRUE(ClickButton(&dialog, QStringLiteral("Cancel")));
    return dialog.result();
  });
  ASSERT_TRUE(ChooseComboItem(details->field_type, kInputText));
  EXPECT_TRUE(default_hidden);
}

TEST_F(BuilderWindowsTest, FindShowsAndReplaceStoresAColumnTitle) {
  TSrchBldrPropClient* view = OpenSearchBuilder();
  ASSERT_NE(view, nullptr);
  TSearchPropPage* search = view->SearchPage();
  TRecordsPropPage* records = view->RecordsPage();
  DragOnto(Node("customers", "city"), search->ColumnList());
  TurnTo(view, 1);
  DragColumns("customers", {"id", "city"}, records->ColumnList());
  ClickListItem(records->ColumnList(), 1);
  Retype(records->title, QStringLiteral("Caf\u00e9 city"));
  TurnTo(view, 0);

  // Find goes from page to page; a match is a range of the stored bytes, of which "\u00e9"
  // takes two in UTF-8.
  auto find = [this](const char* text) {
    RunFind(Command::kEditFind, [text](QDialog& dialog) {
      Type(dialog, "findText", QLatin1String(text));
      SetOption(dialog, "matchCase", true);
      Click(dialog, "findNext");
      Click(dialog, "cancel");
    });
  };
  find("it");
  EXPECT_EQ(view->Sheet()->currentIndex(), 0);
  EXPECT_EQ(search->title->selectedText(), QStringLiteral("it"));
  find("city");
  EXPECT_EQ(view->Sheet()->currentIndex(), 1);
  EXPECT_EQ(records->ColumnList()->SelectedKey(),
            static_cast<int32_t>(records->ColumnList()->ItemData(1)));
  EXPECT_EQ(records->title->selectedText(), QStringLiteral("city"));
  EXPECT_EQ(records->title->selectionStart(), 5);
  // In Windows-1252 it takes one.
  view->Model()->Records().Columns()[1]->title = "Caf\xe9 city";
  ClickListItem(records->ColumnList(), 0);
  find("city");
  EXPECT_EQ(records->title->text(), QStringLiteral("Caf\u00e9 city"));
  EXPECT_EQ(records->title->selectedText(), QStringLiteral("city"));

  // Replace All goes over the page shown and those after it; a Windows-1252 title keeps its
  // encoding, so the letters not replaced keep their bytes.
  auto replace_all = [this](const char* text, const char* by) {
    CScriptedUi::Get().QueueAnswer(Answer::kYes);
    CScriptedUi::Get().QueueAnswer(Answer::kOk);
    RunFind(Command::kEditReplace, [text, by](QDialog& dialog) {
      Type(dialog, "findText", QLatin1String(text));
      Type(dialog, "replaceText", QLatin1String(by));
      SetOption(dialog, "matchCase", true);
      Click(dialog, "replaceAll");
      Click(dialog, "cancel");
    });
  };
  TurnTo(view, 0);
  ClickListItem(search->ColumnList(), 0);
  replace_all("City", "Town");
  EXPECT_EQ(view->Model()->Search().Columns()[0]->title, "Town");
  view->Model()->Search().Columns()[0]->title = "Caf\xe9 Town";
  replace_all("Town", "City");
  EXPECT_EQ(view->Model()->Search().Columns()[0]->title, "Caf\xe9 City");

  // Image paths and the maximum are found and replaced in their own edits.
  TurnTo(view, 1);
  ClickListItem(records->ColumnList(), 1);
  Choose(records->display->display, "Image: File Name Stored in Column");
  Retype(records->display->image_path, QStringLiteral("/img/old"));
  ClickListItem(records->ColumnList(), 0);
  find("old");
  EXPECT_EQ(records->display->image_path->selectedText(), QStringLiteral("old"));
  ClickListItem(records->ColumnList(), 0);
  replace_all("old", "new");
  EXPECT_EQ(view->Model()->Records().Columns()[1]->image_path, "/img/new");
  EXPECT_EQ(records->display->image_path->text(), QStringLiteral("/img/new"));
  replace_all("100", "25");
  EXPECT_EQ(view->Model()->Records().max_matches, 25);
  EXPECT_EQ(records->limit_count->text(), QStringLiteral("25"));
}

TEST_F(BuilderWindowsTest, RecordBuilderBuildsItsChainIntoTheGroupAndShowsTheUrl) {
  CRecordBuilderWindow* view = OpenRecordBuilder();
  ASSERT_NE(view, nullptr);
  DragOnto(Node("people"), view->ColumnList());
  document_->SetModifiedFlag(false);
  QString url;
  CScriptedUi::Get().QueueDialog([&url](QDialog& dialog) {
    url = dynamic_cast<CURLDlg&>(dialog).url->text();
    Shot(&dialog, "url_dialog.png");
    EXPECT_TRUE(ClickButton(&dialog, QStringLiteral("OK")));
    return dialog.result();
  });
  QTest::mouseClick(view->build, Qt::LeftButton);
  CActionItem* item = document_->Tree().FindItem("Builder");
  ASSERT_NE(item, nullptr);
  std::vector<std::string> names;
  for (const CActionItem* child : item->Children()) names.push_back(child->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"IfForm", "ElseIfInsert", "ElseError", "Return"}));
  EXPECT_TRUE(url.endsWith(QStringLiteral("/Untitled1.vaf"))) << url.toStdString();
  EXPECT_TRUE(document_->IsModified());
  Shot(view->window(), "record_builder_built.png");
}

TEST_F(BuilderWindowsTest, BuildActionsWithoutColumnsSaysWhatIsMissing) {
  TSrchBldrPropClient* view = OpenSearchBuilder();
  ASSERT_NE(view, nullptr);
  // The page texts on the toolbar follow the page shown; every button has its picture.
  CBuilderToolBar* bar = view->ToolBar();
  auto action = [bar](Command id) { return bar->CommandAction(id); };
  for (Command id : {Command::kBuilderHeaderHtml, Command::kBuilderFooterHtml,
                     Command::kBuilderPageFormat, Command::kBuilderButtonTitles,
                     Command::kBuilderNoResultsHtml, Command::kBuilderDeleteResponseHtml,
                     Command::kBuilderUpdateResponseHtml, Command::kBuilderFieldProperties}) {
    ASSERT_NE(action(id), nullptr);
    EXPECT_FALSE(action(id)->icon().isNull());
  }
  EXPECT_TRUE(action(Command::kBuilderNoResultsHtml)->isEnabled());
  EXPECT_FALSE(action(Command::kBuilderDeleteResponseHtml)->isEnabled());
  TurnTo(view, 1);
  // The record list has no buttons of its own.
  EXPECT_FALSE(action(Command::kBuilderButtonTitles)->isEnabled());
  TurnTo(view, 2);
  EXPECT_FALSE(action(Command::kBuilderNoResultsHtml)->isEnabled());
  EXPECT_TRUE(action(Command::kBuilderDeleteResponseHtml)->isEnabled());
  EXPECT_FALSE(action(Command::kBuilderFieldProperties)->isEnabled());
  Shot(view->window(), "search_builder_toolbar.png");

  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  QTest::mouseClick(view->BuildButton(), Qt::LeftButton);
  ASSERT_FALSE(CScriptedUi::Get().Messages().empty());
  EXPECT_TRUE(CScriptedUi::Get().Messages().back().text.contains(
      QStringLiteral("at least one Record List or Detail column")));
  EXPECT_TRUE(document_->Tree().FindItem("Builder")->Children().empty());
}

TEST_F(BuilderWindowsTest, RecordBuilderTakesOneTableOnceAndKeepsItsFormInTheGroup) {
  CRecordBuilderWindow* view = OpenRecordBuilder();
  ASSERT_NE(view, nullptr);
  CRecordBuilderModel& model = *view->Model();
  CNewRecordColsListBox* list = view->ColumnList();
  DragOnto(Node("people"), list);
  EXPECT_EQ(Items(list), QStringList({"people.id", "people.name", "people.city", "people.joined"}));
  EXPECT_EQ(model.Definition().GetName(), OdbcTestEnvironment::kSqliteDsn);
  EXPECT_TRUE(document_->IsModified());
  // Another table is refused; the same columns again are duplicates.
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  DragOnto(Node("orders", "total"), list);
  EXPECT_TRUE(CScriptedUi::Get().Messages().back().text.contains(QStringLiteral("one table")));
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  DragOnto(Node("people", "name"), list);
  EXPECT_TRUE(CScriptedUi::Get().Messages().back().text.contains(QStringLiteral("unique")));
  EXPECT_EQ(list->count(), 4);

  // Two selected columns leave the options disabled; one shows them.
  ClickListItem(list, 0);
  ClickListItem(list, 1, Qt::ControlModifier);
  EXPECT_EQ(list->selectedItems().size(), 2);
  EXPECT_FALSE(view->title->isEnabled());
  ClickListItem(list, 3);
  ASSERT_TRUE(view->title->isEnabled());
  ClickIndicator(view->fixed);
  CNRFormColumnInfo* joined = model.Form().Columns()[3];
  EXPECT_EQ(joined->GetUserEnters(), 0);
  EXPECT_EQ(joined->GetValueSource(), kValueEntered);
  ASSERT_TRUE(ChooseComboItem(view->kind, kValueDate));
  EXPECT_EQ(joined->GetValueSource(), kValueDate);
  EXPECT_FALSE(view->value->isEnabled());
  ClickListItem(list, 1);
  ClickIndicator(view->required);
  EXPECT_EQ(model.Form().Columns()[1]->GetRequired(), 1);
  Shot(view->window(), "record_builder.png");

  Save();
  CActionItem* item = Reopen();
  ASSERT_NE(item, nullptr);
  auto* again = Open<CRecordBuilderWindow>(item);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Items(again->ColumnList()),
            QStringList({"people.id", "people.name", "people.city", "people.joined"}));
  EXPECT_EQ(again->Model()->Form().Columns()[3]->GetValueSource(), kValueDate);
  EXPECT_EQ(again->Model()->Form().Columns()[1]->GetRequired(), 1);

  // The fixed column deleted: the greyed options read as in a window just opened.
  ClickListItem(again->ColumnList(), 3);
  EXPECT_EQ(again->kind_label->text(), "Va&lue:");
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  QTest::keyClick(again->ColumnList(), Qt::Key_Delete);
  ASSERT_EQ(again->ColumnList()->count(), 3);
  EXPECT_FALSE(again->kind->isEnabled());
  EXPECT_EQ(again->kind_label->text(), "Field T&ype:");

  // Every column deleted: the builder forgets its data source.
  ClickListItem(again->ColumnList(), 0);
  ClickListItem(again->ColumnList(), again->ColumnList()->count() - 1, Qt::ShiftModifier);
  ASSERT_EQ(again->ColumnList()->selectedItems().size(), 3);
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  QTest::keyClick(again->ColumnList(), Qt::Key_Delete);
  EXPECT_EQ(again->ColumnList()->count(), 0);
  EXPECT_TRUE(again->Model()->Definition().IsEmpty());
  EXPECT_TRUE(again->Model()->Form().Columns().empty());
  // The group forgets it too, so reopening brings no data source back.
  Save();
  item = Reopen();
  ASSERT_NE(item, nullptr);
  auto* group = dynamic_cast<TInsertGroupSpecification*>(item->Specification());
  ASSERT_NE(group, nullptr);
  std::unique_ptr<CDSPref> kept = MakeDSPrefFromSpecification(*group);
  EXPECT_TRUE(kept == nullptr || kept->IsEmpty());
}

TEST_F(BuilderWindowsTest, TheLimitIsTypedAsAnyNumberAndAnEmptyOneEndsAsNoMaximum) {
  TSrchBldrPropClient* view = OpenSearchBuilder();
  ASSERT_NE(view, nullptr);
  TurnTo(view, 1);
  TRecordsPropPage* records = view->RecordsPage();
  TRecordsInfo& model = view->Model()->Records();
  ASSERT_TRUE(records->limit->isChecked());
  // Erased to nothing and typed again, the edit holds what was typed.
  records->limit_count->setFocus();
  records->limit_count->end(false);
  for (int i = 0; i < 3; ++i) QTest::keyClick(records->limit_count, Qt::Key_Backspace);
  EXPECT_EQ(records->limit_count->text(), QString());
  EXPECT_EQ(model.max_matches, 0);
  QTest::keyClicks(records->limit_count, QStringLiteral("25"));
  EXPECT_EQ(records->limit_count->text(), QStringLiteral("25"));
  EXPECT_EQ(model.max_matches, 25);
  ClickIndicator(records->multiple_pages);
  EXPECT_EQ(model.show_multiple_pages, 1);

  ClickIndicator(records->no_maximum);
  EXPECT_EQ(model.max_matches, 0);
  EXPECT_EQ(model.show_multiple_pages, 0);
  EXPECT_FALSE(records->limit_count->isEnabled());
  EXPECT_FALSE(records->multiple_pages->isEnabled());
  // A limit chosen but never given is no limit once the page is left.
  ClickIndicator(records->limit);
  EXPECT_TRUE(records->limit_count->isEnabled());
  EXPECT_TRUE(records->multiple_pages->isEnabled());
  TurnTo(view, 2);
  EXPECT_TRUE(records->no_maximum->isChecked());
  EXPECT_FALSE(records->limit_count->isEnabled());
  EXPECT_EQ(model.max_matches, 0);
}

TEST_F(BuilderWindowsTest, APageComesIntoViewWithNoColumnSelected) {
  TSrchBldrPropClient* view = OpenSearchBuilder();
  ASSERT_NE(view, nullptr);
  TSearchPropPage* search = view->SearchPage();
  DragOnto(Node("customers", "city"), search->ColumnList());
  ClickListItem(search->ColumnList(), 0);
  ASSERT_TRUE(search->title->isEnabled());
  TurnTo(view, 1);
  TurnTo(view, 0);
  EXPECT_TRUE(search->ColumnList()->selectedItems().isEmpty());
  EXPECT_FALSE(search->title->isEnabled());
  EXPECT_EQ(search->title->text(), QString());
  // Find in the file still shows its match on the page it opens.
  TurnTo(view, 2);
  auto* file = qobject_cast<CActionsWindow*>(document_->FirstView());
  ASSERT_NE(file, nullptr);
  file->Tree()->setFocus();
  RunFind(Command::kEditFind, [](QDialog& dialog) {
    Type(dialog, "findText", QStringLiteral("Ci"));
    SetOption(dialog, "matchCase", true);
    Click(dialog, "findNext");
    Click(dialog, "cancel");
  });
  EXPECT_EQ(view->Sheet()->currentIndex(), 0);
  EXPECT_EQ(search->title->selectedText(), QStringLiteral("Ci"));
}

TEST_F(BuilderWindowsTest, DisplayAndFormatChoicesFollowEachOtherAndMarkTheFileModified) {
  TSrchBldrPropClient* view = OpenSearchBuilder();
  ASSERT_NE(view, nullptr);
  TurnTo(view, 1);
  TRecordsPropPage* records = view->RecordsPage();
  DragOnto(Node("orders", "total"), records->ColumnList());
  ClickListItem(records->ColumnList(), 0);
  TColumnInfo* total = view->Model()->Records().Columns()[0];
  TDisplayOptions* display = records->display;
  // Each choice is an edit of the file.
  document_->SetModifiedFlag(false);
  Choose(display->format, "Currency with Commas");
  EXPECT_EQ(total->decimals, "2");
  EXPECT_TRUE(display->decimals->isEnabled());
  EXPECT_FALSE(display->line_breaks->isEnabled());
  EXPECT_TRUE(document_->IsModified());
  // Money keeps the places the user typed.
  Retype(display->decimals, QStringLiteral("3"));
  Choose(display->format, "Currency with No Commas");
  EXPECT_EQ(total->decimals, "3");
  // A link to the detail still formats its value; an image shows none.
  Choose(display->display, "Link to Detail");
  EXPECT_TRUE(display->format->isEnabled());
  EXPECT_EQ(total->value_format, "cnco"_cc);
  document_->SetModifiedFlag(false);
  Choose(display->display, "Image: File Name Stored in Column");
  EXPECT_FALSE(display->format->isEnabled());
  EXPECT_TRUE(display->image_path->isEnabled());
  EXPECT_EQ(total->value_format, FourCC());
  EXPECT_TRUE(document_->IsModified());
  Choose(display->display, "Normal Text");
  document_->SetModifiedFlag(false);
  ClickIndicator(display->line_breaks);
  EXPECT_EQ(total->multi_line_encoding, 1);
  EXPECT_TRUE(document_->IsModified());

  // On the detail page an updatable column is a form field, not a display.
  TurnTo(view, 2);
  TDetailsPropPage* details = view->DetailsPage();
  DragOnto(Node("orders", "total"), details->ColumnList());
  ClickListItem(details->ColumnList(), 0);
  Choose(details->display->format, "Number with Commas");
  ClickIndicator(details->allow_update);
  TColumnInfo* shown = view->Model()->Details().Columns()[0];
  EXPECT_EQ(shown->value_format, FourCC());
  EXPECT_FALSE(details->display->display->isEnabled());
  EXPECT_TRUE(details->field_type->isEnabled());
}

// Answers the join prompt with one of its buttons.
void AnswerJoinPrompt(const char* button) {
  CScriptedUi::Get().QueueDialog([button](QDialog& dialog) {
    EXPECT_TRUE(ClickButton(&dialog, QString::fromLatin1(button)));
    return dialog.result();
  });
}

TEST_F(BuilderWindowsTest, ASecondTableIsJoinedLaterOrRefusedAndTheJoinsCommandEditsTheJoins) {
  TSrchBldrPropClient* view = OpenSearchBuilder();
  ASSERT_NE(view, nullptr);
  CActionItem* item = document_->Tree().FindItem("Builder");
  TSearchBuilderModel& model = *view->Model();
  QListWidget* list = view->SearchPage()->ColumnList();
  DragOnto(Node("customers", "id"), list);
  document_->SetModifiedFlag(false);
  // Cancelled, the table's columns stay out and nothing changed.
  AnswerJoinPrompt("Cancel");
  DragOnto(Node("orders", "total"), list);
  EXPECT_EQ(Items(list), QStringList({"customers.id"}));
  EXPECT_FALSE(document_->IsModified());
  // Joined later: the columns come, and the table is listed for the join check.
  AnswerJoinPrompt("Later");
  DragOnto(Node("orders", "total"), list);
  EXPECT_EQ(Items(list), QStringList({"customers.id", "orders.total"}));
  EXPECT_EQ(model.Tables(), (std::vector<std::string>{"customers", "orders"}));
  // A table already listed asks nothing.
  DragOnto(Node("orders", "qty"), list);
  EXPECT_EQ(list->count(), 3);

  // Joins: the dialog's joins replace the builder's, and the action's mark follows. A join is
  // made with New in the Joins window, orders.customer = customers.id chosen in its definition.
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    CScriptedUi::Get().QueueDialog([](QDialog& definition) {
      auto& join = dynamic_cast<CJoinWindow&>(definition);
      EXPECT_TRUE(ChooseComboItem(join.Table1(), join.Table1()->findText("orders")));
      EXPECT_TRUE(ChooseComboItem(join.Table2(), join.Table2()->findText("customers")));
      const QList<QListWidget*> columns = definition.findChildren<QListWidget*>();
      EXPECT_EQ(columns.size(), 2);
      const char* const wanted[] = {"customer", "id"};
      for (int side = 0; side < 2 && side < columns.size(); ++side) {
        const QList<QListWidgetItem*> found =
            columns[side]->findItems(QLatin1String(wanted[side]), Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        if (!found.isEmpty()) ClickListItem(columns[side], columns[side]->row(found.front()));
      }
      EXPECT_TRUE(ClickButton(&definition, QStringLiteral("OK")));
      return definition.result();
    });
    EXPECT_TRUE(ClickButton(&dialog, QStringLiteral("New")));
    EXPECT_TRUE(ClickButton(&dialog, QStringLiteral("OK")));
    return dialog.result();
  });
  list->setFocus();
  EXPECT_TRUE(Run(Command::kAttrJoins));
  ASSERT_EQ(model.Joins().GetCount(), 1u);
  const auto* join = dynamic_cast<const CJoinInfo*>(model.Joins().GetObjectAt(0));
  ASSERT_NE(join, nullptr);
  EXPECT_EQ(join->table1, "orders");
  EXPECT_EQ(join->column1, "customer");
  EXPECT_EQ(join->table2, "customers");
  EXPECT_EQ(join->column2, "id");
  EXPECT_NE(item->Flags() & kFlagJoins, 0);
  EXPECT_TRUE(document_->IsModified());
  // The join chosen in the list and deleted (the question answered Yes), then OK.
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    auto& joins = dynamic_cast<CJoinsWindow&>(dialog);
    EXPECT_EQ(joins.List()->count(), 1);
    ClickListItem(joins.List(), 0);
    CScriptedUi::Get().QueueAnswer(Answer::kYes);
    EXPECT_TRUE(ClickButton(&dialog, QStringLiteral("Delete")));
    EXPECT_EQ(joins.List()->count(), 0);
    EXPECT_TRUE(ClickButton(&dialog, QStringLiteral("OK")));
    return dialog.result();
  });
  EXPECT_TRUE(Run(Command::kAttrJoins));
  EXPECT_EQ(model.Joins().GetCount(), 0u);
  EXPECT_EQ(item->Flags() & kFlagJoins, 0);
  // The columns still use both tables, so the builder keeps its data source.
  EXPECT_EQ(model.Definition().GetName(), OdbcTestEnvironment::kSqliteDsn);
}

TEST_F(BuilderWindowsTest, MoveUpAndDownMoveTheSelectedColumnsOfTheFocusedList) {
  TSrchBldrPropClient* view = OpenSearchBuilder();
  ASSERT_NE(view, nullptr);
  TSearchPropPage* search = view->SearchPage();
  DragColumns("customers", {"id", "name", "city"}, search->ColumnList());
  ClickListItem(search->ColumnList(), 0);
  EXPECT_FALSE(Enabled(Command::kBuilderMoveUp));
  document_->SetModifiedFlag(false);
  // Through the main window's menu command, as the user reaches it.
  EXPECT_TRUE(Run(Command::kBuilderMoveDown));
  EXPECT_EQ(Items(search->ColumnList()),
            QStringList({"customers.name", "customers.id", "customers.city"}));
  EXPECT_EQ(view->Model()->Search().Columns()[1]->name, "id");
  EXPECT_TRUE(document_->IsModified());
  ClickListItem(search->ColumnList(), 2);
  EXPECT_FALSE(Enabled(Command::kBuilderMoveDown));
  EXPECT_TRUE(Run(Command::kBuilderMoveUp));
  EXPECT_EQ(view->Model()->Search().Columns()[1]->name, "city");
  EXPECT_EQ(search->ColumnList()->SelectedKey(),
            static_cast<int32_t>(search->ColumnList()->ItemData(1)));
}

TEST_F(BuilderWindowsTest, TheDetailsPageRefusesAColumnTwiceAndKeepsTheDropPlaceForTheRest) {
  TSrchBldrPropClient* view = OpenSearchBuilder();
  ASSERT_NE(view, nullptr);
  TurnTo(view, 2);
  TDetailsPropPage* details = view->DetailsPage();
  DragColumns("customers", {"id", "name"}, details->ColumnList());
  // The whole table onto the first item: the two columns there already are refused.
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  DragOnto(Node("customers"), details->ColumnList(), 0);
  EXPECT_TRUE(CScriptedUi::Get().Messages().back().text.contains(QStringLiteral("unique")));
  EXPECT_EQ(Items(details->ColumnList()),
            QStringList({"customers.city", "customers.zip", "customers.id", "customers.name"}));
  EXPECT_EQ(details->delete_table->count(), 1);
  // On this page showing a column counts as an edit.
  document_->SetModifiedFlag(false);
  ClickListItem(details->ColumnList(), 1);
  EXPECT_TRUE(document_->IsModified());
}

TEST_F(BuilderWindowsTest, RecordBuilderFindShowsAndReplaceStoresAColumnTitle) {
  CRecordBuilderWindow* view = OpenRecordBuilder();
  ASSERT_NE(view, nullptr);
  DragColumns("people", {"id", "city"}, view->ColumnList());
  ClickListItem(view->ColumnList(), 0);
  // Find starts at the column shown and selects the match in its title.
  RunFind(Command::kEditFind, [](QDialog& dialog) {
    Type(dialog, "findText", QStringLiteral("it"));
    Click(dialog, "findNext");
    Click(dialog, "cancel");
  });
  ASSERT_EQ(view->ColumnList()->selectedItems().size(), 1);
  EXPECT_EQ(view->ColumnList()->row(view->ColumnList()->selectedItems().front()), 1);
  EXPECT_EQ(view->title->selectedText(), QStringLiteral("it"));
  // Replace All reaches every column's title.
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  RunFind(Command::kEditReplace, [](QDialog& dialog) {
    Type(dialog, "findText", QStringLiteral("Id"));
    Type(dialog, "replaceText", QStringLiteral("Number"));
    Click(dialog, "replaceAll");
    Click(dialog, "cancel");
  });
  EXPECT_EQ(view->Model()->Form().Columns()[0]->GetTitle(), "Number");
  EXPECT_EQ(view->Model()->Form().Columns()[1]->GetTitle(), "City");
  Save();
  CActionItem* item = Reopen();
  ASSERT_NE(item, nullptr);
  CText title;
  ASSERT_EQ(item->Specification()->GetTextField(title, 5100, 1), 0);
  EXPECT_STREQ(title.GetString(), "Number");
  view = Open<CRecordBuilderWindow>(item);
  ASSERT_NE(view, nullptr);
  // A Windows-1252 title keeps its encoding: the letters not replaced keep their bytes.
  view->Model()->Form().Columns()[0]->SetTitle("N\xBA Number");
  ClickListItem(view->ColumnList(), 1);
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  RunFind(Command::kEditReplace, [](QDialog& dialog) {
    Type(dialog, "findText", QStringLiteral("Number"));
    Type(dialog, "replaceText", QStringLiteral("Count"));
    Click(dialog, "replaceAll");
    Click(dialog, "cancel");
  });
  EXPECT_EQ(view->Model()->Form().Columns()[0]->GetTitle(), "N\xBA Count");
}

}  // namespace
}  // namespace velmo::test
