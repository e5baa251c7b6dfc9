/*
 * Shows a property sheet with two pages and checks which page is current, when pages are laid out,
 * and that the sheet passes a data source name and a refresh on to its pages.
 */
#include "editor/controls/property_sheet.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include "tests/editor/controls/control_fixture.h"

namespace velmo::test {
namespace {

// A page that counts the calls it gets from the sheet and remembers the name it was given.
class Page : public QWidget, public ISizablePage {
 public:
  Page() { (new QVBoxLayout(this))->addWidget(edit = new QLineEdit(this)); }
  void LayoutControls() override { ++layouts; }
  void RefreshControls() override { ++refreshes; }
  void SetDataSourceName(const QString& name) override { source = name; }
  QLineEdit* edit;
  int layouts = 0;
  int refreshes = 0;
  QString source;
};

using SheetTest = ControlTest;

TEST_F(SheetTest, CtrlTabChangesThePageOnlyFromTheTabs) {
  QWidget view;
  // The last argument is the index of the page to start on: with 1, Record List is current once
  // both pages are added.
  auto* sheet = new TPubPropertySheet("Builder", &view, 1);
  (new QVBoxLayout(&view))->addWidget(sheet);
  auto* first = new Page;
  auto* second = new Page;
  sheet->AddPage(first, "Search");
  sheet->AddPage(second, "Record List");
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QApplication::setActiveWindow(&view);
  EXPECT_EQ(sheet->currentIndex(), 1);
  second->edit->setFocus();
  // Ctrl+Tab inside a page's edit must leave the sheet alone.
  QTest::keyClick(second->edit, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(sheet->currentIndex(), 1);
  sheet->tabBar()->setFocus();
  // From the tabs the same keys go on from the last page to the first.
  QTest::keyClick(sheet->tabBar(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(sheet->currentIndex(), 0);
  EXPECT_GT(first->layouts, 0);

  sheet->SetDataSourceName("Shop");
  sheet->RefreshPages();
  EXPECT_EQ(first->source, "Shop");
  EXPECT_EQ(second->source, "Shop");
  EXPECT_EQ(second->refreshes, 1);
}

}  // namespace
}  // namespace velmo::test
