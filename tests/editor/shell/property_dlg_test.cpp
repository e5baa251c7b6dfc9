#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include "editor/common/property_page.h"
#include "editor/framework/messages.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/property_dlg.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace test_pages {

// Pages named as the pages whose kind sizes the bar.
class Page : public QWidget, public IPropertyPage {
 public:
  explicit Page(const QString& title) {
    setWindowTitle(title);
    edit = new QLineEdit(this);
    (new QVBoxLayout(this))->addWidget(edit);
  }
  void ReloadControls() override { ++reloads; }
  QLineEdit* edit;
  int reloads = 0;
};
class CAssignGeneralPropertyPage : public Page {
  using Page::Page;
};
class CPropertyTablePage : public Page {
  using Page::Page;
};
class CSnippetProperties : public Page {
  using Page::Page;
};

}  // namespace test_pages

namespace {

using test_pages::Page;

class PropertiesBarTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetUserState();
    frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->LoadFrame());
    SetMessageMainWindow(frame.get());
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    frame->ToggleProperties();
    ASSERT_TRUE(frame->IsPropertiesBarVisible());
  }
  void TearDown() override {
    frame->RemovePropertyPages();
    frame.reset();
  }
  CPropertyDlgSheet* Sheet() { return frame->PropertiesBar()->Sheet(); }

  std::unique_ptr<CMainFrame> frame;
  Page general{QStringLiteral("General")};
  Page source{QStringLiteral("Data Source")};
};

TEST_F(PropertiesBarTest, TheSamePageAgainOnlyReloadsAndTheFocusStays) {
  auto* edit = new QLineEdit(frame->centralWidget());
  edit->show();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  edit->setFocus();
  ASSERT_TRUE(edit->hasFocus());

  frame->ShowPropertiesPage(&general, QStringLiteral("Action Properties"));
  EXPECT_EQ(frame->PropertiesBar()->windowTitle(), QStringLiteral("Action Properties"));
  frame->ShowPropertiesPage(&general, QStringLiteral("Action Properties"));
  EXPECT_EQ(general.reloads, 1);
  EXPECT_EQ(Sheet()->count(), 1);
  frame->ShowPropertiesPages({&general, &source}, QStringLiteral("Action Properties"));
  EXPECT_EQ(Sheet()->count(), 2);
  EXPECT_TRUE(edit->hasFocus());
  delete edit;
}

TEST_F(PropertiesBarTest, TheSamePagesInAnotherOrderKeepTheSheet) {
  frame->ShowPropertiesPages({&general, &source}, QStringLiteral("Action Properties"));
  ASSERT_EQ(Sheet()->count(), 2);
  EXPECT_EQ(Sheet()->tabText(0), QStringLiteral("General"));
  frame->ShowPropertiesPages({&source, &general}, QStringLiteral("Action Properties"));
  EXPECT_EQ(Sheet()->widget(0), &general);
  EXPECT_EQ(general.reloads, 1);
  EXPECT_EQ(source.reloads, 1);

  // Other pages replace them, and they are handed back to their owner.
  frame->ShowPropertiesPage(&source, QStringLiteral("Data Source Properties"));
  EXPECT_EQ(Sheet()->count(), 1);
  EXPECT_EQ(general.parentWidget(), nullptr);
  EXPECT_EQ(frame->PropertiesBar()->windowTitle(), QStringLiteral("Data Source Properties"));
}

TEST_F(PropertiesBarTest, NoPageOrAnEmptyListShowsThePlaceholder) {
  frame->ShowPropertiesPage(&general, QStringLiteral("x"));
  frame->ShowPropertiesPage(nullptr, QStringLiteral("x"));
  EXPECT_EQ(Sheet()->currentWidget(), Sheet()->Placeholder());
  frame->ShowPropertiesPages({&general}, QStringLiteral("x"));
  frame->ShowPropertiesPages({}, QStringLiteral("x"));
  EXPECT_EQ(Sheet()->count(), 1);
  EXPECT_EQ(Sheet()->currentWidget(), Sheet()->Placeholder());
  EXPECT_FALSE(Sheet()->tabBar()->isVisible());
}

TEST_F(PropertiesBarTest, PagesShowOnlyWhileTheBarIsVisible) {
  frame->ToggleProperties();
  ASSERT_FALSE(frame->IsPropertiesBarVisible());
  frame->ShowPropertiesPage(&general, QStringLiteral("x"));
  EXPECT_EQ(Sheet()->currentWidget(), Sheet()->Placeholder());
  frame->TogglePropertiesPage(&general, QStringLiteral("y"));
  EXPECT_TRUE(frame->IsPropertiesBarVisible());
  EXPECT_EQ(Sheet()->currentWidget(), &general);
}

TEST_F(PropertiesBarTest, EscapeInsideTheBarHidesIt) {
  frame->ShowPropertiesPage(&general, QStringLiteral("x"));
  general.edit->setFocus();
  QTest::keyClick(general.edit, Qt::Key_Escape);
  EXPECT_FALSE(frame->IsPropertiesBarVisible());
}

TEST_F(PropertiesBarTest, CtrlTabSwitchesPagesOnlyFromTheTabs) {
  frame->ShowPropertiesPages({&general, &source}, QStringLiteral("x"));
  Sheet()->tabBar()->setFocus();
  QTest::keyClick(Sheet()->tabBar(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Sheet()->currentWidget(), &source);

  // Inside a page, Ctrl keys are the frame's: the page stays.
  source.edit->setFocus();
  QTest::keyClick(source.edit, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Sheet()->currentWidget(), &source);
  QTest::keyClick(source.edit, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(Sheet()->currentWidget(), &source);
}

TEST_F(PropertiesBarTest, TheBarNeverDocks) {
  CPropertyDlg* bar = frame->PropertiesBar();
  ASSERT_TRUE(bar->isFloating());
  // A double click on the title (drawn by the window manager, or by the bar itself) and the
  // title bar's float button would each put a floatable bar into the frame.
  QPoint title(bar->width() / 3, 6);
  QMouseEvent outside(QEvent::NonClientAreaMouseButtonDblClick, QPointF(title.x(), -6),
                      QPointF(bar->mapToGlobal(QPoint(title.x(), -6))), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &outside);
  QApplication::processEvents();
  EXPECT_TRUE(bar->isFloating());
  test::DoubleClick(bar, title);
  QApplication::processEvents();
  EXPECT_TRUE(bar->isFloating());
  auto* float_button =
      bar->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton"));
  ASSERT_NE(float_button, nullptr);
  QTest::mouseClick(float_button, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(bar->isFloating());
  EXPECT_TRUE(bar->isWindow());
}

TEST_F(PropertiesBarTest, TheBarTakesTheSizeOfItsPageKind) {
  test_pages::CAssignGeneralPropertyPage assign(QStringLiteral("General"));
  test_pages::CPropertyTablePage table(QStringLiteral("Table"));
  test_pages::CSnippetProperties snippet(QStringLiteral("Snippet"));
  struct Case {
    QWidget* page;
    QSize size;
  };
  const Case cases[] = {
      {&assign, {481, 183}},  {&table, {365, 107}},  {&snippet, {449, 122}},
      {&general, {365, 155}}, {nullptr, {365, 155}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CPropertyDlg::PageSize(c.page), c.size);
    frame->ShowPropertiesPage(c.page, QStringLiteral("x"));
    EXPECT_EQ(frame->PropertiesBar()->DefaultSize(), c.size);
    // Pages that need more room than their kind's size get it, never less.
    EXPECT_GE(frame->PropertiesBar()->width(), c.size.width());
    EXPECT_GE(frame->PropertiesBar()->height(), c.size.height());
  }
  frame->RemovePropertyPages();
}

TEST(PropertyPageSizeTest, LargeFontsEnlargeTheBar) {
  QFont saved = QApplication::font();
  QFont large = saved;
  large.setPixelSize(24);
  QApplication::setFont(large);
  test_pages::CAssignGeneralPropertyPage assign(QStringLiteral("General"));
  EXPECT_EQ(CPropertyDlg::PageSize(nullptr), QSize(481, 193));
  EXPECT_EQ(CPropertyDlg::PageSize(&assign), QSize(651, 228));
  QApplication::setFont(saved);
}

}  // namespace
}  // namespace velmo
