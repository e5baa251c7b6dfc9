#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>
#include <cstring>

#include "editor/actions/assign_editor.h"
#include "editor/appfile/action_kind.h"
#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/pages/action_pages.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/property_page.h"
#include "editor/controls/smart_edit.h"
#include "editor/datasources/pages/data_source_pages.h"
#include "editor/framework/doc_template.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/property_dlg.h"
#include "editor/shell/snippet_dialogs.h"
#include "editor/shell/snippet_view.h"
#include "editor/shell/workspace_wnd.h"
#include "model/actions/assign_action.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

CText Bytes(const char* text) {
  CText bytes;
  bytes.AssignBytes(text, static_cast<uint32_t>(std::strlen(text)));
  return bytes;
}

// The editor as main() starts it, with a new file of two Assigns and a Search made by File > New.
// The first Assign is chosen in the actions window and View > Properties shows the bar.
class PropertiesBarTest : public test::PartsEditorTest {
 protected:
  void SetUp() override {
    PartsEditorTest::SetUp();
    ASSERT_TRUE(Run(Command::kFileNew));
    document = qobject_cast<CWinQueryDocument*>(
        App().Template(TemplateId::kApplicationFile)->Documents().front());
    ASSERT_NE(document, nullptr);
    actions = dynamic_cast<CActionsWindow*>(document->FirstView());
    ASSERT_NE(actions, nullptr);
    CActionTreeModel& tree = document->Tree();
    first = tree.InsertNew(kActionAssign, "First", tree.Root(), 0);
    first->Specification()->SetComment(Bytes("one"));
    second = tree.InsertNew(kActionAssign, "Second", tree.Root(), 1);
    second->Specification()->SetComment(Bytes("two"));
    search = tree.InsertNew(kActionSearch, "Find", tree.Root(), 2);
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    ClickRow(first);
    ASSERT_TRUE(Run(Command::kViewProperties));
    ASSERT_TRUE(Frame().IsPropertiesBarVisible());
  }
  void TearDown() override {
    for (CDocument* file : App().Template(TemplateId::kApplicationFile)->Documents()) {
      file->SetModifiedFlag(false);
    }
    PartsEditorTest::TearDown();
  }

  CPropertyDlg* Bar() { return Frame().PropertiesBar(); }
  CPropertyDlgSheet* Sheet() { return Bar()->Sheet(); }
  CActionTreeCtrl* Rows() { return actions->Tree(); }
  // Clicks the action's row (with Ctrl: adds it to the selection), back in the main window.
  void ClickRow(const CActionItem* item, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    if (QApplication::activeWindow() != &Frame()) {
      Frame().activateWindow();
      ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &Frame(); }));
    }
    QTest::mouseClick(Rows()->viewport(), Qt::LeftButton, keys,
                      Rows()->visualItemRect(Rows()->RowOf(item)).center());
  }
  // Clicks a control of the floating bar, which the window manager makes the active window.
  void ClickInBar(QWidget* widget) {
    Bar()->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == Bar(); }));
    QTest::mouseClick(widget, Qt::LeftButton);
  }
  CPropertyActionPage* General() {
    return Sheet()->count() > 0 ? dynamic_cast<CPropertyActionPage*>(Sheet()->widget(0)) : nullptr;
  }
  QStringList Tabs() {
    QStringList tabs;
    for (int i = 0; i < Sheet()->count(); ++i) tabs << Sheet()->tabText(i);
    return tabs;
  }
  // Shows the Snippets tab of the workspace bar with a click on it, and clicks the item there.
  void ClickSnippet(QTreeWidgetItem* item) {
    ShowWorkspaceTab(CWorkspaceWnd::Tree::kSnippets);
    test::ClickTreeItem(Frame().SnippetView(), item);
  }
  CSnippetItem* LineBreakSnippet() {
    QTreeWidgetItem* at = Frame().SnippetView()->StandardSnippetsFolder();
    for (const char* label : {"HTML", "Presentation", "Line Break"}) {
      QTreeWidgetItem* found = nullptr;
      for (int i = 0; at != nullptr && i < at->childCount(); ++i) {
        if (at->child(i)->text(0) == QLatin1String(label)) found = at->child(i);
      }
      at = found;
    }
    return static_cast<CSnippetItem*>(at);
  }

  CWinQueryDocument* document = nullptr;
  CActionsWindow* actions = nullptr;
  CActionItem* first = nullptr;
  CActionItem* second = nullptr;
  CActionItem* search = nullptr;
};

TEST_F(PropertiesBarTest, TheSamePageAgainOnlyReloadsAndTheFocusStays) {
  ASSERT_EQ(Tabs(), QStringList{"General"});
  QWidget* page = Sheet()->widget(0);
  ASSERT_NE(General(), nullptr);
  EXPECT_EQ(General()->CommentsEdit()->Text(), QStringLiteral("one"));
  EXPECT_EQ(Bar()->windowTitle(), QStringLiteral("Action Properties"));
  EXPECT_EQ(QApplication::focusWidget(), Rows());

  // Another Assign shows the same page: it reloads, and the keys stay in the actions window.
  ClickRow(second);
  EXPECT_EQ(Sheet()->count(), 1);
  EXPECT_EQ(Sheet()->widget(0), page);
  EXPECT_EQ(General()->CommentsEdit()->Text(), QStringLiteral("two"));
  EXPECT_EQ(QApplication::focusWidget(), Rows());
  ClickRow(search);
  EXPECT_EQ(Tabs(), (QStringList{"General", "Data Source", "Deployment Logon"}));
  EXPECT_EQ(Sheet()->widget(0), page);
  EXPECT_EQ(QApplication::focusWidget(), Rows());

  // Typed into the page, each key is stored and the file's windows follow: the page stays, and
  // the keys go on into it.
  CSmartTextEdit* comments = General()->CommentsEdit();
  ClickInBar(comments->viewport());
  test::TypeText(comments, QStringLiteral("abc"));
  EXPECT_EQ(comments->Text(), QStringLiteral("abc"));
  EXPECT_TRUE(comments->hasFocus());
  CText stored;
  search->Specification()->GetComment(stored);
  EXPECT_STREQ(stored.GetString(), "abc");
}

TEST_F(PropertiesBarTest, OtherPagesReplaceThemAndAreHandedBackToTheirOwner) {
  ClickRow(search);
  ASSERT_EQ(Sheet()->count(), 3);
  std::vector<QWidget*> action_pages = Sheet()->Pages();
  CSnippetItem* snippet = LineBreakSnippet();
  ASSERT_NE(snippet, nullptr);
  ClickSnippet(snippet);
  ASSERT_EQ(Sheet()->count(), 1);
  EXPECT_NE(dynamic_cast<CSnippetProperties*>(Sheet()->widget(0)), nullptr);
  EXPECT_EQ(Bar()->windowTitle(), QStringLiteral("Snippet Properties"));
  for (QWidget* page : action_pages) EXPECT_EQ(page->parentWidget(), nullptr);
  // Back to the action: its pages come again.
  ClickRow(search);
  EXPECT_EQ(Sheet()->Pages(), action_pages);
  EXPECT_EQ(Bar()->windowTitle(), QStringLiteral("Action Properties"));
}

TEST_F(PropertiesBarTest, TwoChosenActionsShowThePlaceholder) {
  ClickRow(second, Qt::ControlModifier);
  EXPECT_EQ(Sheet()->count(), 1);
  EXPECT_EQ(Sheet()->currentWidget(), Sheet()->Placeholder());
  EXPECT_FALSE(Sheet()->tabBar()->isVisible());
  // One again: its page, and the tabs come back with more than one page.
  ClickRow(search);
  EXPECT_EQ(Sheet()->count(), 3);
  EXPECT_TRUE(Sheet()->tabBar()->isVisible());
}

TEST_F(PropertiesBarTest, PagesShowOnlyWhileTheBarIsVisible) {
  QWidget* shown = Sheet()->widget(0);
  ASSERT_TRUE(Run(Command::kViewProperties));
  ASSERT_FALSE(Frame().IsPropertiesBarVisible());
  ClickRow(search);
  EXPECT_EQ(Sheet()->count(), 1);
  EXPECT_EQ(Sheet()->widget(0), shown);
  ClickSnippet(LineBreakSnippet());
  EXPECT_EQ(Sheet()->widget(0), shown);
  // Back to the Search (a click on another row first: a second click on a chosen row renames).
  ClickRow(second);
  ClickRow(search);
  ASSERT_TRUE(Run(Command::kViewProperties));
  EXPECT_TRUE(Frame().IsPropertiesBarVisible());
  EXPECT_EQ(Tabs(), (QStringList{"General", "Data Source", "Deployment Logon"}));
}

TEST_F(PropertiesBarTest, EscapeInsideTheBarHidesIt) {
  CSmartTextEdit* comments = General()->CommentsEdit();
  ClickInBar(comments->viewport());
  ASSERT_TRUE(comments->hasFocus());
  QTest::keyClick(comments, Qt::Key_Escape);
  EXPECT_FALSE(Frame().IsPropertiesBarVisible());
}

TEST_F(PropertiesBarTest, CtrlTabSwitchesPagesOnlyFromTheTabs) {
  ClickRow(search);
  ASSERT_EQ(Sheet()->count(), 3);
  // Inside a page, Ctrl keys are the frame's: the page stays.
  CSmartTextEdit* comments = General()->CommentsEdit();
  ClickInBar(comments->viewport());
  ASSERT_TRUE(comments->hasFocus());
  QTest::keyClick(comments, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Sheet()->currentIndex(), 0);
  QTest::keyClick(comments, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(Sheet()->currentIndex(), 0);

  // From the tabs, reached with Shift+Tab from the first control of a page, they turn the pages.
  ASSERT_TRUE(test::ClickTab(Sheet(), QStringLiteral("Data Source")));
  auto* source = dynamic_cast<CPropertyActionPage2*>(Sheet()->currentWidget());
  ASSERT_NE(source, nullptr);
  test::CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_TRUE(test::ClickButton(&dialog, "Cancel"));
    return int{QDialog::Rejected};
  });
  ClickInBar(source->ChangeButton());
  // The dialog gone, the window manager gives the bar back its focus.
  Bar()->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == Bar(); }));
  ASSERT_TRUE(source->ChangeButton()->hasFocus());
  QTest::keyClick(source->ChangeButton(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(Sheet()->tabBar()->hasFocus());
  QTest::keyClick(Sheet()->tabBar(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Sheet()->tabText(Sheet()->currentIndex()), QStringLiteral("Deployment Logon"));
}

TEST_F(PropertiesBarTest, TheBarNeverDocks) {
  CPropertyDlg* bar = Bar();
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
  auto check = [this](QSize size) {
    EXPECT_EQ(Bar()->DefaultSize(), size);
    // Pages that need more room than their kind's size get it, never less.
    EXPECT_GE(Bar()->width(), size.width());
    EXPECT_GE(Bar()->height(), size.height());
  };
  // An action's pages, and the placeholder, take the default size.
  ClickRow(search);
  check({365, 155});
  ClickRow(first, Qt::ControlModifier);
  ASSERT_EQ(Sheet()->currentWidget(), Sheet()->Placeholder());
  check({365, 155});
  // A snippet and a folder of snippets.
  ClickSnippet(LineBreakSnippet());
  ASSERT_NE(dynamic_cast<CSnippetProperties*>(Sheet()->currentWidget()), nullptr);
  check({449, 122});
  ClickSnippet(Frame().SnippetView()->MySnippetsFolder());
  ASSERT_NE(dynamic_cast<CSnippetFolderProperties*>(Sheet()->currentWidget()), nullptr);
  check({447, 100});

  // An assignment chosen in the Assign editor, opened with Enter on its row.
  auto* assign = dynamic_cast<TAssignSpecification*>(first->Specification());
  assign->GetAssignItems()->resize(1);
  (*assign->GetAssignItems())[0].name.Assign(std::string_view("total"));
  ClickRow(first);
  QTest::keyClick(Rows(), Qt::Key_Return);
  auto* editor = dynamic_cast<CAssignActionWindow*>(first->EditorWindow());
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
  CAssignGridListCtrl* grid = editor->Grid();
  ASSERT_EQ(grid->RowCount(), 1);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(0, 1)).center());
  ASSERT_NE(dynamic_cast<CAssignGeneralPropertyPage*>(Sheet()->currentWidget()), nullptr);
  check({481, 183});
}

// The sheet on its own, as a control: pages that count their reloads, one with the focus.
class CountingPage : public QWidget, public IPropertyPage {
 public:
  explicit CountingPage(const QString& title) : edit(new QLineEdit(this)) { setWindowTitle(title); }
  void ReloadControls() override { ++reloads; }
  QLineEdit* edit;
  int reloads = 0;
};

TEST(PropertyDlgSheetTest, TheSamePagesInAnyOrderOnlyReloadAndKeepTheFocus) {
  QWidget window;
  auto* sheet = new CPropertyDlgSheet(&window);
  CountingPage general(QStringLiteral("General")), source(QStringLiteral("Data Source"));
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
  sheet->SetPages({&general, &source});
  QTest::mouseClick(general.edit, Qt::LeftButton);
  ASSERT_TRUE(general.edit->hasFocus());
  sheet->SetPages({&source, &general});
  EXPECT_EQ(sheet->widget(0), &general);
  EXPECT_EQ(general.reloads, 1);
  EXPECT_EQ(source.reloads, 1);
  EXPECT_TRUE(general.edit->hasFocus());
  sheet->SetSinglePage(&source);
  sheet->SetSinglePage(&source);
  EXPECT_EQ(source.reloads, 2);
  EXPECT_EQ(general.parentWidget(), nullptr);
  sheet->RemoveAllPages();
  EXPECT_EQ(source.parentWidget(), nullptr);
}

// The size of a kind of page, by the page's class.
TEST(PropertyPageSizeTest, EachKindOfPageHasItsSizeAndLargeFontsEnlargeIt) {
  CAssignGeneralPropertyPage assign;
  CPropertyTablePage table;
  CSnippetProperties snippet;
  CPropertyActionPage general;
  struct Case {
    QWidget* page;
    QSize size;
  };
  const Case cases[] = {
      {&assign, {481, 183}},  {&table, {365, 107}},  {&snippet, {449, 122}},
      {&general, {365, 155}}, {nullptr, {365, 155}},
  };
  for (const Case& c : cases) EXPECT_EQ(CPropertyDlg::PageSize(c.page), c.size);

  QFont saved = QApplication::font();
  QFont large = saved;
  large.setPixelSize(24);
  QApplication::setFont(large);
  EXPECT_EQ(CPropertyDlg::PageSize(nullptr), QSize(481, 193));
  EXPECT_EQ(CPropertyDlg::PageSize(&assign), QSize(651, 228));
  QApplication::setFont(saved);
}

}  // namespace
}  // namespace velmo
