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

#include "editor/actions/action_editors.h"
#include "editor/actions/join_dialogs.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/builders/builder_dialogs.h"
#include "editor/builders/record_builder_window.h"
#include "editor/builders/search_builder_window.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/table_drag_list.h"
#include "editor/controls/owner_drawn_list_boxes.h"
#include "editor/controls/property_sheet.h"
#include "model/actions/builder_groups.h"
#include "model/find/text_match.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

struct Column {
  const char* name;
  FourCC type;
  int32_t key;
};

// Drops columns of one table on a list, as the drag protocol delivers them: the payload is the
// program's one, and the drop is posted to the list and every ancestor.
void Drop(QWidget* list, const char* table, std::initializer_list<Column> columns,
          const CDSPref* source, QPoint at = {5, -5}) {
  CTableDragList& payload = TableDragList();
  payload.RemoveAll();
  auto* viewport = qobject_cast<QAbstractScrollArea*>(list) != nullptr
                       ? static_cast<QAbstractScrollArea*>(list)->viewport()
                       : list;
  QPoint local = at.y() < 0 ? QPoint(at.x(), viewport->height() + at.y()) : at;
  payload.point = viewport->mapToGlobal(local);
  payload.source = source;
  CTableInfo catalog;
  catalog.SetName(table);
  CTableInfo* entry = payload.AddTableCopy(&catalog);
  for (const Column& column : columns) {
    CColumnInfo copy;
    copy.SetName(column.name);
    copy.SetTable(table);
    copy.SetDataType(static_cast<int32_t>(column.type.Value()));
    copy.SetLength(20);
    copy.SetPrimaryKey(column.key);
    payload.AddColumnCopy(entry, &copy);
  }
  WindowMessage message{Msg::kDropItems};
  message.payload = static_cast<const CTableDragList*>(&payload);
  PostMessageToParents(viewport, message);
  QApplication::processEvents();
  QApplication::processEvents();
}

QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

void Select(QListWidget* list, int row) {
  list->clearSelection();
  list->item(row)->setSelected(true);
}

bool ItemEnabled(QComboBox* box, int index) {
  auto* model = qobject_cast<QStandardItemModel*>(box->model());
  return model->item(index)->isEnabled();
}

// With VELMO_SCREENSHOTS naming a folder, the window is saved there for a look.
void Shot(QWidget* window, const char* name) {
  const QByteArray folder = qgetenv("VELMO_SCREENSHOTS");
  if (folder.isEmpty()) return;
  QApplication::processEvents();
  window->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QLatin1String(name)));
}

class BuilderWindowsTest : public EditorTest {
 protected:
  void SetUp() override {
    CAdminApplication::SetTemplateFactories(TemplateId::kApplicationFile,
                                            ApplicationFileFactories());
    for (auto& [id, factories] : BuilderEditorTemplates()) {
      CAdminApplication::SetTemplateFactories(id, std::move(factories));
    }
    EditorTest::SetUp();
    ASSERT_TRUE(Run(Command::kFileNew));
    document_ = qobject_cast<CWinQueryDocument*>(
        App().Template(TemplateId::kApplicationFile)->Documents().front());
    ASSERT_NE(document_, nullptr);
    App().SetCurrentQueryDocument(document_);
    source_.SetTypeCode("odbc"_cc);
    source_.SetText(DSText::kName, "shop");
    source_.SetText(DSText::kHost, "shop");
  }
  void TearDown() override {
    if (document_ != nullptr) document_->SetModifiedFlag(false);
    EXPECT_TRUE(CScriptedUi::Get().Done());
    EditorTest::TearDown();
    CAdminApplication::ClearTemplateFactories();
  }

  CActionItem* AddGroup(int kind = kActionSearchGroup) {
    CActionItem* root = document_->Tree().Root();
    CActionItem* item = document_->Tree().InsertNew(kind, "Builder", root, 0);
    item->fresh = true;
    document_->SetModifiedFlag(false);
    return item;
  }
  TSrchBldrPropClient* Open(CActionItem* item) {
    auto* view = dynamic_cast<TSrchBldrPropClient*>(
        App().OpenActionEditor(static_cast<int>(TemplateId::kSearchBuilder), item));
    EXPECT_NE(view, nullptr);
    if (view != nullptr) EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    // The window lays its content out once it is shown.
    QApplication::processEvents();
    return view;
  }

  CRecordBuilderWindow* OpenRecordBuilder(CActionItem* item) {
    auto* view = dynamic_cast<CRecordBuilderWindow*>(
        App().OpenActionEditor(static_cast<int>(TemplateId::kRecordBuilder), item));
    EXPECT_NE(view, nullptr);
    if (view != nullptr) EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    // The window lays its content out once it is shown.
    QApplication::processEvents();
    return view;
  }

  CWinQueryDocument* document_ = nullptr;
  CDSPref source_;
};

TEST_F(BuilderWindowsTest, DroppedColumnsFillTheThreePagesAndComeBackFromTheGroup) {
  CActionItem* item = AddGroup();
  TSrchBldrPropClient* view = Open(item);
  ASSERT_NE(view, nullptr);
  TSearchBuilderModel& model = *view->Model();

  // Search page: the first drop gives the builder its data source.
  TSearchPropPage* search = view->SearchPage();
  Drop(search->ColumnList(), "customers",
       {{"id", "long"_cc, 1}, {"name", "vcha"_cc, 0}, {"city", "vcha"_cc, 0}}, &source_);
  EXPECT_EQ(Items(search->ColumnList()),
            QStringList({"customers.id", "customers.name", "customers.city"}));
  EXPECT_EQ(model.Search().ColumnCount(), 3u);
  EXPECT_EQ(model.Definition().GetName(), "shop");
  EXPECT_EQ(search->ColumnList()->GetDataSourceName(), QStringLiteral("shop"));
  EXPECT_TRUE(document_->IsModified());
  // Dropped on the first item, columns go in front of it.
  Drop(search->ColumnList(), "customers", {{"zip", "vcha"_cc, 0}}, &source_, {5, 3});
  EXPECT_EQ(Items(search->ColumnList()).front(), QStringLiteral("customers.zip"));
  EXPECT_EQ(model.Search().Columns().front()->name, "zip");
  // A drop from another data source is refused with a message.
  CDSPref other;
  other.SetTypeCode("odbc"_cc);
  other.SetText(DSText::kName, "other");
  other.SetText(DSText::kHost, "other");
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  Drop(search->ColumnList(), "orders", {{"total", "mone"_cc, 0}}, &other);
  EXPECT_EQ(search->ColumnList()->count(), 4);

  // The number column cannot take text operators; the text column can.
  Select(search->ColumnList(), 1);
  EXPECT_EQ(search->title->text(), QStringLiteral("Id"));
  EXPECT_FALSE(ItemEnabled(search->op, 7));
  Select(search->ColumnList(), 2);
  EXPECT_TRUE(ItemEnabled(search->op, 7));
  // A fixed "Current Date" stores its tag and leaves the value edit empty and disabled.
  QTest::mouseClick(search->fixed, Qt::LeftButton, {}, QPoint(6, search->fixed->height() / 2));
  TColumnInfo* name = model.Search().Columns()[2];
  EXPECT_EQ(name->user_enters, 0);
  search->type->setCurrentIndex(4);
  emit search->type->activated(4);
  EXPECT_EQ(name->fixed_value, "<@CURRENTDATE>");
  EXPECT_FALSE(search->value->isEnabled());
  // Typing a value stops at what its record holds; a line break is one CR of the field, whatever
  // the edit shows it as.
  search->type->setCurrentIndex(0);
  emit search->type->activated(0);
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
  search->title->selectAll();
  QTest::keyClicks(search->title, QStringLiteral("Customer"));
  EXPECT_EQ(name->title, "Customer");
  Shot(view->window(), "search_page.png");

  // Record List: display columns, then one of them dropped on Order By.
  view->Sheet()->setCurrentIndex(1);
  TRecordsPropPage* records = view->RecordsPage();
  Drop(records->ColumnList(), "customers", {{"id", "long"_cc, 1}, {"name", "vcha"_cc, 0}},
       &source_);
  EXPECT_EQ(Items(records->ColumnList()), QStringList({"customers.id", "customers.name"}));
  // Order By takes display columns, each once; others are refused with one message per drop.
  Drop(records->order_by, "customers", {{"name", "vcha"_cc, 0}}, &source_);
  EXPECT_EQ(Items(records->order_by), QStringList({"customers.name"}));
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  Drop(records->order_by, "customers", {{"name", "vcha"_cc, 0}}, &source_);
  EXPECT_TRUE(CScriptedUi::Get().Messages().back().text.contains(QStringLiteral("unique")));
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  Drop(records->order_by, "customers", {{"zip", "vcha"_cc, 0}, {"city", "vcha"_cc, 0}}, &source_);
  EXPECT_TRUE(CScriptedUi::Get().Messages().back().text.contains(QStringLiteral("already be")));
  // Dropped on the entry, a column goes in front of it.
  Drop(records->order_by, "customers", {{"id", "long"_cc, 1}}, &source_, {5, 3});
  EXPECT_EQ(Items(records->order_by), QStringList({"customers.id", "customers.name"}));
  records->order_by->item(0)->setSelected(true);
  records->order_by->setFocus();
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  records->order_by->OnDeleteSelection(0);
  ASSERT_EQ(model.Records().sort.size(), 1u);
  // Display columns dragged onto Order By come from the builder's own data source.
  Select(records->ColumnList(), 1);
  const CTableDragList* dragged = records->ColumnList()->BuildDropPayload(QPoint(), false);
  ASSERT_NE(dragged, nullptr);
  EXPECT_EQ(dragged->source, &model.Definition());
  ASSERT_EQ(dragged->GetCount(), 1);
  EXPECT_EQ(dragged->GetAt(0)->Columns().GetObjectAt(0)->GetName(), "name");
  records->order_by->ToggleDirection(0);
  EXPECT_EQ(model.Records().sort[0].direction, 2);
  Select(records->ColumnList(), 0);
  records->display->display->setCurrentIndex(1);
  emit records->display->display->activated(1);
  EXPECT_EQ(model.Records().Columns()[0]->display_format, kShowDetailLink);
  records->no_maximum->click();
  EXPECT_EQ(model.Records().max_matches, 0);
  records->limit->click();
  records->limit_count->setText(QStringLiteral("2"));
  emit records->limit_count->textEdited(QStringLiteral("2"));
  EXPECT_EQ(model.Records().max_matches, 2);
  Shot(view->window(), "record_list_page.png");

  // Details: update and delete.
  view->Sheet()->setCurrentIndex(2);
  TDetailsPropPage* details = view->DetailsPage();
  Drop(details->ColumnList(), "customers", {{"id", "long"_cc, 1}, {"name", "vcha"_cc, 0}},
       &source_);
  Select(details->ColumnList(), 1);
  details->allow_update->click();
  EXPECT_EQ(model.Details().Columns()[1]->allow_update, 1);
  EXPECT_TRUE(details->field_type->isEnabled());
  details->allow_delete->click();
  EXPECT_EQ(model.Details().allow_delete, 1);
  EXPECT_EQ(model.Details().delete_table, "customers");
  Shot(view->window(), "details_page.png");

  // Stored into the group and opened again: the pages show what they held.
  view->SaveAction();
  auto* group = dynamic_cast<TSearchGroupSpecification*>(item->Specification());
  ASSERT_NE(group, nullptr);
  item->CloseWindows();
  view->ParentFrame()->close();
  QApplication::processEvents();
  TSrchBldrPropClient* again = Open(item);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Items(again->SearchPage()->ColumnList()),
            QStringList({"customers.zip", "customers.id", "customers.name", "customers.city"}));
  EXPECT_EQ(again->Model()->Search().Columns()[2]->fixed_value, std::string(127, 'v'));
  EXPECT_EQ(again->Model()->Search().Columns()[2]->title, "Customer");
  EXPECT_EQ(Items(again->RecordsPage()->order_by), QStringList({"customers.name"}));
  EXPECT_EQ(again->Model()->Records().max_matches, 2);
  EXPECT_EQ(again->Model()->Details().allow_delete, 1);
  EXPECT_EQ(again->Model()->Definition().GetName(), "shop");
}

TEST_F(BuilderWindowsTest, DeletingTheLastColumnsReleasesTheDataSourceAndStopsDeleting) {
  CActionItem* item = AddGroup();
  TSrchBldrPropClient* view = Open(item);
  ASSERT_NE(view, nullptr);
  view->Sheet()->setCurrentIndex(2);
  TDetailsPropPage* details = view->DetailsPage();
  Drop(details->ColumnList(), "customers", {{"id", "long"_cc, 1}}, &source_);
  Select(details->ColumnList(), 0);
  details->allow_delete->click();
  ASSERT_EQ(view->Model()->Details().allow_delete, 1);

  // The user first declines, then agrees.
  details->ColumnList()->setFocus();
  CScriptedUi::Get().QueueAnswer(Answer::kNo);
  EXPECT_FALSE(details->DeleteSelectedColumns());
  EXPECT_EQ(details->ColumnList()->count(), 1);
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  EXPECT_TRUE(details->DeleteSelectedColumns());
  EXPECT_EQ(details->ColumnList()->count(), 0);
  EXPECT_EQ(view->Model()->Details().allow_delete, 0);
  EXPECT_FALSE(details->allow_delete->isChecked());
  EXPECT_TRUE(view->Model()->Definition().IsEmpty());
  EXPECT_TRUE(details->ColumnList()->GetDataSourceName().isEmpty());
}

TEST_F(BuilderWindowsTest, SearchColumnOperatorsAndInclusionFollowTheValueKind) {
  CActionItem* item = AddGroup();
  TSrchBldrPropClient* view = Open(item);
  ASSERT_NE(view, nullptr);
  TSearchPropPage* search = view->SearchPage();
  Drop(search->ColumnList(), "orders", {{"qty", "long"_cc, 0}, {"note", "vcha"_cc, 0}}, &source_);
  TColumnInfo* qty = view->Model()->Search().Columns()[0];
  TColumnInfo* note = view->Model()->Search().Columns()[1];
  Select(search->ColumnList(), 0);
  EXPECT_TRUE(search->user_enters->isChecked());
  EXPECT_EQ(search->op->currentText(), QStringLiteral("="));
  EXPECT_EQ(search->type->currentText(), QStringLiteral("Text"));
  EXPECT_FALSE(search->include_empty->isChecked());
  // A greyed operator cannot be chosen: the previous one stays.
  emit search->op->activated(7);
  EXPECT_EQ(qty->op, "iseq"_cc);
  EXPECT_EQ(search->op->currentIndex(), 0);

  // "Begins with" clears and disables the inclusion of empty values.
  Select(search->ColumnList(), 1);
  EXPECT_EQ(note->op, "swth"_cc);  // a new text column begins with the value
  EXPECT_FALSE(search->include_empty->isEnabled());
  search->op->setCurrentIndex(0);
  emit search->op->activated(0);
  search->include_empty->click();
  EXPECT_EQ(note->include_empty, 1);
  search->op->setCurrentIndex(7);
  emit search->op->activated(7);
  EXPECT_EQ(note->op, "swth"_cc);
  EXPECT_FALSE(search->include_empty->isEnabled());
  EXPECT_EQ(note->include_empty, 0);

  // "User Enters" becomes "=" for a fixed value, and is greyed while the column is fixed;
  // switching back gives the inclusion back and clears the fixed value.
  Select(search->ColumnList(), 0);
  search->include_empty->click();
  search->op->setCurrentIndex(9);
  emit search->op->activated(9);
  ASSERT_EQ(qty->op, kUserOperator);
  search->fixed->click();
  EXPECT_EQ(qty->op, "iseq"_cc);
  EXPECT_FALSE(ItemEnabled(search->op, 9));
  search->value->setFocus();
  search->value->setPlainText(QStringLiteral("5"));
  EXPECT_EQ(qty->fixed_value, "5");
  search->user_enters->click();
  EXPECT_EQ(qty->fixed_value, "");
  EXPECT_EQ(qty->include_empty, 1);
  EXPECT_TRUE(search->include_empty->isChecked());
}

TEST_F(BuilderWindowsTest, ChoosingAFieldTypeOpensItsWizardAndCountsAsAnEdit) {
  CActionItem* item = AddGroup();
  TSrchBldrPropClient* view = Open(item);
  ASSERT_NE(view, nullptr);
  TSearchPropPage* search = view->SearchPage();
  Drop(search->ColumnList(), "customers", {{"city", "vcha"_cc, 0}}, &source_);
  Select(search->ColumnList(), 0);
  document_->SetModifiedFlag(false);
  QString shown;
  CScriptedUi::Get().QueueDialog([&shown](QDialog& dialog) {
    shown = dialog.windowTitle();
    auto* list = dialog.findChild<CBoldItemListBox*>();
    EXPECT_NE(list, nullptr);
    dialog.show();
    Shot(&dialog, "list_wizard.png");
    return static_cast<int>(QDialog::Rejected);
  });
  search->type->setCurrentIndex(kInputRadios);
  emit search->type->activated(kInputRadios);
  EXPECT_EQ(shown, QStringLiteral("Field Properties"));
  EXPECT_EQ(view->Model()->Search().Columns()[0]->input_kind, kInputRadios);
  EXPECT_TRUE(document_->IsModified());

  // A detail field shows the record's value: no item is preselected, no default typed.
  view->Sheet()->setCurrentIndex(2);
  TDetailsPropPage* details = view->DetailsPage();
  Drop(details->ColumnList(), "customers", {{"city", "vcha"_cc, 0}}, &source_);
  Select(details->ColumnList(), 0);
  details->allow_update->click();
  bool selected_hidden = false;
  CScriptedUi::Get().QueueDialog([&selected_hidden](QDialog& dialog) {
    selected_hidden = dynamic_cast<CListWizardDlg&>(dialog).selected->isHidden();
    return static_cast<int>(QDialog::Rejected);
  });
  details->field_type->setCurrentIndex(kInputPopup);
  emit details->field_type->activated(kInputPopup);
  EXPECT_TRUE(selected_hidden);
  bool default_hidden = false;
  CScriptedUi::Get().QueueDialog([&default_hidden](QDialog& dialog) {
    default_hidden = dynamic_cast<CEditWizardDlg&>(dialog).default_value->isHidden();
    return static_cast<int>(QDialog::Rejected);
  });
  details->field_type->setCurrentIndex(kInputText);
  emit details->field_type->activated(kInputText);
  EXPECT_TRUE(default_hidden);
}

TEST_F(BuilderWindowsTest, FindShowsAndReplaceStoresAColumnTitle) {
  CActionItem* item = AddGroup();
  TSrchBldrPropClient* view = Open(item);
  ASSERT_NE(view, nullptr);
  Drop(view->SearchPage()->ColumnList(), "customers", {{"city", "vcha"_cc, 0}}, &source_);
  view->Sheet()->setCurrentIndex(1);
  Drop(view->RecordsPage()->ColumnList(), "customers",
       {{"id", "long"_cc, 1}, {"city", "vcha"_cc, 0}}, &source_);
  view->Sheet()->setCurrentIndex(0);

  CActionMatch match;
  match.SetTextField(5013, 1);
  match.SetMatch(1, 2);
  view->SelectMatch(match);
  EXPECT_EQ(view->Sheet()->currentIndex(), 1);
  EXPECT_EQ(view->RecordsPage()->ColumnList()->SelectedKey(),
            static_cast<int32_t>(view->RecordsPage()->ColumnList()->ItemData(1)));
  EXPECT_EQ(view->RecordsPage()->title->selectedText(), QStringLiteral("it"));
  CActionMatch start;
  ASSERT_TRUE(view->GetSearchStart(start, false));
  EXPECT_EQ(start.GetTextFieldId(), 5013);
  EXPECT_EQ(start.GetTextFieldIndex(), 1);
  EXPECT_EQ(start.GetPosition(), 1);
  // Matches are ranges of the stored bytes, of which "\u00e9" takes two in UTF-8 and one in
  // Windows-1252.
  for (const auto& [title, city] :
       {std::pair{"Caf\xc3\xa9 city", 6}, std::pair{"Caf\xe9 city", 5}}) {
    SCOPED_TRACE(title);
    view->Model()->Records().Columns()[1]->title = title;
    CActionMatch accented;
    accented.SetTextField(5013, 1);
    accented.SetMatch(city, 4);
    view->SelectMatch(accented);
    EXPECT_EQ(view->RecordsPage()->title->selectedText(), QStringLiteral("city"));
    ASSERT_TRUE(view->GetSearchStart(start, false));
    EXPECT_EQ(start.GetPosition(), city);
  }

  // A replacement on a page not shown still reaches its column.
  CActionMatch search_title;
  search_title.SetTextField(5003, 0);
  view->ReplaceMatch(search_title, QStringLiteral("Town"), QStringLiteral("Town"));
  EXPECT_EQ(view->Model()->Search().Columns()[0]->title, "Town");
  // A Windows-1252 title keeps its encoding: the letters not replaced keep their bytes.
  view->Model()->Search().Columns()[0]->title = "Caf\xe9 Town";
  view->ReplaceMatch(search_title, QStringLiteral("Caf\u00e9 City"), QStringLiteral("City"));
  EXPECT_EQ(view->Model()->Search().Columns()[0]->title, "Caf\xe9 City");

  // Image paths, decimals and the maximum are found and replaced in their own edits.
  TColumnInfo* city = view->Model()->Records().Columns()[1];
  city->display_format = kShowImageFile;
  city->image_path = "/img/old";
  CActionMatch path;
  path.SetTextField(5014, 1);
  path.SetMatch(5, 3);
  view->SelectMatch(path);
  EXPECT_EQ(view->RecordsPage()->display->image_path->selectedText(), QStringLiteral("old"));
  view->ReplaceMatch(path, QStringLiteral("/img/new"), QStringLiteral("new"));
  EXPECT_EQ(city->image_path, "/img/new");
  EXPECT_EQ(view->RecordsPage()->display->image_path->text(), QStringLiteral("/img/new"));
  CActionMatch maximum;
  maximum.SetTextField(5016, 0);
  view->ReplaceMatch(maximum, QStringLiteral("25"), QStringLiteral("25"));
  EXPECT_EQ(view->Model()->Records().max_matches, 25);
  EXPECT_EQ(view->RecordsPage()->limit_count->text(), QStringLiteral("25"));
}

TEST_F(BuilderWindowsTest, RecordBuilderBuildsItsChainIntoTheGroupAndShowsTheUrl) {
  CActionItem* item = AddGroup(kActionInsertGroup);
  CRecordBuilderWindow* view = OpenRecordBuilder(item);
  ASSERT_NE(view, nullptr);
  Drop(view->ColumnList(), "people", {{"id", "long"_cc, 1}, {"name", "vcha"_cc, 0}}, &source_);
  document_->SetModifiedFlag(false);
  QString url;
  CScriptedUi::Get().QueueDialog([&url](QDialog& dialog) {
    url = dynamic_cast<CURLDlg&>(dialog).url->text();
    dialog.show();
    Shot(&dialog, "url_dialog.png");
    return static_cast<int>(QDialog::Accepted);
  });
  view->build->click();
  std::vector<std::string> names;
  for (const CActionItem* child : item->Children()) names.push_back(child->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"IfForm", "ElseIfInsert", "ElseError", "Return"}));
  EXPECT_TRUE(url.endsWith(QStringLiteral("/Untitled1.vaf"))) << url.toStdString();
  EXPECT_TRUE(document_->IsModified());
  Shot(view->window(), "record_builder_built.png");
}

TEST_F(BuilderWindowsTest, BuildActionsWithoutColumnsSaysWhatIsMissing) {
  CActionItem* item = AddGroup();
  TSrchBldrPropClient* view = Open(item);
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
  view->Sheet()->setCurrentIndex(1);
  // The record list has no buttons of its own.
  EXPECT_FALSE(action(Command::kBuilderButtonTitles)->isEnabled());
  view->Sheet()->setCurrentIndex(2);
  EXPECT_FALSE(action(Command::kBuilderNoResultsHtml)->isEnabled());
  EXPECT_TRUE(action(Command::kBuilderDeleteResponseHtml)->isEnabled());
  EXPECT_FALSE(action(Command::kBuilderFieldProperties)->isEnabled());
  Shot(view->window(), "search_builder_toolbar.png");

  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  view->BuildButton()->click();
  ASSERT_FALSE(CScriptedUi::Get().Messages().empty());
  EXPECT_TRUE(CScriptedUi::Get().Messages().back().text.contains(
      QStringLiteral("at least one Record List or Detail column")));
  EXPECT_TRUE(item->Children().empty());
}

TEST_F(BuilderWindowsTest, RecordBuilderTakesOneTableOnceAndKeepsItsFormInTheGroup) {
  CActionItem* item = AddGroup(kActionInsertGroup);
  CRecordBuilderWindow* view = OpenRecordBuilder(item);
  ASSERT_NE(view, nullptr);
  CRecordBuilderModel& model = *view->Model();
  CNewRecordColsListBox* list = view->ColumnList();
  Drop(list, "people", {{"id", "long"_cc, 1}, {"name", "vcha"_cc, 0}, {"joined", "date"_cc, 0}},
       &source_);
  EXPECT_EQ(Items(list), QStringList({"people.id", "people.name", "people.joined"}));
  EXPECT_EQ(model.Definition().GetName(), "shop");
  EXPECT_TRUE(document_->IsModified());
  // Another table is refused; the same columns again are duplicates.
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  Drop(list, "orders", {{"total", "mone"_cc, 0}}, &source_);
  EXPECT_TRUE(CScriptedUi::Get().Messages().back().text.contains(QStringLiteral("one table")));
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  Drop(list, "people", {{"name", "vcha"_cc, 0}}, &source_);
  EXPECT_TRUE(CScriptedUi::Get().Messages().back().text.contains(QStringLiteral("unique")));
  EXPECT_EQ(list->count(), 3);

  // Two selected columns leave the options disabled; one shows them.
  list->item(0)->setSelected(true);
  list->item(1)->setSelected(true);
  EXPECT_FALSE(view->title->isEnabled());
  Select(list, 2);
  ASSERT_TRUE(view->title->isEnabled());
  view->fixed->click();
  CNRFormColumnInfo* joined = model.Form().Columns()[2];
  EXPECT_EQ(joined->GetUserEnters(), 0);
  EXPECT_EQ(joined->GetValueSource(), kValueEntered);
  view->kind->setCurrentIndex(kValueDate);
  emit view->kind->activated(kValueDate);
  EXPECT_EQ(joined->GetValueSource(), kValueDate);
  EXPECT_FALSE(view->value->isEnabled());
  Select(list, 1);
  view->required->click();
  EXPECT_EQ(model.Form().Columns()[1]->GetRequired(), 1);
  Shot(view->window(), "record_builder.png");

  view->SaveAction();
  item->CloseWindows();
  view->ParentFrame()->close();
  QApplication::processEvents();
  CRecordBuilderWindow* again = OpenRecordBuilder(item);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Items(again->ColumnList()), QStringList({"people.id", "people.name", "people.joined"}));
  EXPECT_EQ(again->Model()->Form().Columns()[2]->GetValueSource(), kValueDate);
  EXPECT_EQ(again->Model()->Form().Columns()[1]->GetRequired(), 1);

  // Every column deleted: the builder forgets its data source.
  for (int i = 0; i < again->ColumnList()->count(); ++i) {
    again->ColumnList()->item(i)->setSelected(true);
  }
  again->ColumnList()->setFocus();
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  EXPECT_EQ(again->ColumnList()->OnDeleteSelection(0), 0);
  EXPECT_EQ(again->ColumnList()->count(), 0);
  EXPECT_TRUE(again->Model()->Definition().IsEmpty());
  EXPECT_TRUE(again->Model()->Form().Columns().empty());
  // The group forgets it too, so reopening brings no data source back.
  auto* group = dynamic_cast<TInsertGroupSpecification*>(item->Specification());
  ASSERT_NE(group, nullptr);
  std::unique_ptr<CDSPref> kept = MakeDSPrefFromSpecification(*group);
  EXPECT_TRUE(kept == nullptr || kept->IsEmpty());
}

TEST_F(BuilderWindowsTest, TheLimitIsTypedAsAnyNumberAndAnEmptyOneEndsAsNoMaximum) {
  CActionItem* item = AddGroup();
  TSrchBldrPropClient* view = Open(item);
  ASSERT_NE(view, nullptr);
  view->Sheet()->setCurrentIndex(1);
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
  records->multiple_pages->click();
  EXPECT_EQ(model.show_multiple_pages, 1);

  records->no_maximum->click();
  EXPECT_EQ(model.max_matches, 0);
  EXPECT_EQ(model.show_multiple_pages, 0);
  EXPECT_FALSE(records->limit_count->isEnabled());
  EXPECT_FALSE(records->multiple_pages->isEnabled());
  // A limit chosen but never given is no limit once the page is left.
  records->limit->click();
  EXPECT_TRUE(records->limit_count->isEnabled());
  EXPECT_TRUE(records->multiple_pages->isEnabled());
  view->Sheet()->setCurrentIndex(2);
  EXPECT_TRUE(records->no_maximum->isChecked());
  EXPECT_FALSE(records->limit_count->isEnabled());
  EXPECT_EQ(model.max_matches, 0);
}

TEST_F(BuilderWindowsTest, APageComesIntoViewWithNoColumnSelected) {
  CActionItem* item = AddGroup();
  TSrchBldrPropClient* view = Open(item);
  ASSERT_NE(view, nullptr);
  TSearchPropPage* search = view->SearchPage();
  Drop(search->ColumnList(), "customers", {{"city", "vcha"_cc, 0}}, &source_);
  Select(search->ColumnList(), 0);
  ASSERT_TRUE(search->title->isEnabled());
  view->Sheet()->setCurrentIndex(1);
  view->Sheet()->setCurrentIndex(0);
  EXPECT_TRUE(search->ColumnList()->selectedItems().isEmpty());
  EXPECT_FALSE(search->title->isEnabled());
  EXPECT_EQ(search->title->text(), QString());
  // Find still shows its match on the page it opens.
  CActionMatch match;
  match.SetTextField(5003, 0);
  match.SetMatch(0, 2);
  view->Sheet()->setCurrentIndex(2);
  view->SelectMatch(match);
  EXPECT_EQ(view->Sheet()->currentIndex(), 0);
  EXPECT_EQ(search->title->selectedText(), QStringLiteral("Ci"));
}

TEST_F(BuilderWindowsTest, DisplayAndFormatChoicesFollowEachOtherAndMarkTheFileModified) {
  CActionItem* item = AddGroup();
  TSrchBldrPropClient* view = Open(item);
  ASSERT_NE(view, nullptr);
  view->Sheet()->setCurrentIndex(1);
  TRecordsPropPage* records = view->RecordsPage();
  Drop(records->ColumnList(), "orders", {{"total", "mone"_cc, 0}}, &source_);
  Select(records->ColumnList(), 0);
  TColumnInfo* total = view->Model()->Records().Columns()[0];
  TDisplayOptions* display = records->display;
  auto choose = [](QComboBox* box, const char* text) {
    const int index = box->findText(QLatin1String(text));
    ASSERT_GE(index, 0) << text;
    box->setCurrentIndex(index);
    emit box->activated(index);
  };
  // Each choice is an edit of the file.
  document_->SetModifiedFlag(false);
  choose(display->format, "Currency with Commas");
  EXPECT_EQ(total->decimals, "2");
  EXPECT_TRUE(display->decimals->isEnabled());
  EXPECT_FALSE(display->line_breaks->isEnabled());
  EXPECT_TRUE(document_->IsModified());
  // Money keeps the places the user typed.
  display->decimals->setText(QStringLiteral("3"));
  emit display->decimals->textEdited(QStringLiteral("3"));
  choose(display->format, "Currency with No Commas");
  EXPECT_EQ(total->decimals, "3");
  // A link to the detail still formats its value; an image shows none.
  choose(display->display, "Link to Detail");
  EXPECT_TRUE(display->format->isEnabled());
  EXPECT_EQ(total->value_format, "cnco"_cc);
  document_->SetModifiedFlag(false);
  choose(display->display, "Image: File Name Stored in Column");
  EXPECT_FALSE(display->format->isEnabled());
  EXPECT_TRUE(display->image_path->isEnabled());
  EXPECT_EQ(total->value_format, FourCC());
  EXPECT_TRUE(document_->IsModified());
  choose(display->display, "Normal Text");
  document_->SetModifiedFlag(false);
  display->line_breaks->click();
  EXPECT_EQ(total->multi_line_encoding, 1);
  EXPECT_TRUE(document_->IsModified());

  // On the detail page an updatable column is a form field, not a display.
  view->Sheet()->setCurrentIndex(2);
  TDetailsPropPage* details = view->DetailsPage();
  Drop(details->ColumnList(), "orders", {{"total", "mone"_cc, 0}}, &source_);
  Select(details->ColumnList(), 0);
  choose(details->display->format, "Number with Commas");
  details->allow_update->click();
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
  CActionItem* item = AddGroup();
  TSrchBldrPropClient* view = Open(item);
  ASSERT_NE(view, nullptr);
  TSearchBuilderModel& model = *view->Model();
  QListWidget* list = view->SearchPage()->ColumnList();
  Drop(list, "customers", {{"id", "long"_cc, 1}}, &source_);
  document_->SetModifiedFlag(false);
  // Cancelled, the table's columns stay out and nothing changed.
  AnswerJoinPrompt("Cancel");
  Drop(list, "orders", {{"total", "mone"_cc, 0}}, &source_);
  EXPECT_EQ(Items(list), QStringList({"customers.id"}));
  EXPECT_FALSE(document_->IsModified());
  // Joined later: the columns come, and the table is listed for the join check.
  AnswerJoinPrompt("Later");
  Drop(list, "orders", {{"total", "mone"_cc, 0}}, &source_);
  EXPECT_EQ(Items(list), QStringList({"customers.id", "orders.total"}));
  EXPECT_EQ(model.Tables(), (std::vector<std::string>{"customers", "orders"}));
  // A table already listed asks nothing.
  Drop(list, "ORDERS", {{"qty", "long"_cc, 0}}, &source_);
  EXPECT_EQ(list->count(), 3);

  // Joins: the dialog's joins replace the builder's, and the action's mark follows.
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    auto& joins = dynamic_cast<CJoinsWindow&>(dialog);
    auto join = std::make_unique<CJoinInfo>();
    join->table1 = "orders";
    join->column1 = "customer";
    join->table2 = "customers";
    join->column2 = "id";
    joins.GetJoins().AppendObject(std::move(join));
    return static_cast<int>(QDialog::Accepted);
  });
  EXPECT_TRUE(view->RunCommand(Command::kAttrJoins));
  ASSERT_EQ(model.Joins().GetCount(), 1u);
  EXPECT_NE(item->Flags() & kFlagJoins, 0);
  EXPECT_TRUE(document_->IsModified());
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    dynamic_cast<CJoinsWindow&>(dialog).GetJoins().DeleteAll();
    return static_cast<int>(QDialog::Accepted);
  });
  EXPECT_TRUE(view->RunCommand(Command::kAttrJoins));
  EXPECT_EQ(model.Joins().GetCount(), 0u);
  EXPECT_EQ(item->Flags() & kFlagJoins, 0);
  // The columns still use both tables, so the builder keeps its data source.
  EXPECT_EQ(model.Definition().GetName(), "shop");
}

TEST_F(BuilderWindowsTest, MoveUpAndDownMoveTheSelectedColumnsOfTheFocusedList) {
  CActionItem* item = AddGroup();
  TSrchBldrPropClient* view = Open(item);
  ASSERT_NE(view, nullptr);
  TSearchPropPage* search = view->SearchPage();
  Drop(search->ColumnList(), "customers",
       {{"id", "long"_cc, 1}, {"name", "vcha"_cc, 0}, {"city", "vcha"_cc, 0}}, &source_);
  Select(search->ColumnList(), 0);
  search->ColumnList()->setFocus();
  EXPECT_FALSE(search->CanRunBuilderCommand(Command::kBuilderMoveUp));
  document_->SetModifiedFlag(false);
  // Through the main window's menu command, as the user reaches it.
  EXPECT_TRUE(Run(Command::kBuilderMoveDown));
  EXPECT_EQ(Items(search->ColumnList()),
            QStringList({"customers.name", "customers.id", "customers.city"}));
  EXPECT_EQ(view->Model()->Search().Columns()[1]->name, "id");
  EXPECT_TRUE(document_->IsModified());
  Select(search->ColumnList(), 2);
  EXPECT_FALSE(search->CanRunBuilderCommand(Command::kBuilderMoveDown));
  EXPECT_TRUE(view->RunCommand(Command::kBuilderMoveUp));
  EXPECT_EQ(view->Model()->Search().Columns()[1]->name, "city");
  EXPECT_EQ(search->ColumnList()->SelectedKey(),
            static_cast<int32_t>(search->ColumnList()->ItemData(1)));
}

TEST_F(BuilderWindowsTest, TheDetailsPageRefusesAColumnTwiceAndKeepsTheDropPlaceForTheRest) {
  CActionItem* item = AddGroup();
  TSrchBldrPropClient* view = Open(item);
  ASSERT_NE(view, nullptr);
  view->Sheet()->setCurrentIndex(2);
  TDetailsPropPage* details = view->DetailsPage();
  Drop(details->ColumnList(), "customers", {{"id", "long"_cc, 1}, {"name", "vcha"_cc, 0}},
       &source_);
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  Drop(details->ColumnList(), "customers", {{"name", "vcha"_cc, 0}, {"city", "vcha"_cc, 0}},
       &source_, {5, 3});
  EXPECT_TRUE(CScriptedUi::Get().Messages().back().text.contains(QStringLiteral("unique")));
  EXPECT_EQ(Items(details->ColumnList()),
            QStringList({"customers.city", "customers.id", "customers.name"}));
  EXPECT_EQ(details->delete_table->count(), 1);
  // On this page showing a column counts as an edit.
  document_->SetModifiedFlag(false);
  Select(details->ColumnList(), 1);
  EXPECT_TRUE(document_->IsModified());
}

TEST_F(BuilderWindowsTest, RecordBuilderFindShowsAndReplaceStoresAColumnTitle) {
  CActionItem* item = AddGroup(kActionInsertGroup);
  CRecordBuilderWindow* view = OpenRecordBuilder(item);
  ASSERT_NE(view, nullptr);
  Drop(view->ColumnList(), "people", {{"id", "long"_cc, 1}, {"city", "vcha"_cc, 0}}, &source_);
  CActionMatch match;
  match.SetTextField(5100, 1);
  match.SetMatch(1, 2);
  view->SelectMatch(match);
  ASSERT_EQ(view->ColumnList()->selectedItems().size(), 1);
  EXPECT_EQ(view->ColumnList()->row(view->ColumnList()->selectedItems().front()), 1);
  EXPECT_EQ(view->title->selectedText(), QStringLiteral("it"));
  CActionMatch start;
  ASSERT_TRUE(view->GetSearchStart(start, false));
  EXPECT_EQ(start.GetTextFieldId(), 5100);
  EXPECT_EQ(start.GetTextFieldIndex(), 1);
  EXPECT_EQ(start.GetPosition(), 1);
  // A replaced title is stored whichever column is shown and wherever the focus is.
  view->ColumnList()->setFocus();
  CActionMatch other;
  other.SetTextField(5100, 0);
  view->ReplaceMatch(other, QStringLiteral("Number"), QStringLiteral("Number"));
  EXPECT_EQ(view->Model()->Form().Columns()[0]->GetTitle(), "Number");
  view->ReplaceMatch(match, QStringLiteral("Town"), QStringLiteral("Town"));
  EXPECT_EQ(view->title->text(), QStringLiteral("Town"));
  view->SaveAction();
  auto* group = dynamic_cast<TInsertGroupSpecification*>(item->Specification());
  ASSERT_NE(group, nullptr);
  CText title;
  ASSERT_EQ(group->GetTextField(title, 5100, 1), 0);
  EXPECT_STREQ(title.GetString(), "Number");
  view->Model()->Form().Columns()[0]->SetTitle("N\xBA Number");  // Windows-1252 stays so
  view->ReplaceMatch(other, QStringLiteral("N\u00ba Count"), QStringLiteral("Count"));
  EXPECT_EQ(view->Model()->Form().Columns()[0]->GetTitle(), "N\xBA Count");
}

}  // namespace
}  // namespace velmo::test
