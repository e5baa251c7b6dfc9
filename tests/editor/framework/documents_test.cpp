/*
 * Drives documents, views and frames through a real main window, by commands, key presses and
 * window activation. The fixture resets the user state, registers one template and shows the
 * frame; for each document opened, that template builds a TextDocument, a CMDIChildWnd and a
 * TextView. Text typed into a view's edit is copied to its document when the view closes.
 * Questions are answered from the CScriptedUi queue, so an answer must be queued before the action
 * that asks for it, and TearDown fails the test if any is left over.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "editor/framework/application.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/doc_template.h"
#include "editor/framework/document.h"
#include "editor/framework/view.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

// A document of one text that a view edits; saving records the path it went to.
class TextDocument : public CDocument {
 public:
  QString text;
  QStringList saved_to;
  bool OnOpenDocument(const QString& path) override {
    text = path;
    return CDocument::OnOpenDocument(path);
  }
  bool OnSaveDocument(const QString& path) override {
    saved_to << path;
    return CDocument::OnSaveDocument(path);
  }
};

class TextView : public CView {
 public:
  TextView() {
    auto* layout = new QVBoxLayout(this);
    edit = new QLineEdit(this);
    layout->addWidget(edit);
  }
  // The unchecked cast holds because the template pairs TextView with TextDocument only.
  void OnInitialUpdate() override { edit->setText(static_cast<TextDocument*>(Document())->text); }
  // The edit is still alive here, so its text reaches the document.
  void OnCloseView() override {
    // A view without a document skips the copy but still records its text below.
    if (auto* document = static_cast<TextDocument*>(Document())) document->text = edit->text();
    closed_texts.push_back(edit->text());
  }
  QLineEdit* edit;
  // Static, so that a test can read the texts after the views are gone. All views share it, which
  // is why SetUp clears it.
  static inline std::vector<QString> closed_texts;
};

class DocumentsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the profile settings are loaded; otherwise a recent file list stored
    // by an earlier test would turn up in this one.
    test::ResetUserState();
    TextView::closed_texts.clear();
    app.SetRegistryKey(QStringLiteral("Nordwick\\Test"));
    app.SetProfileName(QStringLiteral("Profile"));
    app.LoadStdProfileSettings(4);
    app.SetMainWindow(&frame);
    // Line feeds separate the fields of the string. The first is empty; the second, "Untitled", is
    // the base that new documents are numbered from.
    app.AddDocTemplate(std::make_unique<CDocTemplate>(
        102, QStringLiteral("\nUntitled\nText\nText Files (*.txt)\n.txt\nText\nText"),
        CDocTemplate::Factories{[] { return std::make_unique<TextDocument>(); },
                                [] { return new CMDIChildWnd; }, [] { return new TextView; }}));
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  }
  void TearDown() override { EXPECT_TRUE(test::CScriptedUi::Get().Done()); }

  CDocTemplate& Template() { return *app.DocTemplates().front(); }
  TextView* ActiveView() { return static_cast<TextView*>(frame.GetActiveView()); }

  // Members are destroyed in reverse order, so the frame and its windows go while the application
  // and its templates still exist.
  CWinApp app;
  CMDIFrameWnd frame;
};

TEST_F(DocumentsTest, NewDocumentsAreNumberedAndShownInTheirOwnFrames) {
  frame.CommandTable().Run(Command::kFileNew);
  frame.CommandTable().Run(Command::kFileNew);
  std::vector<CDocument*> documents = Template().Documents();
  // Stops the test here on a wrong count, since the lines below index into the vector.
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0]->Title(), QStringLiteral("Untitled1"));
  EXPECT_EQ(documents[1]->Title(), QStringLiteral("Untitled2"));
  EXPECT_EQ(frame.ChildFrames().size(), 2u);
  EXPECT_EQ(frame.MDIGetActive()->windowTitle(), QStringLiteral("Untitled2"));
}

TEST_F(DocumentsTest, ClosingAModifiedDocumentAsksAndCancelKeepsItOpen) {
  // An empty path makes a new untitled document instead of opening a file.
  CDocument* document = Template().OpenDocumentFile({});
  QTest::keyClicks(ActiveView()->edit, "typed");
  // Typing into the edit does not reach the document, so the flag is set by hand. Without it
  // closing would ask nothing and the queued answers would be left over.
  document->SetModifiedFlag();

  test::CScriptedUi::Get().QueueAnswer(Answer::kCancel);
  EXPECT_FALSE(frame.MDIGetActive()->close());
  EXPECT_EQ(Template().Documents().size(), 1u);

  test::CScriptedUi::Get().QueueAnswer(Answer::kNo);
  EXPECT_TRUE(frame.MDIGetActive()->close());
  // Lets the work that closing left to the event loop finish before the documents are counted.
  QApplication::processEvents();
  EXPECT_TRUE(Template().Documents().empty());
  // One entry, not two: the cancelled close must not have run OnCloseView.
  EXPECT_EQ(TextView::closed_texts, std::vector<QString>{QStringLiteral("typed")});
}

// Ctrl+W is File > Close, also with the focus inside a document window, whose own window menu
// has a Close of its own.
TEST_F(DocumentsTest, CtrlWClosesTheActiveWindow) {
  Template().OpenDocumentFile({});
  Template().OpenDocumentFile({});
  // The shortcut depends on keyboard focus, which needs an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  ActiveView()->edit->setFocus();
  QApplication::processEvents();
  frame.CommandTable().UpdateAll();
  QTest::keyClick(ActiveView()->edit, Qt::Key_W, Qt::ControlModifier);
  QApplication::processEvents();
  // Of two documents exactly one may go: 2 left would mean that the key closed nothing, 0 that it
  // was acted on twice.
  EXPECT_EQ(Template().Documents().size(), 1u);
}

TEST_F(DocumentsTest, SaveWithoutAPathAsksForOneAndTheFileJoinsTheRecentList) {
  CDocument* document = Template().OpenDocumentFile({});
  document->SetModifiedFlag();
  QString path = QString::fromStdString((test::TestSettingsRoot() / "profile" / "a.txt").string());
  // Queued first, because the save command asks for the path while it runs.
  test::CScriptedUi::Get().QueueSaveFile(path);
  frame.CommandTable().Run(Command::kFileSave);
  EXPECT_FALSE(document->IsModified());
  // Comparing the whole list also shows that the document was saved just once.
  EXPECT_EQ(static_cast<TextDocument*>(document)->saved_to, QStringList{path});
  EXPECT_EQ(document->Title(), QStringLiteral("a.txt"));
  EXPECT_EQ(app.RecentFiles(), QStringList{path});
}

TEST_F(DocumentsTest, RecentFilesKeepFourNewestFirstAndSurviveARestart) {
  // After the first five names the list is 5, 4, 3, 2, as 1 has dropped off the end. Adding 3
  // again moves it to the front instead of listing it twice, which gives 3, 5, 4, 2.
  for (const char* name :
       {"/t/1.vaf", "/t/2.vaf", "/t/3.vaf", "/t/4.vaf", "/t/5.vaf", "/t/3.vaf"}) {
    app.AddToRecentFileList(QString::fromLatin1(name));
  }
  QStringList expected{"/t/3.vaf", "/t/5.vaf", "/t/4.vaf", "/t/2.vaf"};
  EXPECT_EQ(app.RecentFiles(), expected);
  // Loads the list anew from the stored settings, as a restart would. No save is called for before
  // this, so adding a name must have stored it already.
  app.LoadStdProfileSettings(4);
  EXPECT_EQ(app.RecentFiles(), expected);

  // Brings the menu actions in line with the list; the first recent file's action is then visible,
  // with a digit as its mnemonic.
  frame.CommandTable().UpdateAll();
  QAction* first = frame.CommandTable().Action(Command::kFileRecentFirst);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->text(), QStringLiteral("&1 /t/3.vaf"));
}

TEST_F(DocumentsTest, WindowMenuListsTheOpenWindowsAndActivatesTheChosenOne) {
  QMenu menu;
  // An entry of the menu's own, which has to survive each time the window list is filled in.
  menu.addAction(QStringLiteral("&Cascade"));
  frame.SetWindowMenu(&menu);
  Template().OpenDocumentFile({});
  Template().OpenDocumentFile({});
  // The menu fills itself each time it opens; a key then closes it or chooses an entry.
  auto open = [&menu](Qt::Key key) {
    menu.popup(QPoint(10, 10));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, key);
  };
  open(Qt::Key_Escape);
  QList<QAction*> items = menu.actions();
  ASSERT_EQ(items.size(), 4);  // Cascade, a separator, two windows
  // The mnemonic "&1" is what lets the key 1 choose this window further down.
  EXPECT_EQ(items[2]->text(), QStringLiteral("&1 Untitled1"));
  EXPECT_FALSE(items[2]->isChecked());
  // The window opened last is the active one, so it alone is checked.
  EXPECT_TRUE(items[3]->isChecked());
  open(Qt::Key_1);
  EXPECT_EQ(frame.MDIGetActive()->windowTitle(), QStringLiteral("Untitled1"));
  open(Qt::Key_Escape);
  // The menu has now opened three times. Window entries left from an earlier opening would push
  // the count above 4.
  EXPECT_EQ(menu.actions().size(), 4);
}

// A window opened from another (a builder's HTML window) gives the activation back to it when it
// closes, whichever window was made first.
TEST_F(DocumentsTest, ClosingAWindowActivatesTheOneActiveBeforeIt) {
  // Windows 1, 2 and 3 are opened, then 1 and 2 are activated again before 4 opens. The one active
  // before 4 is therefore 2, while 3 was the last one made before it, so going by creation order
  // would pick the wrong window.
  Template().OpenDocumentFile({});
  Template().OpenDocumentFile({});
  CMDIChildWnd* second = frame.MDIGetActive();
  Template().OpenDocumentFile({});
  frame.MdiArea()->setActiveSubWindow(frame.ChildFrames().front());
  frame.MdiArea()->setActiveSubWindow(second);
  Template().OpenDocumentFile({});
  ASSERT_EQ(frame.MDIGetActive()->windowTitle(), QStringLiteral("Untitled4"));
  EXPECT_TRUE(frame.MDIGetActive()->close());
  QApplication::processEvents();
  EXPECT_EQ(frame.MDIGetActive(), second);
}

TEST_F(DocumentsTest, SwitchingFramesTellsTheOldOneFirstThenTheNewOne) {
  Template().OpenDocumentFile({});
  CMDIChildWnd* first = frame.MDIGetActive();
  Template().OpenDocumentFile({});
  CMDIChildWnd* second = frame.MDIGetActive();
  // Made only after both windows are open, so that the signals of their opening are not counted.
  QSignalSpy changes(&frame, &CMDIFrameWnd::childActivationChanged);
  frame.MdiArea()->setActiveSubWindow(first);
  // One switch gives two signals, each with a frame and whether it is now active: first the old
  // frame with false, then the new one with true.
  ASSERT_EQ(changes.count(), 2);
  EXPECT_EQ(changes[0][0].value<CMDIChildWnd*>(), second);
  EXPECT_FALSE(changes[0][1].toBool());
  EXPECT_EQ(changes[1][0].value<CMDIChildWnd*>(), first);
  EXPECT_TRUE(changes[1][1].toBool());
  frame.MdiArea()->setActiveSubWindow(first);
  EXPECT_EQ(changes.count(), 2);  // the same window again is no change
}

// A frame that notes when its destruction has begun, before any of Qt's parts go.
class DyingFrame : public CMDIChildWnd {
 public:
  explicit DyingFrame(bool& dying) : dying_(dying) {}
  // A derived destructor's body runs before those of its bases, so the flag is already set when
  // CMDIChildWnd starts to come apart.
  ~DyingFrame() override { dying_ = true; }

 private:
  // Written by the destructor, so the variable it refers to must outlive the frame.
  bool& dying_;
};

TEST_F(DocumentsTest, ActiveFrameThatIsDeletedIsNeverToldItStoppedBeingActive) {
  Template().OpenDocumentFile({});
  bool dying = false;
  auto* doomed = new DyingFrame(dying);
  frame.MdiArea()->addSubWindow(doomed);
  doomed->show();
  frame.MdiArea()->setActiveSubWindow(doomed);
  ASSERT_EQ(frame.MDIGetActive(), doomed);
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  int told_while_dying = 0;
  QObject::connect(&frame, &CMDIFrameWnd::childActivationChanged, [&](CMDIChildWnd* child, bool) {
    // Counts only signals about this frame sent once its destructor has begun. One sent by hide()
    // does not count, as the flag is still false then.
    told_while_dying += dying && child == doomed;
  });
  doomed->hide();
  delete doomed;
  EXPECT_EQ(told_while_dying, 0);
  // Compares the address only; the deleted frame is not touched.
  EXPECT_NE(frame.MDIGetActive(), doomed);
}

TEST_F(DocumentsTest, CtrlWInsideAFrameClosesItsDocument) {
  Template().OpenDocumentFile({});
  Template().OpenDocumentFile({});
  QApplication::setActiveWindow(&frame);
  ActiveView()->edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), ActiveView()->edit);
  QTest::keyClick(ActiveView()->edit, Qt::Key_W, Qt::ControlModifier);
  // Carries out pending deleteLater() deletions for all objects (the null receiver), so that a
  // closed window is gone before the count.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Template().Documents().size(), 1u);
}

TEST_F(DocumentsTest, FrameKeepsItsMinimumTrackingSize) {
  Template().OpenDocumentFile({});
  CMDIChildWnd* child = frame.MDIGetActive();
  // The size is a lower bound: 100 x 100 is raised to 420 x 325, while 900 x 700 is taken as it
  // is.
  child->SetMinTrackSize(420, 325);
  child->resize(100, 100);
  EXPECT_EQ(child->size(), QSize(420, 325));
  child->resize(900, 700);
  EXPECT_EQ(child->size(), QSize(900, 700));
}

}  // namespace
}  // namespace velmo
