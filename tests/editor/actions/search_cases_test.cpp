#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "editor/actions/join_dialogs.h"
#include "editor/actions/search_editor.h"
#include "editor/actions/search_list_boxes.h"
#include "editor/actions/search_select_page.h"
#include "editor/datasources/data_source_view.h"
#include "model/actions/search_records.h"
#include "model/actions/search_specification.h"
#include "tests/editor/actions/action_editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

// A Search opened over the SQLite test database with orders (id, price, note, region) and
// customers (id, name), whose columns are dragged in from the data-source tree.
class SearchCasesTest : public ActionEditorTest {
 protected:
  void SetUp() override {
    ActionEditorTest::SetUp();
    if (document_ != nullptr) item_ = Add(kActionSearch);
  }

  CSearchActionWindow* OpenOverShop() {
    std::filesystem::remove(OdbcTestEnvironment::Get().SqliteFile());
    for (const char* sql : {"CREATE TABLE orders (id INTEGER, price REAL, note TEXT, region TEXT)",
                            "CREATE TABLE customers (id INTEGER, name VARCHAR(20))"}) {
      EXPECT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "", sql), "");
    }
    Frame().ShowDockingBar(Frame().WorkspaceBar(), true);
    CDataSourceView* view = App().GetDataSourceView();
    shop_ = view->FindNode(OdbcTestEnvironment::kSqliteDsn, kOdbcSource);
    if (shop_ == nullptr) return nullptr;
    view->NodeInfo(shop_)->SetLoginPrompt(false);
    shop_->setExpanded(true);
    QCoreApplication::processEvents();
    return Open<CSearchActionWindow>(TemplateId::kSearch, item_);
  }
  // The tree's item of a column of the shop, its table expanded.
  QTreeWidgetItem* Column(const QString& table, const QString& column) {
    QTreeWidgetItem* found = nullptr;
    for (int t = 0; t < shop_->childCount() && found == nullptr; ++t) {
      QTreeWidgetItem* item = shop_->child(t);
      if (item->text(0) != table) continue;
      item->setExpanded(true);
      QCoreApplication::processEvents();
      for (int c = 0; c < item->childCount(); ++c) {
        if (item->child(c)->text(0).section(' ', 0, 0) == column) found = item->child(c);
      }
    }
    EXPECT_NE(found, nullptr) << table.toStdString() << "." << column.toStdString();
    return found;
  }
  // Drags a column onto the end of a list or grid.
  void DropAtEnd(const QString& table, const QString& column, QAbstractScrollArea* target) {
    QTreeWidgetItem* item = Column(table, column);
    if (item == nullptr) return;
    DragFromTree(item, target->viewport(), QPoint(20, target->viewport()->height() - 4));
  }
  static void TurnTo(CSearchActionWindow* editor, QWidget* page) {
    auto* bar = editor->Sheet()->findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->tabRect(editor->Sheet()->indexOf(page)).center());
    QApplication::processEvents();
  }
  // Saves the file and reads the Search back from it, opened as another document and closed.
  std::unique_ptr<TSearchSpecification> SaveAndReadBack() {
    QString path = dir_.filePath(QStringLiteral("saved%1.vaf").arg(++saves_));
    EXPECT_TRUE(document_->DoSave(path));
    QString copy = dir_.filePath(QStringLiteral("read%1.vaf").arg(saves_));
    EXPECT_TRUE(QFile::copy(path, copy));
    auto* read = qobject_cast<CWinQueryDocument*>(App().OpenDocumentFile(copy));
    std::unique_ptr<TSearchSpecification> spec;
    if (read == nullptr) return spec;
    for (CActionItem* child : read->Tree().Root()->Children()) {
      if (child->Name() != item_->Name()) continue;
      auto* search = dynamic_cast<TSearchSpecification*>(child->Specification());
      if (search != nullptr)
        spec.reset(static_cast<TSearchSpecification*>(search->Clone().release()));
    }
    read->OnCloseDocument();
    App().SetCurrentQueryDocument(document_);
    Frame().activateWindow();
    QCoreApplication::processEvents();
    return spec;
  }
  static std::vector<std::string> Conjunctions(const CCriteriaArray& records) {
    std::vector<std::string> texts;
    for (const TCriteriaRecord& record : records) texts.emplace_back(record.conjunction.View());
    return texts;
  }

  CActionItem* item_ = nullptr;
  QTreeWidgetItem* shop_ = nullptr;
  int saves_ = 0;
};

// The criteria grid shows, row by row, the conjunction that a store writes: none on the first row
// and none below a separator, also right after the separator was inserted.
TEST_F(SearchCasesTest, CriteriaRowsShowTheConjunctionTheyAreStoredWith) {
  CSearchActionWindow* editor = OpenOverShop();
  ASSERT_NE(editor, nullptr);
  CCriteriaPage* page = editor->Sheet()->GetCriteriaPage();
  TurnTo(editor, page);
  CSearchCriteriaListCtrl* grid = page->Grid();
  for (const char* column : {"price", "note", "region"}) DropAtEnd("orders", column, grid);
  ASSERT_EQ(grid->RowCount(), 3);

  struct Case {
    const char* step;
    int separator_before;  // the row selected for Insert Criteria Separator
    std::vector<QString> shown;
    std::vector<std::string> stored;
  };
  const Case cases[] = {
      {"dropped", -1, {"", "and ", "and "}, {"", "and ", "and "}},
      {"separator above note", 1, {"", "and ", "", "and "}, {"", "and ", "", "and "}},
      {"separator above region", 3, {"", "and ", "", "and ", ""}, {"", "and ", "", "and ", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    if (c.separator_before >= 0) {
      QRect cell = grid->visualRect(grid->model()->index(c.separator_before, 1));
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
      ASSERT_TRUE(Run(Command::kEditInsertCriteriaSeparator));
    }
    std::vector<QString> shown;
    for (int row = 0; row < grid->RowCount(); ++row) shown.push_back(grid->RowText(row, 0));
    EXPECT_EQ(shown, c.shown);
    std::unique_ptr<TSearchSpecification> saved = SaveAndReadBack();
    ASSERT_NE(saved, nullptr);
    CCriteriaArray criteria;
    saved->GetCriteria(criteria);
    EXPECT_EQ(Conjunctions(criteria), c.stored);
  }
  document_->SetModifiedFlag(false);
  editor->CloseFrame();
}

// Group criteria are stored with each row's conjunction as the grid holds it: "none" on the
// first row, where the WHERE criteria store an empty one.
TEST_F(SearchCasesTest, GroupCriteriaKeepTheirRowsConjunctions) {
  CSearchActionWindow* editor = OpenOverShop();
  ASSERT_NE(editor, nullptr);
  CSelectionPage* select = editor->Sheet()->GetSelectionPage();
  DropAtEnd("orders", "price", select->ColumnList());
  ASSERT_TRUE(ChooseInCombo(select->SelectTypeCombo(), "Summaries of Groups"));
  DropAtEnd("orders", "region", select->findChild<CSelGroupbyListBox*>());
  QPushButton* toggle = nullptr;
  for (QPushButton* button : select->findChildren<QPushButton*>()) {
    if (button->text() == "&Show Group Criteria >>") toggle = button;
  }
  ASSERT_NE(toggle, nullptr);
  QTest::mouseClick(toggle, Qt::LeftButton);
  auto* having = select->findChild<CSelSumCriteriaListCtrl*>();
  ASSERT_NE(having, nullptr);
  DropAtEnd("orders", "price", having);
  DropAtEnd("orders", "id", having);
  ASSERT_EQ(having->RowCount(), 2);
  EXPECT_EQ(having->RowText(0, 0), "");
  EXPECT_EQ(having->RowText(1, 0), "and ");

  std::unique_ptr<TSearchSpecification> saved = SaveAndReadBack();
  ASSERT_NE(saved, nullptr);
  CCriteriaArray records;
  saved->GetHaving(records);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(Conjunctions(records), (std::vector<std::string>{"none", "and "}));
  EXPECT_EQ(records[0].op.View(), "iseq");
  EXPECT_EQ(records[0].column.View(), "MAX(orders.price)");
  EXPECT_EQ(records[0].table.View(), "");
  EXPECT_EQ(records[0].includeEmpty.View(), "false");
  EXPECT_EQ(records[0].quote.View(), "false");
  document_->SetModifiedFlag(false);
  editor->CloseFrame();
}

// Showing the group criteria makes the window taller by their room, and its least height with it;
// hiding them, by the button or by leaving the page, gives both back.
TEST_F(SearchCasesTest, GroupCriteriaTakeTheirRoomInTheLeastHeightToo) {
  CSearchActionWindow* editor = OpenOverShop();
  ASSERT_NE(editor, nullptr);
  CSelectionPage* select = editor->Sheet()->GetSelectionPage();
  DropAtEnd("orders", "price", select->ColumnList());
  ASSERT_TRUE(ChooseInCombo(select->SelectTypeCombo(), "Summaries of Groups"));
  QWidget* frame = editor->parentWidget();
  const QSize opened = frame->size();
  const int least = frame->minimumHeight();
  auto toggle = [&] {
    for (QPushButton* button : select->findChildren<QPushButton*>()) {
      if (button->text().contains("Group Criteria")) QTest::mouseClick(button, Qt::LeftButton);
    }
    QCoreApplication::processEvents();
  };
  struct Case {
    const char* step;
    std::function<void()> act;
    int taller;  // than when opened, height and least height alike
  };
  const Case cases[] = {
      {"shown", toggle, 89},
      {"hidden by the button", toggle, 0},
      {"shown again", toggle, 89},
      {"hidden by leaving the page", [&] { TurnTo(editor, editor->Sheet()->GetResultsPage()); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    c.act();
    EXPECT_EQ(frame->size(), opened + QSize(0, c.taller));
    EXPECT_EQ(frame->minimumHeight(), least + c.taller);
  }
  document_->SetModifiedFlag(false);
  editor->CloseFrame();
}

// Fault: the Joins dialog offered Modify and Delete as it opened, before any join was selected:
// the list had taken the focus and with it a current row that it did not show selected, and
// Delete or the Delete key then deleted that join.
TEST_F(SearchCasesTest, JoinsAreModifiedAndDeletedOnlyOnceOneIsSelected) {
  CSearchActionWindow* editor = OpenOverShop();
  ASSERT_NE(editor, nullptr);
  // A column of each table, joined as the second one is dropped: Define, then OK on the join
  // that the Join Definition dialog offers.
  CSelColumnsListBox* columns = editor->Sheet()->GetSelectionPage()->ColumnList();
  DropAtEnd("orders", "price", columns);
  CScriptedUi::Get().QueueDialog([](QDialog& prompt) {
    EXPECT_TRUE(ClickButton(&prompt, "Define"));
    return prompt.result();
  });
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    auto* definition = dynamic_cast<CJoinWindow*>(&dialog);
    if (definition == nullptr) return int(QDialog::Rejected);
    QTest::mouseClick(definition->OkButton(), Qt::LeftButton);
    return dialog.result();
  });
  DropAtEnd("customers", "name", columns);
  ASSERT_TRUE(CScriptedUi::Get().Done());
  ASSERT_EQ(editor->State().joins.GetCount(), 1u);

  struct Case {
    const char* step;
    bool click_row;  // before the buttons are read
    bool offered;    // Modify and Delete
  } const cases[] = {{"opened", false, false}, {"join clicked", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const size_t asked = CScriptedUi::Get().Messages().size();
    bool ran = false;
    CScriptedUi::Get().QueueDialog([&](QDialog& dialog) {
      auto* window = dynamic_cast<CJoinsWindow*>(&dialog);
      if (window == nullptr) return int(QDialog::Rejected);
      ran = true;
      QListWidget* list = window->List();
      EXPECT_EQ(list->count(), 1);
      if (c.click_row) ClickListItem(list, 0);
      EXPECT_TRUE(FindButton(&dialog, "New")->isEnabled());
      EXPECT_EQ(FindButton(&dialog, "Modify")->isEnabled(), c.offered);
      EXPECT_EQ(FindButton(&dialog, "Delete")->isEnabled(), c.offered);
      if (!c.offered) {
        // The Delete key, with the focus in the list, deletes nothing and asks nothing.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(list->count(), 1);
      }
      return int(QDialog::Rejected);
    });
    ASSERT_TRUE(Run(Command::kAttrJoins));
    EXPECT_TRUE(ran);
    EXPECT_EQ(CScriptedUi::Get().Messages().size(), asked);
  }
  document_->SetModifiedFlag(false);
  editor->CloseFrame();
}

// Fault: a criterion took the table and owner of the column-info record it matched even where the
// record had none, so that "dbo.orders" was stored as "orders", or the table went, after the
// Search was merely opened and closed.
TEST_F(SearchCasesTest, ACriterionKeepsTheTableAndOwnerItsColumnInfoLacks) {
  struct Case {
    const char* name;
    const char* criterion_table;
    const char* info_table;  // of the column-info record for price
    const char* stored;
  } const cases[] = {
      {"record without owner", "dbo.orders", "orders", "dbo.orders"},
      {"record without table", "orders", "", "orders"},
      {"record with the owner", "orders", "dbo.orders", "dbo.orders"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* spec = dynamic_cast<TSearchSpecification*>(item_->Specification());
    TCriteriaRecord criterion;
    criterion.op = "iseq";
    criterion.column = "price";
    criterion.table = c.criterion_table;
    criterion.value = "1";
    criterion.includeEmpty = "false";
    criterion.quote = "false";
    const CCriteriaArray criteria{criterion};
    spec->SetCriteria(&criteria);
    TColumnInfoRecord info;
    info.column = "price";
    info.table = c.info_table;
    info.dataType = "dobl"_cc;
    *spec->GetColumnInfoArray() = {info};
    auto* editor = OpenFromTree<CSearchActionWindow>(document_, item_);
    ASSERT_NE(editor, nullptr);
    CloseEditor(editor);
    std::unique_ptr<TSearchSpecification> saved = SaveAndReadBack();
    ASSERT_NE(saved, nullptr);
    CCriteriaArray records;
    saved->GetCriteria(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(std::string(records[0].table.View()), c.stored);
  }
}

// Fault: a selected column deleted with the Delete key or Edit > Delete left its ORDER BY rows
// behind: only a deletion that reached the list as a message told the page, and neither does.
TEST_F(SearchCasesTest, DeletingASelectedColumnDeletesItsOrderRows) {
  struct Case {
    const char* how;
    std::function<void(QWidget* list)> remove;
  } const cases[] = {
      {"Delete key", [](QWidget* list) { QTest::keyClick(list, Qt::Key_Delete); }},
      {"Edit > Delete", [this](QWidget*) { ASSERT_TRUE(Run(Command::kEditDelete)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    item_ = Add(kActionSearch);
    CSearchActionWindow* editor = OpenOverShop();
    ASSERT_NE(editor, nullptr);
    CSelectionPage* select = editor->Sheet()->GetSelectionPage();
    CSelColumnsListBox* columns = select->ColumnList();
    auto* order = select->findChild<CSelOrderbyListBox*>();
    ASSERT_NE(order, nullptr);
    for (const char* column : {"price", "id"}) DropAtEnd("orders", column, columns);
    for (const char* column : {"price", "id"}) DropAtEnd("orders", column, order);
    ASSERT_EQ(order->count(), 2);
    ClickListItem(columns, 0);
    CScriptedUi::Get().QueueAnswer(Answer::kYes);
    c.remove(columns);
    ASSERT_TRUE(CScriptedUi::Get().Done());
    ASSERT_EQ(columns->count(), 1);
    ASSERT_EQ(order->count(), 1);
    EXPECT_EQ(order->item(0)->text(), "orders.id");
    std::unique_ptr<TSearchSpecification> saved = SaveAndReadBack();
    ASSERT_NE(saved, nullptr);
    COrderInfoArray stored;
    saved->GetOrderBy(stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].column.View(), "1");  // id, now the first selected column
    document_->SetModifiedFlag(false);
    editor->CloseFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Fault: the criteria grid kept its columns' widths whatever the Search opened with, so a long
// column name or value was cut off; "Column" and "Value" now widen to show their widest row whole.
TEST_F(SearchCasesTest, CriteriaColumnsWidenToTheRowsTheSearchOpensWith) {
  const std::string long_name = "a_column_name_far_wider_than_its_column";
  const std::string long_value = "<@ARG a_value_far_wider_than_its_column>";
  struct Case {
    const char* what;
    std::string column, value;
    bool name_wider, value_wider;
  } const cases[] = {
      {"short texts", "id", "1", false, false},
      {"long name", long_name, "1", true, false},
      {"long value", "id", long_value, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    item_ = Add(kActionSearch);
    auto* spec = dynamic_cast<TSearchSpecification*>(item_->Specification());
    TCriteriaRecord criterion;
    criterion.op = "iseq";
    criterion.column = c.column.c_str();
    criterion.table = "orders";
    criterion.value = c.value.c_str();
    criterion.includeEmpty = "false";
    criterion.quote = "true";
    const CCriteriaArray criteria{criterion};
    spec->SetCriteria(&criteria);
    auto* editor = OpenFromTree<CSearchActionWindow>(document_, item_);
    ASSERT_NE(editor, nullptr);
    CCriteriaPage* page = editor->Sheet()->GetCriteriaPage();
    TurnTo(editor, page);
    CSearchCriteriaListCtrl* grid = page->Grid();
    const int defaults[] = {130, 130};  // "Column" and "Value" of a grid without rows
    const bool wider[] = {c.name_wider, c.value_wider};
    const int columns[] = {1, 3};
    for (int i = 0; i < 2; ++i) {
      // The text, the cell's margins around it and 8 pixels to spare.
      int margins =
          2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
      int needed =
          grid->fontMetrics().horizontalAdvance(grid->RowText(0, columns[i])) + margins + 8;
      EXPECT_EQ(grid->columnWidth(columns[i]), wider[i] ? needed : defaults[i]) << columns[i];
    }
    CloseEditor(editor);
  }
}

}  // namespace
}  // namespace velmo::test
