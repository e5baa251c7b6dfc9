#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/text.h"
#include "editor/appfile/pages/action_properties.h"
#include "editor/appfile/pages/project_file_pages.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/smart_edit.h"
#include "editor/datasources/data_source_dialog.h"
#include "editor/shell/property_dlg.h"
#include "model/actions/source_specification.h"
#include "model/find/text_match.h"
#include "model/query_document.h"
#include "model/query_specification.h"
#include "tests/editor/appfile/appfile_fixture.h"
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

class FileWindow : public IFilePagesWindow {
 public:
  void SetModified(bool modified) override { modified_calls += modified ? 1 : 0; }
  void SetFileComments(const std::string& comments) override { file_comments = comments; }
  int modified_calls = 0;
  std::string file_comments = "(none)";
};

// The whole editor with one new application file, current in the application, and the bar shown.
class PropertyPagesTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    document = std::make_unique<CWinQueryDocument>();
    document->SetTitle(QStringLiteral("Untitled1"));
    ASSERT_TRUE(document->OnNewDocument());
    App().SetCurrentQueryDocument(document.get());
    properties = std::make_unique<CAppFileProperties>(document.get(), &window);
    Frame().ShowPropertiesBar(true);
  }
  void TearDown() override {
    properties.reset();
    App().SetCurrentQueryDocument(nullptr);
    document.reset();
    EditorTest::TearDown();
  }
  CPropertyDlgSheet* Sheet() { return Frame().PropertiesBar()->Sheet(); }
  CActionTreeModel& Tree() { return document->Tree(); }
  // An action as the user would find it: selected, current and shown in the bar.
  void Select(CActionItem* item) {
    document->SetModifiedFlag(false);
    Tree().SetSelection({item});
    document->SetCurrentAction(item);
    properties->SyncProperties({item});
  }

  std::unique_ptr<CWinQueryDocument> document;
  FileWindow window;
  std::unique_ptr<CAppFileProperties> properties;
};

TEST_F(PropertyPagesTest, EachSelectionShowsItsPagesUnderItsTitle) {
  CActionItem* search = Add(Tree(), kActionSearch);
  CActionItem* assign = Add(Tree(), kActionAssign);
  document->SetModifiedFlag(false);
  struct Case {
    std::vector<CActionItem*> selection;
    std::vector<QString> tabs;
    QString title;
  };
  const Case cases[] = {
      {{search}, {"General", "Data Source", "Deployment Logon"}, "Action Properties"},
      {{assign}, {"General"}, "Action Properties"},
      {{Tree().Root()}, {"General", "Comments", "Advanced"}, "Application File Properties"},
      {{search, assign}, {QString()}, "Application File Properties"},
  };
  for (const Case& c : cases) {
    properties->SyncProperties(c.selection);
    std::vector<QString> tabs;
    for (int i = 0; i < Sheet()->count(); ++i) tabs.push_back(Sheet()->tabText(i));
    EXPECT_EQ(tabs, c.tabs);
    EXPECT_EQ(Frame().PropertiesBar()->Title(), c.title);
  }
  // Looking is no edit.
  EXPECT_FALSE(document->IsModified());
  EXPECT_EQ(window.modified_calls, 0);
  EXPECT_EQ(Sheet()->widget(0), Sheet()->Placeholder());

  // Hidden, the bar follows no selection; View > Properties shows it with the action's pages.
  Frame().ShowPropertiesBar(false);
  properties->SyncProperties({search});
  EXPECT_EQ(Sheet()->widget(0), Sheet()->Placeholder());
  properties->ToggleProperties({search});
  EXPECT_TRUE(Frame().IsPropertiesBarVisible());
  EXPECT_EQ(Sheet()->widget(0), properties->Actions().General());
  properties->Release();
  EXPECT_EQ(Sheet()->widget(0), Sheet()->Placeholder());
}

TEST_F(PropertyPagesTest, CommentsAreStoredAtEachKeystrokeAndUntouchedBytesStay) {
  CActionItem* group = Add(Tree(), kActionGroup);
  CActionItem* search = Add(Tree(), kActionSearch, group);
  // Windows-1252 with a stored line end: shown, not edited, it must come back as it was.
  const std::string stored = "caf\xE9\rsecond";
  search->Specification()->SetComment(ToText(stored));
  Select(search);
  CPropertyActionPage* page = properties->Actions().General();
  EXPECT_EQ(page->CommentsEdit()->Text(), QString::fromUtf8("café\r\nsecond"));
  EXPECT_FALSE(document->IsModified());

  Click(page->PushBox());
  EXPECT_TRUE(search->Specification()->GetPush());
  EXPECT_TRUE(search->Flags() & kFlagPush);
  EXPECT_TRUE(document->IsModified());
  EXPECT_EQ(Comment(*search), stored);

  document->SetModifiedFlag(false);
  group->changed = false;
  page->CommentsEdit()->moveCursor(QTextCursor::End);
  QTest::keyClick(page->CommentsEdit(), Qt::Key_Exclam, Qt::NoModifier);
  EXPECT_EQ(Comment(*search), "caf\xE9\rsecond!");
  EXPECT_TRUE(document->IsModified());
  EXPECT_TRUE(group->changed);
  QTest::keyClick(page->CommentsEdit(), Qt::Key_Return);
  QTest::keyClicks(page->CommentsEdit(), QStringLiteral("x"));
  EXPECT_EQ(Comment(*search), "caf\xE9\rsecond!\rx");

  auto reopened = std::make_unique<CWinQueryDocument>();
  ASSERT_TRUE(document->OnSaveDocument(QDir::temp().filePath(QStringLiteral("pages.vaf"))));
  ASSERT_TRUE(reopened->OnOpenDocument(QDir::temp().filePath(QStringLiteral("pages.vaf"))));
  QFile::remove(QDir::temp().filePath(QStringLiteral("pages.vaf")));
  CActionItem* loaded = reopened->Tree().FindItem(search->Name());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Comment(*loaded), "caf\xE9\rsecond!\rx");
  EXPECT_TRUE(loaded->Specification()->GetPush());
}

TEST_F(PropertyPagesTest, FindSelectsAMatchByItsBytePositionAndReplaceStoresIt) {
  CActionItem* search = Add(Tree(), kActionSearch);
  search->Specification()->SetComment(ToText("\xC3\xA9t\xC3\xA9\rabc"));
  Select(search);
  properties->Actions().DataSource()->MakeActive();
  CActionMatch match;
  match.SetMatch(6, 3);
  match.SetTextField(2, 0);
  CPropertyActionPage* page = properties->Actions().General();
  page->SelectFoundText(&match);
  EXPECT_EQ(Sheet()->currentWidget(), page);
  EXPECT_EQ(page->CommentsEdit()->textCursor().selectedText(), "abc");
  page->ReplaceCommentText(QStringLiteral("xyz"));
  EXPECT_EQ(Comment(*search), "\xC3\xA9t\xC3\xA9\rxyz");
  EXPECT_TRUE(document->IsModified());
}

TEST_F(PropertyPagesTest, TheCommentsLimitCountsBytesAndNeverCutsALoadedText) {
  CActionItem* search = Add(Tree(), kActionSearch);
  const std::string long_text(1030, 'a');
  search->Specification()->SetComment(ToText(long_text));
  Select(search);
  CSmartTextEdit* edit = properties->Actions().General()->CommentsEdit();
  EXPECT_EQ(edit->Text().size(), 1030);
  edit->moveCursor(QTextCursor::End);
  QTest::keyClicks(edit, QStringLiteral("b"));
  EXPECT_EQ(Comment(*search), long_text);
  EXPECT_FALSE(document->IsModified());
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(Comment(*search), std::string(1029, 'a'));
}

TEST_F(PropertyPagesTest, DeploymentLogonWritesTheActionsServerCredentials) {
  CActionItem* search = Add(Tree(), kActionSearch);
  Bind(*search, kOdbcSource, "Sales", "SalesDSN");
  Select(search);
  CPropertyActionPage3* page = properties->Actions().Deployment();
  properties->Actions().Deployment()->MakeActive();
  ASSERT_TRUE(page->isVisible());
  EXPECT_TRUE(page->SameBox()->isChecked());
  EXPECT_FALSE(page->UserEdit()->isEnabled());
  EXPECT_FALSE(document->IsModified());

  Click(page->SameBox());
  EXPECT_TRUE(page->UserEdit()->isEnabled());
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
  CActionItem* search = Add(Tree(), kActionSearch);
  ASSERT_EQ(Source(*search).GetHostType(false), kDefaultHost);
  Select(search);
  CPropertyActionPage3* page = properties->Actions().Deployment();
  page->MakeActive();
  EXPECT_FALSE(page->SameBox()->isEnabled());
  // Even a click that reaches the box changes nothing in the action or the file.
  page->SameBox()->setEnabled(true);
  Click(page->SameBox());
  EXPECT_EQ(Source(*search).GetHostType(false), kDefaultHost);
  EXPECT_FALSE(document->IsModified());
}

TEST_F(PropertyPagesTest, TheDataSourcePageShowsTheBindingAndChangeRunsTheChooser) {
  CActionItem* search = Add(Tree(), kActionSearch);
  Bind(*search, kOracleSource, "Orders", "orders.example");
  Select(search);
  CPropertyActionPage2* page = properties->Actions().DataSource();
  page->MakeActive();
  EXPECT_EQ(page->NameText()->text(), "Orders");
  EXPECT_EQ(page->TypeText()->text(), "Oracle");
  EXPECT_TRUE(page->HostText()->isVisible());
  EXPECT_EQ(page->UserText()->text(), "dev");
  // The editor installs the Data Source Selection dialog; without a chooser Change... is greyed.
  EXPECT_TRUE(page->ChangeButton()->isEnabled());
  CPropertyActionPage2::SetDataSourceChooser(nullptr);
  properties->Actions().Show(search);
  EXPECT_FALSE(page->ChangeButton()->isEnabled());

  int runs = 0;
  CPropertyActionPage2::SetDataSourceChooser([&](CActionItem* item) {
    ++runs;
    Bind(*item, kOdbcSource, "Sales", "SalesDSN");
    return true;
  });
  properties->Actions().Show(search);
  ASSERT_TRUE(page->ChangeButton()->isEnabled());
  QTest::mouseClick(page->ChangeButton(), Qt::LeftButton);
  CPropertyActionPage2::SetDataSourceChooser(nullptr);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(page->NameText()->text(), "Sales");
  EXPECT_EQ(page->TypeText()->text(), "ODBC");
  EXPECT_FALSE(page->HostText()->isVisible());
}

TEST_F(PropertyPagesTest, ChangeRunsTheDataSourceSelectionDialogOnTheAction) {
  CActionItem* search = Add(Tree(), kActionSearch);
  Bind(*search, kOracleSource, "Orders", "orders.example");
  Select(search);
  CPropertyActionPage2* page = properties->Actions().DataSource();
  page->MakeActive();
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

  // The file's default data source, which this dialog allows for an action.
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    dynamic_cast<CDataSourceDlg&>(dialog).ChooseDefault();
    return dialog.result();
  });
  QTest::mouseClick(page->ChangeButton(), Qt::LeftButton);
  EXPECT_EQ(Source(*search).GetHostType(false), kDefaultHost);
  EXPECT_TRUE(document->IsModified());
}

TEST_F(PropertyPagesTest, FilePagesStoreEditsAndLeaveAnUnchangedFileAlone) {
  TQueryDocument* model = document->GetQueryDocument();
  model->SetAuthor(ToText("Ren\xE9"));
  model->SetComments(ToText("one\rtwo"));
  properties->SyncProperties({Tree().Root()});
  CPropertyFilePage1* general = properties->FileGeneral();
  EXPECT_EQ(general->AuthorEdit()->text(), QString::fromUtf8("René"));
  EXPECT_EQ(window.modified_calls, 0);

  QTest::keyClicks(general->TitleEdit(), QStringLiteral("Shop"));
  CText text;
  model->GetTitle(text);
  EXPECT_EQ(Bytes(text), "Shop");
  model->GetAuthor(text);
  EXPECT_EQ(Bytes(text), "Ren\xE9");
  EXPECT_EQ(window.modified_calls, 4);
  Click(general->DebugBox());
  EXPECT_TRUE(model->IsDebugMode());

  // The limit stops typing at 80 bytes.
  QTest::keyClicks(general->VersionEdit(), QString(90, QLatin1Char('9')));
  model->GetVersion(text);
  EXPECT_EQ(Bytes(text), std::string(80, '9'));

  CPropertyFilePage2* comments = properties->FileComments();
  comments->MakeActive();
  comments->CommentsEdit()->moveCursor(QTextCursor::End);
  QTest::keyClicks(comments->CommentsEdit(), QStringLiteral("!"));
  model->GetComments(text);
  EXPECT_EQ(Bytes(text), "one\rtwo!");
  EXPECT_EQ(window.file_comments, "one\rtwo!");
}

// The project tree shows the pages of a file that may have no window: edits go into its document,
// and mark the window modified only when one is open.
TEST_F(PropertyPagesTest, ProjectFilePagesEditTheDocumentAndMarkOnlyAnOpenWindow) {
  InstallFilePropertyPages();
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
  pages->Bind(document->GetQueryDocument(), document.get(), QStringLiteral("open.vaf"), QString());
  EXPECT_FALSE(document->IsModified());
  QTest::keyClicks(general->AuthorEdit(), QStringLiteral("A"));
  EXPECT_TRUE(document->IsModified());
  closed.GetTitle(text);
  EXPECT_EQ(Bytes(text), "Old!");
  SetFilePropertyPagesFactory(nullptr);
}

TEST_F(PropertyPagesTest, TheSignatureTakesThreeLettersDigitsOrBlanks) {
  properties->SyncProperties({Tree().Root()});
  CPropertyFilePage3* page = properties->FileAdvanced();
  page->MakeActive();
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
