// Application files, their actions windows and the editors of their actions, driven as a user
// drives them; what is stored is read back from the files the editor wrote.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "core/text.h"
#include "editor/actions/text_editors.h"
#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/html_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/pictures.h"
#include "editor/shell/find_dialog.h"
#include "editor/shell/project_view.h"
#include "model/actions/script_action.h"
#include "model/actions/source_specification.h"
#include "tests/editor/appfile/appfile_fixture.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

std::string Bytes(const CData& data) {
  std::string bytes(data.GetData() != nullptr ? data.GetData() : "", data.GetLength());
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes;
}

class AppFileCasesTest : public PartsEditorTest {
 protected:
  void SetUp() override {
    PartsEditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    for (CWinQueryDocument* file : App().OpenApplicationFiles()) file->SetModifiedFlag(false);
    PartsEditorTest::TearDown();
  }

  QString FilePath(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  // File > New; the new file's window.
  CActionsWindow* NewFile() {
    EXPECT_TRUE(Run(Command::kFileNew));
    return dynamic_cast<CActionsWindow*>(Frame().GetActiveView());
  }
  // Clicks the file's root row, which brings its window to the front.
  void ClickRoot(CActionsWindow* window) {
    QTreeWidget* tree = window->Tree();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(tree->topLevelItem(0)).center());
    QApplication::processEvents();
  }
  // File > Save of a new file, under the name given, answering the offer to add it to the open
  // project with Yes.
  void SaveIntoProject(CActionsWindow* window, const QString& path) {
    ClickRoot(window);
    CScriptedUi::Get().QueueSaveFile(path);
    CScriptedUi::Get().QueueAnswer(Answer::kYes);
    EXPECT_TRUE(Run(Command::kFileSave));
  }

  QTemporaryDir dir_;
};

// Fault: an action editor found its file only when that file was the current one. A search over
// the project opens the editor of a match in another open file while the file it started from
// stays current: that editor marked nothing modified, so its typing was closed without a question.
TEST_F(AppFileCasesTest, AnEditorOpenedOnAnotherFilesActionMarksThatFileModified) {
  CScriptedUi::Get().QueueSaveFile(FilePath("p.vep"));
  ASSERT_TRUE(Run(Command::kFileNewProject));

  CActionsWindow* other = NewFile();
  ASSERT_NE(other, nullptr);
  CWinQueryDocument* other_file = other->QueryDocument();
  CActionItem* script = Add(other_file->Tree(), kActionScript);
  CText code;
  code.AssignBytes("a = needle;\r", 12);
  static_cast<TScriptSpecification*>(script->Specification())->SetScript(&code);
  other->UpdateRow(script);
  const QString other_path = FilePath("other.vaf");
  SaveIntoProject(other, other_path);
  CActionsWindow* first = NewFile();
  ASSERT_NE(first, nullptr);
  SaveIntoProject(first, FilePath("first.vaf"));
  ASSERT_EQ(Frame().ProjectView()->Items().size(), 2u);
  ASSERT_FALSE(other_file->IsModified());

  // Edit > Find from the first file, over all the project's files.
  ClickRoot(first);
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "findText", QStringLiteral("needle")));
    ClickIndicator(dialog.findChild<QAbstractButton*>("allFiles"));
    EXPECT_TRUE(ClickNamedButton(&dialog, "findNext"));
    EXPECT_TRUE(ClickButton(&dialog, "Cancel"));
    return int(QDialog::Rejected);
  });
  ASSERT_TRUE(Run(Command::kEditFind));
  auto* editor = dynamic_cast<CScriptActionWindow*>(script->EditorWindow());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(App().GetCurrentQueryDocument(), first->QueryDocument());

  CSmartTextEdit* edit = editor->ScriptEdit();
  QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
  QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
  TypeText(edit, QStringLiteral("b = 2;"));
  EXPECT_TRUE(other_file->IsModified());

  // Closing that file asks whether to save it; Yes writes the typing.
  ClickRoot(other);
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  ASSERT_TRUE(Run(Command::kFileClose));
  ASSERT_TRUE(CScriptedUi::Get().Done());
  CWinQueryDocument reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(other_path));
  CActionItem* stored = reopened.Tree().FindItem("Script");
  ASSERT_NE(stored, nullptr);
  CData saved;
  static_cast<TScriptSpecification*>(stored->Specification())->GetScript(saved);
  EXPECT_EQ(Bytes(saved), "a = needle;\rb = 2;");
  EXPECT_TRUE(Frame().ProjectView()->SaveProjectNow());
}

// The fill colour of a data-source picture, from the middle of its body.
QRgb BodyColour(Icon icon) { return LoadIcon(icon).pixmap(16).toImage().pixel(4, 6); }

// How many pixels of the image have nearly that colour.
int PixelsOf(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      QRgb pixel = image.pixel(x, y);
      int distance = std::abs(qRed(pixel) - qRed(colour)) +
                     std::abs(qGreen(pixel) - qGreen(colour)) +
                     std::abs(qBlue(pixel) - qBlue(colour));
      count += distance < 16 ? 1 : 0;
    }
  }
  return count;
}

// Fault: a DAL data source showed the picture of the ODBC ones in the Data Source column.
TEST_F(AppFileCasesTest, TheDataSourceColumnShowsThePictureOfTheSourcesKind) {
  struct Case {
    FourCC type;
    const char* name;
    Icon picture;
  };
  const Case cases[] = {
      {kOdbcSource, "shop", Icon::kTreeDataSource},
      {kOracleSource, "orcl", Icon::kTreeOracleDataSource},
      {kDalSource, "daldb", Icon::kTreeDalDataSource},
  };
  const QString path = FilePath("sources.vaf");
  {
    CWinQueryDocument file;
    ASSERT_TRUE(file.OnNewDocument());
    for (const Case& test : cases) {
      CActionItem* search = Add(file.Tree(), kActionSearch);
      CDSPref definition;
      definition.SetTypeCode(test.type);
      definition.SetText(DSText::kName, test.name);
      ApplyDSPrefToSpecification(definition,
                                 *dynamic_cast<TSourceSpecification*>(search->Specification()));
    }
    ASSERT_TRUE(file.OnSaveDocument(path));
  }
  ASSERT_NE(App().OpenDocumentFile(path), nullptr);
  auto* window = dynamic_cast<CActionsWindow*>(Frame().GetActiveView());
  ASSERT_NE(window, nullptr);
  CActionTreeCtrl* tree = window->Tree();
  const QImage shown = tree->viewport()->grab().toImage();
  const std::vector<CActionItem*> items = window->QueryDocument()->Tree().Items();
  ASSERT_EQ(items.size(), std::size(cases));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    QTreeWidgetItem* row = tree->RowOf(items[i]);
    EXPECT_EQ(row->text(CActionTreeCtrl::kColumnDataSource), cases[i].name);
    const int column = CActionTreeCtrl::kColumnDataSource;
    const QRect cell(tree->header()->sectionViewportPosition(column),
                     tree->visualItemRect(row).top(), tree->columnWidth(column),
                     tree->visualItemRect(row).height());
    const QImage picture = shown.copy(cell);
    for (const Case& other : cases) {
      if (other.picture == cases[i].picture) {
        EXPECT_GT(PixelsOf(picture, BodyColour(other.picture)), 10);
      } else {
        EXPECT_EQ(PixelsOf(picture, BodyColour(other.picture)), 0);
      }
    }
  }
}

// A drop from another application, as the window system delivers it at a point of the widget.
void DropFromOutside(QWidget* widget, QPoint point, QMimeData* data) {
  QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
  QApplication::sendEvent(widget, &enter);
  QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
  QApplication::sendEvent(widget, &move);
  QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
  QApplication::sendEvent(widget, &drop);
  QApplication::processEvents();
}

// Fault: a file dropped on an HTML window, or a file copied elsewhere and pasted, put its URL into
// the HTML (the window system offers a file as text too). Only text is taken in.
TEST_F(AppFileCasesTest, AnHtmlWindowTakesInDroppedAndPastedTextButNoFiles) {
  const QString path = FilePath("html.vaf");
  {
    CWinQueryDocument file;
    ASSERT_TRUE(file.OnNewDocument());
    CActionItem* search = Add(file.Tree(), kActionSearch);
    CText html;
    html.AssignBytes("abc", 3);
    search->Specification()->SetResultsHTML(&html);
    ASSERT_TRUE(file.OnSaveDocument(path));
  }
  ASSERT_NE(App().OpenDocumentFile(path), nullptr);
  auto* window = dynamic_cast<CActionsWindow*>(Frame().GetActiveView());
  ASSERT_NE(window, nullptr);
  CActionItem* search = window->QueryDocument()->Tree().FindItem("Search");
  CActionTreeCtrl* tree = window->Tree();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                    tree->visualItemRect(tree->RowOf(search)).center());
  ASSERT_TRUE(Run(Command::kAttrResultsHtml));
  auto* html = dynamic_cast<CHTMLWindow*>(search->FindWindow(kHtmlResults));
  ASSERT_NE(html, nullptr);
  CSmartTextEdit* edit = html->Edit();
  QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
  QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);

  struct Case {
    const char* what;
    bool drop;  // else pasted with Ctrl+V
    bool file;  // a file's URL only, else text
    const char* shown;
  };
  const Case cases[] = {
      {"a dropped file", true, true, "abc"},
      {"a copied file, pasted", false, true, "abc"},
      {"dropped text", true, false, "abc<b>"},
      {"pasted text", false, false, "abc<b><b>"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    auto* data = new QMimeData;
    if (test.file) {
      // As the window system offers a file: its URL, which is also offered as text.
      const QUrl file = QUrl::fromLocalFile(FilePath("page.html"));
      data->setUrls({file});
      data->setData(QStringLiteral("text/plain"), file.toString().toUtf8());
    } else {
      data->setData(QStringLiteral("text/plain"), "<b>");
    }
    if (test.drop) {
      const QRect end = edit->cursorRect();
      DropFromOutside(edit->viewport(), end.center() + QPoint(4, 0), data);
      delete data;
    } else {
      QApplication::clipboard()->setMimeData(data);
      EXPECT_EQ(Enabled(Command::kEditPaste), !test.file);
      QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf8(test.shown));
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
  }
  QApplication::clipboard()->clear();
}

}  // namespace
}  // namespace velmo::test
