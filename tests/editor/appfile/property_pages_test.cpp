#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "core/text.h"
#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/actions_palette.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/pages/action_pages.h"
#include "editor/appfile/pages/file_pages.h"
#include "editor/appfile/pages/project_file_pages.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/owner_drawn_list_boxes.h"
#include "editor/controls/smart_edit.h"
#include "editor/datasources/data_source_dialog.h"
#include "editor/framework/doc_template.h"
#include "editor/framework/view.h"
#include "editor/shell/editor_parts.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/property_dlg.h"
#include "model/actions/source_specification.h"
#include "model/find/text_match.h"
#include "model/query_document.h"
#include "model/query_specification.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

std::string Bytes(const CText& text) { return std::string(text.GetString(), text.GetCharCount()); }

CText ToText(const std::string& bytes) {
  CText text;
  text.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return text;
}

std::string Comment(const CActionItem& item) {
  CText text;
  item.Specification()->GetComment(text);
  return Bytes(text);
}

TSourceSpecification& Source(CActionItem& item) {
  return *dynamic_cast<TSourceSpecification*>(item.Specification());
}

void Bind(CActionItem& item, FourCC type, const std::string& name, const std::string& host) {
  CDSPref pref;
  pref.SetTypeCode(type);
  pref.SetText(DSText::kName, name);
  pref.SetText(DSText::kHost, host);
  pref.SetText(DSText::kUser, "dev");
  pref.SetText(DSText::kPassword, "devpw");
  ApplyDSPrefToSpecification(pref, Source(item));
}

std::string ServerUser(CActionItem& item) {
  CText text;
  Source(item).GetUser(text);
  return Bytes(text);
}

// Clicks a check box on its box, as the user does.
void Click(QAbstractButton* box) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The editor as main() starts it, with a new file made by File > New in its actions window, and
// the Properties bar shown. Actions are made with the palette's tools and chosen with the mouse.
class PropertyPagesTest : public PartsEditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(Run(Command::kFileNew));
    window_ = dynamic_cast<CActionsWindow*>(Frame().GetActiveView());
    ASSERT_NE(window_, nullptr);
    document = window_->QueryDocument();
    Frame().ShowPropertiesBar(true);
    // Commands and keys go to the main window, where the user works, not to the bar.
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  }
  void TearDown() override {
    for (CDocument* file : App().Template(TemplateId::kApplicationFile)->Documents()) {
      file->SetModifiedFlag(false);
    }
    EditorTest::TearDown();
  }
  CPropertyDlgSheet* Sheet() { return Frame().PropertiesBar()->Sheet(); }
  CActionTreeModel& Tree() { return document->Tree(); }
  CActionTreeCtrl* TreeCtrl() { return window_->Tree(); }
  QPoint Middle(const CActionItem* item) {
    return TreeCtrl()->visualItemRect(TreeCtrl()->RowOf(item)).center();
  }
  // Clicks the palette's tool, then the row of the container to put the action in, or the space
  // below the last row; Ctrl keeps the action's editor closed.
  CActionItem* Add(int kind, const CActionItem* container = nullptr) {
    auto* palette = dynamic_cast<CActionsPalette*>(Frame().FindToolbar(ToolbarKind::kActions));
    QTest::mouseClick(
        palette->ToolButton(static_cast<Command>(static_cast<int>(Command::kActionSelect) + kind)),
        Qt::LeftButton);
    QPoint at;
    if (container != nullptr) {
      at = Middle(container);
    } else {
      const CActionItem* last = Tree().Root();
      while (!last->Children().empty()) last = last->Children().back();
      at = QPoint(40, TreeCtrl()->visualItemRect(TreeCtrl()->RowOf(last)).bottom() + 30);
    }
    QTest::mouseMove(TreeCtrl()->viewport(), at);
    QTest::mouseClick(TreeCtrl()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    return Tree().SelectedItem();
  }
  // Clicks the item's row (with Ctrl: adds it to the selection), as the user chooses an action.
  void ClickRow(const CActionItem* item, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseClick(TreeCtrl()->viewport(), Qt::LeftButton, keys, Middle(item));
  }
  // An action as the user finds it: another row chosen first, then its own, the file unchanged.
  void Select(const CActionItem* item) {
    ClickRow(item == Tree().Root() ? Tree().Root()->Children().front() : Tree().Root());
    ClickRow(item);
    document->SetModifiedFlag(false);
  }
  // Clicks the tab of the bar's page.
  void ShowTab(QWidget* page) {
    int index = Sheet()->indexOf(page);
    ASSERT_GE(index, 0);
    QTest::mouseClick(Sheet()->tabBar(), Qt::LeftButton, {},
                      Sheet()->tabBar()->tabRect(index).center());
    ASSERT_EQ(Sheet()->currentWidget(), page);
  }
  template <typename Page>
  Page* Shown() {
    for (int i = 0; i < Sheet()->count(); ++i) {
      if (auto* page = dynamic_cast<Page*>(Sheet()->widget(i))) return page;
    }
    ADD_FAILURE() << "no such page in the bar";
    return nullptr;
  }
  // The file's comments as its root row shows them.
  QString RootComments() {
    return TreeCtrl()->RowOf(Tree().Root())->text(CActionTreeCtrl::kColumnComments);
  }

  CActionsWindow* window_ = nullptr;
  CWinQueryDocument* document = nullptr;
};

TEST_F(PropertyPagesTest, EachSelectionShowsItsPagesUnderItsTitle) {
  CActionItem* search = Add(kActionSearch);
  CActionItem* assign = Add(kActionAssign);
  document->SetModifiedFlag(false);
  struct Case {
    std::vector<const CActionItem*> selection;  // clicked, the later ones with Ctrl
    std::vector<QString> tabs;
    QString title;
  };
  const Case cases[] = {
      {{search}, {"General", "Data Source", "Deployment Logon"}, "Action Properties"},
      {{assign}, {"General"}, "Action Properties"},
      {{Tree().Root()}, {"General", "Comments", "Advanced"}, "Application File Properties"},
      // The placeholder keeps the caption of the pages before it.
      {{search, assign}, {QString()}, "Action Properties"},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.selection.size(); ++i) {
      ClickRow(c.selection[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
    std::vector<QString> tabs;
    for (int i = 0; i < Sheet()->count(); ++i) tabs.push_back(Sheet()->tabText(i));
    EXPECT_EQ(tabs, c.tabs);
    EXPECT_EQ(Frame().PropertiesBar()->Title(), c.title);
  }
  // Looking is no edit.
  EXPECT_FALSE(document->IsModified());
  EXPECT_EQ(Sheet()->widget(0), Sheet()->Placeholder());

  // Hidden, the bar follows no selection; View > Properties shows it with the action's pages.
  ClickRow(assign);
  QWidget* shown = Sheet()->widget(0);
  ASSERT_TRUE(Run(Command::kViewProperties));
  EXPECT_FALSE(Frame().IsPropertiesBarVisible());
  ClickRow(search);
  EXPECT_EQ(Sheet()->widget(0), shown);
  ASSERT_TRUE(Run(Command::kViewProperties));
  EXPECT_TRUE(Frame().IsPropertiesBarVisible());
  EXPECT_EQ(Sheet()->tabText(1), QStringLiteral("Data Source"));
  // The window's pages leave the bar with it.
  window_->ParentFrame()->close();
  EXPECT_EQ(Sheet()->widget(0), Sheet()->Placeholder());
}

TEST_F(PropertyPagesTest, CommentsAreStoredAtEachKeystrokeAndUntouchedBytesStay) {
  CActionItem* group = Add(kActionGroup);
  CActionItem* search = Add(kActionSearch, group);
  ASSERT_EQ(search->Parent(), group);
  // Windows-1252 with a stored line end: shown, not edited, it must come back as it was.
  const std::string stored = "caf\xE9\rsecond";
  search->Specification()->SetComment(ToText(stored));
  Select(search);
  CPropertyActionPage* page = Shown<CPropertyActionPage>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->CommentsEdit()->Text(), QString::fromUtf8("café\r\nsecond"));
  EXPECT_FALSE(document->IsModified());

  Click(page->PushBox());
  EXPECT_TRUE(search->Specification()->GetPush());
  EXPECT_TRUE(search->Flags() & kFlagPush);
  EXPECT_TRUE(document->IsModified());
  EXPECT_EQ(Comment(*search), stored);

  document->SetModifiedFlag(false);
  group->changed = false;
  page->CommentsEdit()->setFocus();
  page->CommentsEdit()->moveCursor(QTextCursor::End);
  QTest::keyClick(page->CommentsEdit(), Qt::Key_Exclam, Qt::NoModifier);
  EXPECT_EQ(Comment(*search), "caf\xE9\rsecond!");
  EXPECT_TRUE(document->IsModified());
  EXPECT_TRUE(group->changed);
  QTest::keyClick(page->CommentsEdit(), Qt::Key_Return);
  QTest::keyClicks(page->CommentsEdit(), QStringLiteral("x"));
  EXPECT_EQ(Comment(*search), "caf\xE9\rsecond!\rx");

  // Saved as the user saves, and read back from the file.
  QString path = QDir::temp().filePath(QStringLiteral("pages.vaf"));
  CScriptedUi::Get().QueueSaveFile(path);
  ASSERT_TRUE(Run(Command::kFileSaveAs));
  CWinQueryDocument reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(path));
  QFile::remove(path);
  CActionItem* loaded = reopened.Tree().FindItem(search->Name());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Comment(*loaded), "caf\xE9\rsecond!\rx");
  EXPECT_TRUE(loaded->Specification()->GetPush());
}

// Edit > Replace in the actions window finds a comment's text by its byte position (after two
// letters of two bytes each) and selects it on the General page, where Replace stores it.
TEST_F(PropertyPagesTest, FindSelectsAMatchInTheCommentsAndReplaceStoresIt) {
  CActionItem* search = Add(kActionSearch);
  search->Specification()->SetComment(ToText("\xC3\xA9t\xC3\xA9\rabc"));
  Select(search);
  ShowTab(Shown<CPropertyActionPage2>());
  CPropertyActionPage* page = Shown<CPropertyActionPage>();
  ASSERT_NE(page, nullptr);
  CScriptedUi::Get().QueueDialog([&](QDialog& dialog) {
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "findText", QStringLiteral("abc")));
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "replaceText", QStringLiteral("xyz")));
    EXPECT_TRUE(ClickNamedButton(&dialog, "findNext"));
    EXPECT_EQ(Sheet()->currentWidget(), page);
    EXPECT_EQ(page->CommentsEdit()->textCursor().selectedText(), "abc");
    EXPECT_TRUE(ClickNamedButton(&dialog, "replace"));
    return static_cast<int>(QDialog::Rejected);
  });
  TreeCtrl()->setFocus();
  ASSERT_TRUE(Run(Command::kEditReplace));
  EXPECT_TRUE(CScriptedUi::Get().Done());
  EXPECT_EQ(Comment(*search), "\xC3\xA9t\xC3\xA9\rxyz");
  EXPECT_TRUE(document->IsModified());
}

TEST_F(PropertyPagesTest, TheCommentsLimitCountsBytesAndNeverCutsALoadedText) {
  CActionItem* search = Add(kActionSearch);
  const std::string long_text(1030, 'a');
  search->Specification()->SetComment(ToText(long_text));
  Select(search);
  CSmartTextEdit* edit = Shown<CPropertyActionPage>()->CommentsEdit();
  EXPECT_EQ(edit->Text().size(), 1030);
  edit->setFocus();
  edit->moveCursor(QTextCursor::End);
  QTest::keyClicks(edit, QStringLiteral("b"));
  EXPECT_EQ(Comment(*search), long_text);
  EXPECT_FALSE(document->IsModified());
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(Comment(*search), std::string(1029, 'a'));
}

TEST_F(PropertyPagesTest, DeploymentLogonWritesTheActionsServerCredentials) {
  CActionItem* search = Add(kActionSearch);
  Bind(*search, kOdbcSource, "Sales", "SalesDSN");
  Select(search);
  CPropertyActionPage3* page = Shown<CPropertyActionPage3>();
  ShowTab(page);
  EXPECT_TRUE(page->SameBox()->isChecked());
  EXPECT_FALSE(page->UserEdit()->isEnabled());
  EXPECT_FALSE(document->IsModified());

  Click(page->SameBox());
  EXPECT_TRUE(page->UserEdit()->isEnabled());
  page->UserEdit()->setFocus();
  page->UserEdit()->selectAll();
  QTest::keyClicks(page->UserEdit(), QStringLiteral("web"));
  EXPECT_EQ(ServerUser(*search), "web");
  CText dev;
  Source(*search).GetDevelopmentUser(dev);
  EXPECT_EQ(Bytes(dev), "dev");
  EXPECT_TRUE(document->IsModified());

  Click(page->SameBox());
  EXPECT_EQ(ServerUser(*search), "dev");
  EXPECT_FALSE(page->UserEdit()->isEnabled());
  EXPECT_EQ(Source(*search).GetHostType(false), kOdbcSource);
}

TEST_F(PropertyPagesTest, AnActionOnTheFilesDefaultDataSourceHasNothingToWrite) {
  CActionItem* search = Add(kActionSearch);
  ASSERT_EQ(Source(*search).GetHostType(false), kDefaultHost);
  Select(search);
  CPropertyActionPage3* page = Shown<CPropertyActionPage3>();
  ShowTab(page);
  EXPECT_FALSE(page->SameBox()->isEnabled());
  EXPECT_FALSE(page->UserEdit()->isEnabled());
  Click(page->SameBox());
  EXPECT_EQ(Source(*search).GetHostType(false), kDefaultHost);
  EXPECT_FALSE(document->IsModified());
}

TEST_F(PropertyPagesTest, TheDataSourcePageShowsTheBinding) {
  CActionItem* search = Add(kActionSearch);
  Bind(*search, kOracleSource, "Orders", "orders.example");
  Select(search);
  CPropertyActionPage2* page = Shown<CPropertyActionPage2>();
  ShowTab(page);
  EXPECT_EQ(page->NameText()->text(), "Orders");
  EXPECT_EQ(page->TypeText()->text(), "Oracle");
  EXPECT_TRUE(page->HostText()->isVisible());
  EXPECT_EQ(page->HostText()->text(), "orders.example");
  EXPECT_EQ(page->UserText()->text(), "dev");
  // The editor installs the Data Source Selection dialog behind Change...
  EXPECT_TRUE(page->ChangeButton()->isEnabled());
  EXPECT_FALSE(document->IsModified());
}

TEST_F(PropertyPagesTest, ChangeRunsTheDataSourceSelectionDialogOnTheAction) {
  CActionItem* search = Add(kActionSearch);
  Bind(*search, kOracleSource, "Orders", "orders.example");
  Select(search);
  CPropertyActionPage2* page = Shown<CPropertyActionPage2>();
  ShowTab(page);
  ASSERT_TRUE(page->ChangeButton()->isEnabled());

  // Cancelled: the action and the file stay as they were.
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Data Source Selection");
    EXPECT_TRUE(ClickButton(&dialog, "Cancel"));
    return QDialog::Rejected;
  });
  QTest::mouseClick(page->ChangeButton(), Qt::LeftButton);
  EXPECT_EQ(Source(*search).GetHostType(false), kOracleSource);
  EXPECT_FALSE(document->IsModified());

  // No control of the dialog offers the file's default data source: OK tests the chosen entry
  // and Cancel keeps the action's own.
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    QStringList buttons;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
      if (button->isVisible()) buttons << button->text().remove(QLatin1Char('&'));
    }
    EXPECT_EQ(buttons, (QStringList{"OK", "Cancel"}));
    auto& choose = dynamic_cast<CDataSourceDlg&>(dialog);
    EXPECT_FALSE(choose.OkButton()->isEnabled());
    EXPECT_TRUE(ClickButton(&dialog, "Cancel"));
    return QDialog::Rejected;
  });
  QTest::mouseClick(page->ChangeButton(), Qt::LeftButton);
  EXPECT_EQ(Source(*search).GetHostType(false), kOracleSource);
  EXPECT_FALSE(document->IsModified());
  EXPECT_EQ(page->TypeText()->text(), "Oracle");
}

TEST_F(PropertyPagesTest, FilePagesStoreEditsAndLeaveAnUnchangedFileAlone) {
  Add(kActionResults);
  TQueryDocument* model = document->GetQueryDocument();
  model->SetAuthor(ToText("Ren\xE9"));
  model->SetComments(ToText("one\rtwo"));
  Select(Tree().Root());
  CPropertyFilePage1* general = Shown<CPropertyFilePage1>();
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(general->AuthorEdit()->text(), QString::fromUtf8("René"));
  EXPECT_FALSE(document->IsModified());

  general->TitleEdit()->setFocus();
  QTest::keyClicks(general->TitleEdit(), QStringLiteral("Shop"));
  CText text;
  model->GetTitle(text);
  EXPECT_EQ(Bytes(text), "Shop");
  model->GetAuthor(text);
  EXPECT_EQ(Bytes(text), "Ren\xE9");
  EXPECT_TRUE(document->IsModified());
  Click(general->DebugBox());
  EXPECT_TRUE(model->IsDebugMode());

  // The limit stops typing at 80 bytes.
  general->VersionEdit()->setFocus();
  QTest::keyClicks(general->VersionEdit(), QString(90, QLatin1Char('9')));
  model->GetVersion(text);
  EXPECT_EQ(Bytes(text), std::string(80, '9'));

  CPropertyFilePage2* comments = Shown<CPropertyFilePage2>();
  ShowTab(comments);
  comments->CommentsEdit()->setFocus();
  comments->CommentsEdit()->moveCursor(QTextCursor::End);
  QTest::keyClicks(comments->CommentsEdit(), QStringLiteral("!"));
  model->GetComments(text);
  EXPECT_EQ(Bytes(text), "one\rtwo!");
  EXPECT_EQ(RootComments(), QStringLiteral("one"));
}

// The pages that the project tree shows for a file that may have no window (made as the project
// tree makes them, from the editor's parts): edits go into its document, and mark the window
// modified only when one is open.
TEST_F(PropertyPagesTest, ProjectFilePagesEditTheDocumentAndMarkOnlyAnOpenWindow) {
  std::unique_ptr<IFilePropertyPages> pages = MakeFilePropertyPages();
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->Pages().size(), 3u);
  auto* general = dynamic_cast<CPropertyFilePage1*>(pages->Pages()[0]);
  ASSERT_NE(general, nullptr);

  TQueryDocument closed;
  closed.SetTitle(ToText("Old"));
  pages->Bind(&closed, nullptr, QStringLiteral("shop.vaf"), QString());
  EXPECT_EQ(pages->Document(), &closed);
  EXPECT_EQ(general->TitleEdit()->text(), QStringLiteral("Old"));
  QTest::keyClick(general->TitleEdit(), Qt::Key_End);
  QTest::keyClicks(general->TitleEdit(), QStringLiteral("!"));
  CText text;
  closed.GetTitle(text);
  EXPECT_EQ(Bytes(text), "Old!");

  document->SetModifiedFlag(false);
  pages->Bind(document->GetQueryDocument(), document, QStringLiteral("open.vaf"), QString());
  EXPECT_FALSE(document->IsModified());
  QTest::keyClicks(general->AuthorEdit(), QStringLiteral("A"));
  EXPECT_TRUE(document->IsModified());
  closed.GetTitle(text);
  EXPECT_EQ(Bytes(text), "Old!");
}

TEST_F(PropertyPagesTest, TheSignatureTakesThreeLettersDigitsOrBlanks) {
  Add(kActionResults);
  Select(Tree().Root());
  CPropertyFilePage3* page = Shown<CPropertyFilePage3>();
  ShowTab(page);
  page->SignatureEdit()->setFocus();
  QTest::keyClicks(page->SignatureEdit(), QStringLiteral("A1"));
  QTest::keyClicks(page->SignatureEdit(), QStringLiteral("#"));
  EXPECT_EQ(page->SignatureEdit()->text(), "A1");
  QTest::keyClicks(page->SignatureEdit(), QStringLiteral(" Z"));
  EXPECT_EQ(page->SignatureEdit()->text(), "A1 ");
  CText text;
  document->GetQueryDocument()->GetASTSignature(text);
  EXPECT_EQ(Bytes(text), "A1 ");
}

}  // namespace
}  // namespace velmo::test
