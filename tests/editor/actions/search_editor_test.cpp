#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "editor/actions/action_editors.h"
#include "editor/actions/column_binding.h"
#include "editor/actions/dml_editors.h"
#include "editor/actions/grids/column_grids.h"
#include "editor/actions/join_dialogs.h"
#include "editor/actions/search_editor.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/ds_pref.h"
#include "editor/common/table_drag_list.h"
#include "editor/controls/cell_editors.h"
#include "editor/controls/drag_protocol.h"
#include "model/actions/change_actions.h"
#include "model/actions/search_specification.h"
#include "tests/editor/actions/action_editor_fixture.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo::test {
namespace {

class SearchEditorTest : public ActionEditorTest {
 protected:
  void SetUp() override {
    ActionEditorTest::SetUp();
    if (document_ != nullptr) item_ = Add(kActionSearch);
  }
  TSearchSpecification& Spec() {
    return *dynamic_cast<TSearchSpecification*>(item_->Specification());
  }
  CSearchActionWindow* Open() {
    return ActionEditorTest::Open<CSearchActionWindow>(TemplateId::kSearch, item_);
  }
  // Drops columns of one table of the named data source on a window, as a drag delivers them.
  static void Drop(QWidget* target, const CDSPref& source, const char* table_name,
                   std::initializer_list<const char*> columns) {
    CTableDragList& payload = TableDragList();
    payload.RemoveAll();
    payload.source = &source;
    payload.point = target->mapToGlobal(QPoint(5, target->height() - 5));
    CTableInfo table;
    table.SetName(table_name);
    payload.AddTable(&table);
    for (const char* name : columns) {
      CColumnInfo column;
      column.SetName(name);
      column.SetTable(table_name);
      column.SetDataType(TypeCode("long"_cc));
      payload.AddColumn(&table, &column);
    }
    DropOnTarget(target, &payload);
    QApplication::processEvents();
  }

  CActionItem* item_ = nullptr;
};

void Fill(TSearchSpecification& spec) {
  CSearchColumnArray select(5);
  select[0].column = "total";
  select[0].table = "orders";
  select[1].column = "UPPER(name)";
  select[2].column = "<@ARG c>";
  select[3].column = "COUNT(*)";
  select[4].column = "caf\xc3\xa9 \xe9t\xe9";
  select[4].table = "\"my orders\"";
  spec.SetSelectColumns(&select);
  CCriteriaArray criteria(3);
  criteria[0].column = "id";
  criteria[0].table = "orders";
  criteria[0].op = "iseq";
  criteria[0].value = "<@ARG id>";
  criteria[0].nullFlag = "true";
  criteria[1].conjunction = "and ";
  criteria[2].conjunction = "or  ";
  criteria[2].column = "'n/a'";
  criteria[2].op = "iseq";
  spec.SetCriteria(&criteria);
  TJoinCriteriaRecord join;
  join.leftColumn = "cust_id";
  join.leftTable = "orders";
  join.rightColumn = "id";
  join.rightTable = "customers";
  join.op = kLeftOuterJoin;
  join.outerJoin = "false";
  CJoinCriteriaArray joins{join};
  spec.SetJoins(&joins);
  COrderInfoArray order(1);
  order[0].column = "2nd";
  order[0].ascending = "TRUE";
  spec.SetOrderBy(&order);
  CCriteriaArray having(1);
  having[0].column = "SUM(a)/2";
  having[0].op = "grth";
  having[0].value = "5";
  spec.SetHaving(&having);
}

TEST_F(SearchEditorTest, OpeningClosingAndSavingLeavesTheFileByteForByte) {
  Fill(Spec());
  QByteArray before = SaveAndRead("before.vaf");
  for (int pass = 0; pass < 2; ++pass) {
    CSearchActionWindow* editor = Open();
    ASSERT_NE(editor, nullptr);
    // Saving and closing each report the tables that no join reaches, once.
    for (int report = 0; report < 2; ++report) {
      CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Accepted); });
    }
    EXPECT_EQ(SaveAndRead("saved.vaf"), before) << "pass " << pass;
    editor->CloseFrame();
    QByteArray after = SaveAndRead("after.vaf");
    EXPECT_EQ(after, before) << "pass " << pass;
  }
  EXPECT_TRUE(CScriptedUi::Get().Done());
}

// The editor started over the test databases, so that its data-source tree lists them.
class ConnectedEditorTest : public SearchEditorTest {
 protected:
  void SetUp() override {
    (void)OdbcTestEnvironment::Get();
    SearchEditorTest::SetUp();
  }
};

// With the actions' data source connected and current, its catalog resolves their rows; opened
// and closed again, the editors leave the file as it is.
TEST_F(ConnectedEditorTest, EditorsOnTheirDataSourceLeaveTheFileByteForByte) {
  for (const char* sql : {"DROP TABLE IF EXISTS orders", "DROP TABLE IF EXISTS customers",
                          "CREATE TABLE orders (id INTEGER, total INTEGER, cust_id INTEGER)",
                          "CREATE TABLE customers (id INTEGER, name VARCHAR(20))"}) {
    ASSERT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "", sql), "") << sql;
  }
  auto bind = [](TSearchSpecification& spec) {
    spec.SetHostType("odbc"_cc);
    spec.SetHost(OdbcTestEnvironment::kSqliteDsn);
  };
  Fill(Spec());
  bind(Spec());
  CActionItem* update = Add(kActionUpdate);
  auto* change = static_cast<TUpdateSpecification*>(update->Specification());
  bind(*change);
  std::vector<CText> tables{CText("orders")};
  change->SetTables(&tables);
  CCriteriaArray criteria(3);
  criteria[0].column = "\"id\"";
  criteria[0].table = "orders";
  criteria[0].op = "iseq";
  criteria[0].value = "<@ARG id>";
  criteria[1].conjunction = "and ";
  criteria[2].column = "UPPER(note)";
  criteria[2].op = "iseq";
  change->SetCriteria(&criteria);
  CValueArray values(2);
  values[0].column = "total";
  values[0].value = "caf\xc3\xa9";
  values[0].nullFlag = "true";
  values[1].column = "'a'||x";
  change->SetValues(&values);
  QByteArray before = SaveAndRead("before.vaf");

  for (int pass = 0; pass < 2; ++pass) {
    CSearchActionWindow* editor = Open();
    ASSERT_NE(editor, nullptr);
    std::unique_ptr<IActionCatalog> catalog = CatalogOfAction(Spec());
    ASSERT_NE(catalog, nullptr) << "the action's data source is loaded and current";
    EXPECT_NE(catalog->FindColumn("orders", "total"), nullptr);
    // Saving and closing each report the tables that no join reaches, once.
    for (int report = 0; report < 2; ++report) {
      CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Accepted); });
    }
    EXPECT_EQ(SaveAndRead("saved.vaf"), before) << "pass " << pass;
    editor->CloseFrame();
    auto* dml = ActionEditorTest::Open<CUpdateActionWindow>(TemplateId::kUpdate, update);
    ASSERT_NE(dml, nullptr);
    EXPECT_EQ(dml->ValueGrid()->RowCount(), 2);
    dml->CloseFrame();
    // The Update editor stores what it shows (the "id" it shows needs no quotes); from then on
    // the file stays as it is.
    QByteArray after = SaveAndRead("after.vaf");
    if (pass == 0) {
      EXPECT_EQ((*change->GetCriteriaArray())[0].column.View(), "id");
      EXPECT_EQ(change->Values()[0].nullFlag.View(), "true");
      before = after;
    }
    EXPECT_EQ(after, before) << "pass " << pass;
  }
}

TEST_F(SearchEditorTest, ReportsComeOncePerSaveAndCloseButNeverFromFind) {
  Fill(Spec());
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  int reports = 0;
  auto expect_report = [&] {
    CScriptedUi::Get().QueueDialog([&](QDialog& dialog) {
      if (dialog.findChild<QAbstractButton*>("findNext") == nullptr) ++reports;
      return int(QDialog::Accepted);
    });
  };
  // Find stores the editor before every search; none of those stores reports.
  editor->setFocus();
  CScriptedUi::Get().QueueDialog([&](QDialog& dialog) {
    auto* text = dialog.findChild<QLineEdit*>("findText");
    auto* next = dialog.findChild<QAbstractButton*>("findNext");
    if (text == nullptr || next == nullptr) return int(QDialog::Rejected);
    QTest::keyClicks(text, "<@ARG");
    for (int i = 0; i < 2; ++i) {
      if (i > 0) CScriptedUi::Get().QueueAnswer(Answer::kOk);  // "Finished searching"
      QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    }
    return int(QDialog::Rejected);
  });
  ASSERT_TRUE(Run(Command::kEditFind));
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(CScriptedUi::Get().Messages().size(), 1u);
  // Each save reports again, though nothing changed; so does closing.
  for (int save = 0; save < 2; ++save) {
    expect_report();
    (void)SaveAndRead("saved.vaf");
    EXPECT_EQ(reports, save + 1);
  }
  expect_report();
  editor->CloseFrame();
  EXPECT_EQ(reports, 3);
  EXPECT_TRUE(CScriptedUi::Get().Done());
}

TEST_F(SearchEditorTest, DroppedColumnsBecomeRowsAndSaveKeepsAnOpenCellEdit) {
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CDSPref shop;
  shop.SetText(DSText::kName, "shop");
  CSelectionPage* select = editor->Sheet()->GetSelectionPage();
  Drop(select->ColumnList()->viewport(), shop, "orders", {"id", "total"});
  ASSERT_EQ(editor->State().columns.GetCount(), 2u);
  EXPECT_EQ(select->ColumnList()->count(), 2);
  EXPECT_EQ(select->ColumnList()->item(1)->text(), "orders.total");

  // A column of another data source is refused with the list's message.
  CDSPref other;
  other.SetText(DSText::kName, "elsewhere");
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  Drop(select->ColumnList()->viewport(), other, "people", {"name"});
  EXPECT_EQ(editor->State().columns.GetCount(), 2u);
  ASSERT_EQ(CScriptedUi::Get().Messages().size(), 1u);

  // A criterion typed and saved before the cell is left.
  editor->Sheet()->setCurrentWidget(editor->Sheet()->GetCriteriaPage());
  CSearchCriteriaListCtrl* grid = editor->Sheet()->GetCriteriaPage()->Grid();
  Drop(grid->viewport(), shop, "orders", {"id"});
  ASSERT_EQ(grid->RowCount(), 1);
  ASSERT_TRUE(grid->BeginEdit(0, 3));
  QTest::keyClicks(&grid->TextEditor(), "42");
  (void)SaveAndRead("mid-edit.vaf");
  CCriteriaArray criteria;
  Spec().GetCriteria(criteria);
  ASSERT_EQ(criteria.size(), 1u);
  EXPECT_EQ(criteria[0].value.View(), "42");
  EXPECT_EQ(criteria[0].conjunction.View(), "");
  CSearchColumnArray columns;
  Spec().GetSelectColumns(columns);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[1].column.View(), "total");
  EXPECT_EQ(columns[1].table.View(), "orders");
  editor->CloseFrame();

  // Reopened, it shows the same.
  editor = Open();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Sheet()->GetSelectionPage()->ColumnList()->count(), 2);
  EXPECT_EQ(editor->Sheet()->GetCriteriaPage()->Grid()->RowCount(), 1);
  editor->CloseFrame();
}

TEST_F(SearchEditorTest, EveryPageFillsTheEnlargedWindow) {
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  QWidget* frame = editor->parentWidget();
  CSearchActionSheet* sheet = editor->Sheet();
  for (QWidget* page : {static_cast<QWidget*>(sheet->GetSelectionPage()),
                        static_cast<QWidget*>(sheet->GetCriteriaPage())}) {
    sheet->setCurrentWidget(page);
    QCoreApplication::processEvents();
    frame->resize(frame->width() + 200, frame->height() + 150);
    QCoreApplication::processEvents();
    QRect used;
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->isVisible()) used |= child->geometry();
    }
    EXPECT_GT(used.right(), page->width() - 20) << page->metaObject()->className();
    EXPECT_GT(used.bottom(), page->height() - 20) << page->metaObject()->className();
  }
  editor->CloseFrame();
}

TEST_F(SearchEditorTest, ASummaryTypeGivesMaxAndDisablesTheRowStart) {
  CSearchColumnArray select(2);
  select[0].column = "total";
  select[0].table = "orders";
  select[1].column = "id";
  select[1].table = "orders";
  Spec().SetSelectColumns(&select);
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CSelectionPage* page = editor->Sheet()->GetSelectionPage();
  EXPECT_EQ(page->SelectTypeCombo()->currentIndex(), 0);
  page->ChooseSelectType(SelectType::kAllRows);
  EXPECT_TRUE(page->SummaryGrid()->isVisible());
  EXPECT_FALSE(page->ColumnList()->isVisible());
  // The second function is chosen and left open while another page is shown.
  ASSERT_TRUE(page->SummaryGrid()->BeginEdit(1, 0));
  CHitsComboList& function = page->SummaryGrid()->ComboEditor();
  int sum = function.findText("SUM");
  ASSERT_GE(sum, 0);
  function.setCurrentIndex(sum);
  emit function.activated(sum);
  editor->Sheet()->setCurrentWidget(editor->Sheet()->GetResultsPage());
  EXPECT_FALSE(editor->Sheet()->GetResultsPage()->StartRow()->isEnabled());
  (void)SaveAndRead("summary.vaf");
  Spec().GetSelectColumns(select);
  EXPECT_EQ(select[0].column.View(), "MAX(orders.total)");
  EXPECT_EQ(select[1].column.View(), "SUM(orders.id)");
  editor->CloseFrame();
}

TEST_F(SearchEditorTest, TheRowLimitsTakeTagsOfAnyLength) {
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  CResultsPage* results = editor->Sheet()->GetResultsPage();
  editor->Sheet()->setCurrentWidget(results);
  const QString tag = QStringLiteral("<@ARG NAME=\"%1\">").arg(QString(300, QLatin1Char('s')));
  QTest::mouseClick(results->LimitTo(), Qt::LeftButton, {},
                    QPoint(6, results->LimitTo()->height() / 2));
  QTest::keyClicks(results->Maximum(), tag);
  results->StartRow()->selectAll();
  QTest::keyClicks(results->StartRow(), tag);
  editor->CloseFrame();
  auto stored = [](const CData& data) {
    QString text = QString::fromLatin1(data.GetData(), data.GetLength());
    while (text.endsWith(QChar(0))) text.chop(1);
    return text;
  };
  CData text;
  Spec().GetMaxMatches(text);
  EXPECT_EQ(stored(text), tag);
  Spec().GetStartRow(text);
  EXPECT_EQ(stored(text), tag);
}

TEST_F(SearchEditorTest, ColumnTagsAreComparedByTheColumnTheyName) {
  CSearchColumnArray select(1);
  select[0].column = "total";
  select[0].table = "orders";
  Spec().SetSelectColumns(&select);
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  const struct {
    std::string html, unknown;
  } cases[] = {
      {"<@COLUMN \"orders.total\">", ""},
      {"<@column 'ORDERS.TOTAL' FORMAT=\"$#\">", ""},
      {"<@COLUMN NAME=\"orders.total\" ENCODING=URL>", ""},
      {"<@COLUMN name=orders.total>", ""},
      {"<@COLUMN \"orders.gone\">", "<@COLUMN \"orders.gone\">"},
      {"caf\xc3\xa9 \xe9t\xe9 <@COLUMN \"orders.total\"> <@COLUMN NAME=gone>",
       "<@COLUMN NAME=gone>"},
  };
  for (const auto& c : cases) {
    CText html(c.html.c_str());
    Spec().SetResultsHTML(&html);
    EXPECT_EQ(editor->FindUnknownColumnReference(), c.unknown) << c.html;
  }
  document_->SetModifiedFlag(false);
  CScriptedUi::Get().QueueAnswer(Answer::kOk);  // the last one is reported on close
  editor->CloseFrame();
  EXPECT_TRUE(CScriptedUi::Get().Done());
}

TEST_F(SearchEditorTest, RenamingACustomColumnKeepsItsQuotesInEveryList) {
  CSearchColumnArray select(1);
  select[0].column = "'n/a'";
  Spec().SetSelectColumns(&select);
  COrderInfoArray order(1);
  order[0].column = "'n/a'";
  order[0].ascending = "true";
  Spec().SetOrderBy(&order);
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  editor->Sheet()->GetSelectionPage()->RenameCustomColumn("'N/A'", "'none'");
  (void)SaveAndRead("renamed.vaf");
  Spec().GetSelectColumns(select);
  Spec().GetOrderBy(order);
  EXPECT_EQ(select[0].column.View(), "'none'");
  EXPECT_EQ(order[0].column.View(), "1") << "the order row follows its selected column";
  editor->CloseFrame();
}

TEST_F(SearchEditorTest, AttributesJoinsOpensTheJoinsOfTheEditorsAction) {
  Fill(Spec());
  Spec().SetHostType("odbc"_cc);
  Spec().SetHost("shop");
  CSearchActionWindow* editor = Open();
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  int rows = -1;
  CScriptedUi::Get().QueueDialog([&](QDialog& dialog) {
    if (auto* joins = dynamic_cast<CJoinsWindow*>(&dialog)) rows = joins->List()->count();
    return int(QDialog::Rejected);
  });
  ASSERT_TRUE(Run(Command::kAttrJoins));
  EXPECT_EQ(rows, 1);
  document_->SetModifiedFlag(false);
  CScriptedUi::Get().QueueDialog([](QDialog&) { return int(QDialog::Accepted); });
  editor->CloseFrame();
}

}  // namespace
}  // namespace velmo::test
