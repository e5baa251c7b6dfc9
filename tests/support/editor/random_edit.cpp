/*
 * Drives one editor window with random mouse and key input, and compares what the window shows and
 * what its action writes across stores, saves and reopens. RunRandomEdit makes a Run, whose Go
 * draws one operation per step and hands it to Perform. Operations that edit only change the
 * window; Store, Save and Reload take a text snapshot before and after through Walker, and Store
 * and Reload compare the action's sections too. Message boxes raised on the way are answered by
 * RandomUser, which writes to the same log that a failure prints. A reload replaces the document
 * and a store replaces the editor window, so the action is found again by its path of child
 * indexes.
 */
#include "tests/support/editor/random_edit.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <iostream>
#include <optional>
#include <sstream>

#include "editor/appfile/action_item.h"
#include "editor/appfile/action_tree_ctrl.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "editor/controls/drag_list_box.h"
#include "editor/controls/grid_list_ctrl.h"
#include "editor/datasources/data_source_view.h"
#include "editor/framework/command_table.h"
#include "editor/framework/user_interface.h"
#include "editor/shell/admin_application.h"
#include "editor/shell/main_frame.h"
#include "model/data_file.h"
#include "model/query_head.h"
#include "model/query_specification.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

// --- What a window shows ------------------------------------------------------------------------

QString Quoted(QString text) {
  // The backslash goes first: later on it would double the backslashes that the other replacements
  // put in. 0x2029 is the paragraph separator that a text document's raw text has between its
  // lines. A text of two lines, a and b, thus becomes "a\nb" on one line, which the comparison
  // line by line needs.
  text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  text.replace(QChar(0x2029), QLatin1String("\\n"));
  text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
  text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
  return QLatin1Char('"') + text + QLatin1Char('"');
}

bool InsideItemView(const QWidget* widget, const QWidget* root) {
  // The walk begins at the parent, so an item view is not inside itself, and it stops at the root,
  // so a view that holds the root does not count.
  for (const QWidget* w = widget->parentWidget(); w != nullptr && w != root;
       w = w->parentWidget()) {
    if (qobject_cast<const QAbstractItemView*>(w) != nullptr) return true;
  }
  return false;
}

// The grid's open cell editor: its text editor, its combo, or an editor of its own kind (such as a
// multi-line one) shown over the cell; null when no cell is open.
QWidget* OpenCellEditor(CGridListCtrl* grid) {
  if (grid->TextEditor().IsOpen()) return &grid->TextEditor();
  if (grid->ComboEditor().IsOpen()) return &grid->ComboEditor();
  // Only direct children of the viewport are looked at, so a line edit that is part of another
  // control in a cell is not taken for the cell's editor.
  for (QWidget* child : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisible() && (qobject_cast<QLineEdit*>(child) != nullptr ||
                               qobject_cast<QPlainTextEdit*>(child) != nullptr)) {
      return child;
    }
  }
  return nullptr;
}

// What the user sees in a cell, quoted: an open cell editor's text stands over the cell, and the
// cell's own text under it is named too, since what a store makes of an open cell may depend on
// both (see kOpenCell).
QString CellText(QTreeWidget* tree, QTreeWidgetItem* item, int column) {
  auto* grid = qobject_cast<CGridListCtrl*>(tree);
  QWidget* editor = grid != nullptr ? OpenCellEditor(grid) : nullptr;
  // The cell of the grid's own editors, the one they stand over; of an editor of its own kind, the
  // one under its top left corner.
  QModelIndex under;
  if (editor != nullptr && (editor == &grid->TextEditor() || editor == &grid->ComboEditor())) {
    under = tree->model()->index(grid->CurrentRow(), grid->CurrentColumn());
  } else if (editor != nullptr) {
    // The point lies three pixels inside the editor, so an editor that begins on or just before
    // the cell's edge still finds its own cell.
    under = tree->indexAt(editor->geometry().topLeft() + QPoint(3, 3));
  }
  // An open editor is matched to top-level rows only, because the row number is compared with the
  // item's place among the top-level items; a child row shows just its own text.
  if (editor != nullptr && item->parent() == nullptr && under.isValid() &&
      tree->indexOfTopLevelItem(item) == under.row() && column == under.column()) {
    std::optional<QString> open;
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) open = edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) open = combo->currentText();
    if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) open = text->document()->toRawText();
    if (open) return Quoted(*open) + " [open over " + Quoted(item->text(column)) + "]";
  }
  return Quoted(item->text(column));
}

// A store, a save and a reopen find an open cell closed: what it stores is its editor's text. An
// editor whose store makes something else of an open cell lists that among its own changes.
const ShownChange kOpenCell{R"re("([^"]*)" \[open over "[^"]*"\])re", R"re("\1")re",
                            "a store takes an open cell's text"};

// Writes a widget tree as lines of text, indented by depth, in the order of the children. It is
// not a passive reader: it turns pages and clicks entries of detail lists with the mouse to bring
// their controls into view, and then goes back to the page and the entry it found. One Walker
// makes one snapshot, since its lines only grow.
class Walker {
 public:
  Walker(QWidget* root, const QStringList& detail_lists)
      : root_(root), detail_lists_(detail_lists) {}

  void Walk(QWidget* widget, int depth) {
    // Visibility is asked relative to the root, so a widget counts as shown even if the root
    // itself is hidden at the moment. Pages that are not turned to are hidden in this sense as
    // well, which is why WalkTabs turns to a page before it walks it.
    if (widget != root_ && !widget->isVisibleTo(root_)) return;
    const QString indent(depth * 2, QLatin1Char(' '));
    const QString state = widget->isEnabled() ? QString() : QStringLiteral(" [greyed]");
    auto add = [&](const QString& what) { lines_ << indent + what + state; };
    // The first cast that fits decides, so special types must stand before general ones. A check
    // box or radio button is also a QAbstractButton and would be written as a plain button further
    // down; a tree or list widget is also a QAbstractItemView, for which nothing is written.
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
      WalkTabs(tabs, depth, indent, state);
      return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      if (qobject_cast<QComboBox*>(edit->parentWidget()) != nullptr) return;  // the combo's
      add(QStringLiteral("edit ") + Quoted(edit->text()) +
          (edit->isReadOnly() ? QStringLiteral(" [read-only]") : QString()));
      return;
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
      // The raw text keeps no-break spaces, where toPlainText would give ordinary ones, so a
      // change from one to the other shows up in the comparison.
      add(QStringLiteral("text ") + Quoted(text->document()->toRawText()) +
          (text->isReadOnly() ? QStringLiteral(" [read-only]") : QString()));
      return;
    }
    if (auto* text = qobject_cast<QTextEdit*>(widget)) {
      add(QStringLiteral("text ") + Quoted(text->document()->toRawText()));
      return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      QStringList entries;
      for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
      add(QStringLiteral("combo ") + Quoted(combo->currentText()) + QStringLiteral(" of [") +
          entries.join(QLatin1Char('|')) + QLatin1Char(']'));
      return;
    }
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
      // Indexed by Qt::CheckState, whose values are 0 for unchecked, 1 for partially checked and 2
      // for checked; the order of the names must follow it.
      static const char* const kStates[] = {"off", "partly", "on"};
      add(QStringLiteral("check ") + Quoted(check->text()) + QLatin1Char(' ') +
          QLatin1String(kStates[check->checkState()]));
      return;
    }
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
      add(QStringLiteral("radio ") + Quoted(radio->text()) +
          (radio->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off")));
      return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      add(QStringLiteral("button ") + Quoted(button->text()) +
          (button->isCheckable() && button->isChecked() ? QStringLiteral(" down") : QString()));
      return;
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
      add(QStringLiteral("spin ") + Quoted(spin->text()));
      return;
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      if (!label->text().isEmpty()) add(QStringLiteral("label ") + Quoted(label->text()));
      return;
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
      WalkTree(tree, indent, state);
      return;
    }
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
      add(QStringLiteral("list"));
      for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        QString line = indent + QStringLiteral("  entry ") + Quoted(item->text());
        if ((item->flags() & Qt::ItemIsUserCheckable) != 0) {
          line +=
              item->checkState() == Qt::Checked ? QStringLiteral(" on") : QStringLiteral(" off");
        }
        lines_ << line;
      }
      return;
    }
    // These widgets leave no line and their children are not visited, so scroll positions and the
    // inner parts of views do not enter the snapshot.
    if (qobject_cast<QAbstractItemView*>(widget) != nullptr ||
        qobject_cast<QScrollBar*>(widget) != nullptr || qobject_cast<QTabBar*>(widget) != nullptr) {
      return;
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      QString line = QStringLiteral("group ") + Quoted(group->title());
      if (group->isCheckable()) line += group->isChecked() ? " on" : " off";
      add(line);
    }
    // Only a group box moves its contents one level in. Other containers that get here write no
    // line of their own, so their children stay at the same depth and an extra layer of plain
    // widgets does not change the text.
    const int inner = depth + (qobject_cast<QGroupBox*>(widget) != nullptr ? 1 : 0);
    // The controls beside a list of details show its chosen entry: each entry is chosen with the
    // mouse and they are read for it, and the entry first chosen is chosen again.
    if (QListWidget* list = DetailList(widget)) {
      expanding_.push_back(list);
      const int chosen = list->currentRow();
      for (int i = 0; i < list->count(); ++i) {
        ChooseEntry(list, i);
        lines_ << indent + QStringLiteral("choosing ") + Quoted(list->item(i)->text());
        // The siblings of the list are written once per entry. With the entries "a" and "b" the
        // text has choosing "a" and all the controls, then choosing "b" and all the controls
        // again, so a lost detail of an entry that was not the chosen one is noticed too.
        WalkChildren(widget, inner + 1);
      }
      if (chosen >= 0 && chosen < list->count()) ChooseEntry(list, chosen);
      expanding_.pop_back();
      return;
    }
    WalkChildren(widget, inner);
  }

  QStringList Lines() const { return lines_; }

 private:
  void WalkChildren(QWidget* widget, int depth) {
    for (QObject* child : widget->children()) {
      // Dialogs and popups that have this widget as their parent are windows of their own and no
      // part of its picture.
      if (auto* w = qobject_cast<QWidget*>(child); w != nullptr && !w->isWindow()) Walk(w, depth);
    }
  }

  QListWidget* DetailList(QWidget* widget) const {
    for (QObject* child : widget->children()) {
      auto* list = qobject_cast<QListWidget*>(child);
      // The class name is compared exactly, so a listed name does not cover classes derived from
      // it. An empty list is passed over, since it has no entry to choose and its neighbours are
      // read once as they stand.
      if (list != nullptr && list->isVisibleTo(root_) && list->count() > 0 &&
          detail_lists_.contains(QLatin1String(list->metaObject()->className())) &&
          std::find(expanding_.begin(), expanding_.end(), list) == expanding_.end()) {
        return list;
      }
    }
    return nullptr;
  }

  static void ChooseEntry(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
    QApplication::processEvents();
  }

  void WalkTabs(QTabWidget* tabs, int depth, const QString& indent, const QString& state) {
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
    // Which page a window opens on is no part of what it shows of the action.
    const int shown = tabs->currentIndex();
    lines_ << indent + QStringLiteral("pages [") + titles.join(QLatin1Char('|')) +
                  QLatin1Char(']') + state;
    for (int i = 0; i < tabs->count(); ++i) {
      // A greyed page cannot be turned to, so it gets its title and no contents.
      if (!tabs->isTabEnabled(i)) {
        lines_ << indent + QStringLiteral("page ") + Quoted(tabs->tabText(i)) + " [greyed]";
        continue;
      }
      TurnTo(tabs, i);
      lines_ << indent + QStringLiteral("page ") + Quoted(tabs->tabText(i));
      // The contents are written only if the window really turned to the page. If it did not, the
      // page keeps its title line alone, and the contents of another page are not put under the
      // wrong title.
      if (tabs->currentIndex() == i) Walk(tabs->widget(i), depth + 1);
    }
    if (tabs->currentIndex() != shown) TurnTo(tabs, shown);
  }

  void WalkTree(QTreeWidget* tree, const QString& indent, const QString& state) {
    QStringList titles;
    if (!tree->isHeaderHidden()) {
      for (int c = 0; c < tree->columnCount(); ++c) titles << tree->headerItem()->text(c);
    }
    lines_ << indent + QStringLiteral("rows [") + titles.join(QLatin1Char('|')) + QLatin1Char(']') +
                  state;
    std::function<void(QTreeWidgetItem*, int)> row = [&](QTreeWidgetItem* item, int level) {
      QStringList cells;
      for (int c = 0; c < tree->columnCount(); ++c) {
        QString cell = CellText(tree, item, c);
        // New tree items carry the checkable flag by default, so the flag alone would mark every
        // cell. A cell has a check box only when data for the check state was set in that column.
        if ((item->flags() & Qt::ItemIsUserCheckable) != 0 &&
            item->data(c, Qt::CheckStateRole).isValid()) {
          cell += item->checkState(c) == Qt::Checked ? " on" : " off";
        }
        cells << cell;
      }
      lines_ << indent + QString(2 + level * 2, QLatin1Char(' ')) + QStringLiteral("row ") +
                    cells.join(QStringLiteral(" | "));
      // Rows under a collapsed one are out of the user's sight and are left out, so expanding a
      // row changes the snapshot.
      if (item->isExpanded()) {
        for (int i = 0; i < item->childCount(); ++i) row(item->child(i), level + 1);
      }
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) row(tree->topLevelItem(i), 0);
  }

  QWidget* root_;
  QStringList detail_lists_;
  // The detail lists whose entries are being chosen at the moment, outermost first; DetailList
  // passes them over.
  std::vector<QListWidget*> expanding_;
  QStringList lines_;

 public:
  // Public and static because Run turns pages with it too, both as an operation and to get back to
  // the pages shown before a reopen.
  static void TurnTo(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    const QRect rect = bar->tabRect(index);
    if (rect.isValid() && bar->rect().contains(rect.center())) {
      QTest::mouseClick(bar, Qt::LeftButton, {}, rect.center());
    } else {
      // Out of sight behind the scroll buttons: Ctrl+Tab, as the keyboard turns pages.
      for (int guard = 0; guard < tabs->count() && tabs->currentIndex() != index; ++guard) {
        // Ctrl+Tab goes round the pages and passes over disabled ones: with four pages, the way
        // from page 3 to page 1 takes two presses, by way of page 0. The guard allows as many
        // presses as there are pages, so a page that cannot be reached does not keep the loop
        // going.
        QTest::keyClick(bar, Qt::Key_Tab, Qt::ControlModifier);
      }
    }
    QApplication::processEvents();
  }
};

// --- The user who answers ------------------------------------------------------------------------

// Answers every message box as a user might: while operating at random among the buttons it
// offers, at a store, save or reopen with the agreeing one. Modal dialogs are cancelled; file
// choosers give the run's file.
class RandomUser final : public CUserInterface {
 public:
  // Points to the generator of the Run, which is seeded anew for each step. The answers are drawn
  // from it as well, so a step that is run alone asks for the same random numbers as in the full
  // run.
  std::mt19937* random = nullptr;
  // When set, the first offered answer is given: Yes for a Yes/No/Cancel box, OK for an OK/Cancel
  // box. Operate clears it, and the methods that open, close or save set it again, because a
  // Cancel there would stop the very thing they check.
  bool agreeing = false;
  // Given to open and save choosers alike, so the first save, which needs a name, and the later
  // open meet in the same file.
  QString file;
  std::vector<std::string>* log = nullptr;

  Answer MessageBox(QWidget*, const QString& text, MessageButtons buttons, MessageIcon) override {
    std::vector<Answer> offered;
    switch (buttons) {
      case MessageButtons::kOk:
        offered = {Answer::kOk};
        break;
      case MessageButtons::kOkCancel:
        offered = {Answer::kOk, Answer::kCancel};
        break;
      case MessageButtons::kYesNo:
        offered = {Answer::kYes, Answer::kNo};
        break;
      case MessageButtons::kYesNoCancel:
        offered = {Answer::kYes, Answer::kNo, Answer::kCancel};
        break;
      case MessageButtons::kRetryCancel:
        offered = {Answer::kRetry, Answer::kCancel};
        break;
    }
    // Replaces the pair offered above: Retry is not given even by an agreeing user, so code that
    // asks again after each failed attempt comes to an end.
    if (buttons == MessageButtons::kRetryCancel) offered = {Answer::kCancel};
    const Answer answer =
        agreeing ? offered.front()
                 : offered[std::uniform_int_distribution<size_t>(0, offered.size() - 1)(*random)];
    static const std::map<Answer, const char*> kNames{{Answer::kOk, "OK"},
                                                      {Answer::kCancel, "Cancel"},
                                                      {Answer::kRetry, "Retry"},
                                                      {Answer::kYes, "Yes"},
                                                      {Answer::kNo, "No"}};
    log->push_back("    asked " + Quoted(text).toStdString() + ": " + kNames.at(answer));
    return answer;
  }
  int RunModal(QDialog& dialog) override {
    // The dialog is never shown; it counts as cancelled at once. Its title goes to the log so that
    // a failing run tells where one came up.
    log->push_back("    dialog " + Quoted(dialog.windowTitle()).toStdString() + ": Cancel");
    return QDialog::Rejected;
  }
  QStringList GetOpenFileNames(QWidget*, const FileDialogOptions&) override { return {file}; }
  QString GetSaveFileName(QWidget*, const FileDialogOptions&) override { return file; }
  bool OpenUrl(const QUrl&) override { return false; }
};

// --- The run ------------------------------------------------------------------------------------

const char* const kWords[] = {"a",        "b2",  "Name", "x y", "0", "5", " ", "\xC3\xA9t\xC3\xA9",
                              "<@VAR v>", "'q'", "-1",   "%"};

// Collects the item's place among its siblings at each level up to the root, adding in front so
// that the path reads from the root down. The second child of the root's first child gives {0, 1},
// and the root itself an empty path. Pointers to items do not survive a reload, but this path does
// as long as the action keeps its place in the tree.
std::vector<int> IndexPath(const CActionItem* item) {
  std::vector<int> path;
  for (const CActionItem* at = item; at->Parent() != nullptr; at = at->Parent()) {
    const auto& siblings = at->Parent()->Children();
    path.insert(path.begin(), static_cast<int>(std::find(siblings.begin(), siblings.end(), at) -
                                               siblings.begin()));
  }
  return path;
}

// The way back from IndexPath, in whichever document is current. Null means that the tree has no
// such child any more.
CActionItem* AtPath(CWinQueryDocument* document, const std::vector<int>& path) {
  CActionItem* item = document->Tree().Root();
  for (int index : path) {
    if (index >= static_cast<int>(item->Children().size())) return nullptr;
    item = item->Children()[index];
  }
  return item;
}

// The action's sections as the model writes them: tag and bytes, in order. Its parent's name is
// the file's to give when it loads.
std::string SectionBytes(const TQuerySpecification& spec) {
  // The specification writes itself into a data file object, and the bytes of each section are
  // then picked out by the offset and size that the section list reports. The result is one line
  // for each section, so a difference can be shown section by section.
  TDataFile file;
  file.OpenImage();
  int32_t position = 0;
  TQuerySectionList sections;
  if (spec.WriteSections(file, position, sections) != Status::Ok) return "(not written)";
  const std::span<const uint8_t> bytes = file.Bytes();
  std::string out;
  for (const TQuerySection& section : sections) {
    if (section.tag == "pare"_cc) continue;
    out += section.tag.ToString() + " " + std::to_string(section.size) + ": ";
    const auto from = bytes.begin() + section.offset;
    for (auto at = from; at != from + section.size; ++at) {
      const auto c = static_cast<unsigned char>(*at);
      // Printable ASCII stays readable and other bytes become \x and two hex digits. The backslash
      // is escaped too, so text that looks like an escape cannot equal a real byte: the bytes 41
      // 0A 5C come out as A\x0A\x5C.
      if (c >= 0x20 && c < 0x7F && c != '\\') {
        out += static_cast<char>(c);
      } else {
        static const char kHex[] = "0123456789ABCDEF";
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
    out += "\n";
  }
  return out;
}

// The widgets of a type, and of types derived from it, that a user could reach now. Those inside
// item views, such as an open cell's editor, are left out, because they are worked through their
// grid. findChildren gives a fixed order for the same window, which a repeated step needs in order
// to pick the same widget.
template <class T>
std::vector<T*> Usable(QWidget* root) {
  std::vector<T*> out;
  for (T* widget : root->findChildren<T*>()) {
    if (widget->isVisible() && widget->isEnabled() && !InsideItemView(widget, root)) {
      out.push_back(widget);
    }
  }
  return out;
}

// One run over one action. It keeps a reference to the spec, which must outlive it, and its
// RandomUser points at the generator and the log of this same object. The editor window comes and
// goes during the run, while the path, the log and the counts stay.
class Run {
 public:
  Run(CAdminApplication& app, CWinQueryDocument* document, CActionItem* item,
      const RandomEditSpec& spec, const QString& folder)
      : app_(app), document_(document), path_(IndexPath(item)), spec_(spec) {
    // Each editor has its own sequence of the one seed (qHash with its fixed seed 0).
    editor_hash_ = static_cast<uint32_t>(qHash(QLatin1String(spec.editor)));
    user_.random = &random_;
    user_.log = &log_;
    user_.file = folder + QStringLiteral("/random.vaf");
    SetUserInterface(&user_);
    // Those of open cells first, then every open cell as its text, then the rest.
    for (bool open : {true, false}) {
      for (const ShownChange& change : spec.shown_changes) {
        // A pattern that names the open-cell mark belongs to the first round, the others to the
        // second. After kOpenCell has been applied, "5" [open over "3"] reads just "5", so a
        // pattern that needs the mark would find nothing if it came later.
        if (change.pattern.contains(QLatin1String("[open over")) != open) continue;
        changes_.emplace_back(
            QRegularExpression(change.pattern, QRegularExpression::MultilineOption),
            change.replacement);
      }
      if (open) changes_.emplace_back(QRegularExpression(kOpenCell.pattern), kOpenCell.replacement);
    }
  }
  // The user interface in use is a member of this object, so the scripted one has to be back
  // before the members are destroyed.
  ~Run() { SetUserInterface(&CScriptedUi::Get()); }

  // The file's document now: a reopen replaces it.
  CWinQueryDocument* Document() const { return document_; }

  // Returns how often each operation was carried out. After a failure it ends early with the
  // counts so far; the failure itself has been reported by then.
  std::map<Op, int> Go(int steps) {
    // The file gets its name first: the windows that show it keep showing the same.
    user_.agreeing = true;
    if (!Choose(Command::kFileSave, "File > Save")) return reached_;
    if (document_->IsModified()) {
      Fail("the new file could not be saved");
      return reached_;
    }
    Settle();
    if (!OpenEditor()) return reached_;
    std::vector<Op> ops = spec_.operations;
    const std::vector<int> only = OnlySteps();
    // The list is sorted, so its last entry is where the run can stop. For 3 and 17 the loop goes
    // up to 17 and performs only those two steps, with the same seeds as in the full run.
    if (!only.empty()) steps = only.back();
    for (step_ = 1; step_ <= steps && !::testing::Test::HasFatalFailure() && !failed_; ++step_) {
      if (!only.empty() && !std::binary_search(only.begin(), only.end(), step_)) continue;
      // Every step draws from its own seed, so that a step left out leaves the others as they
      // were.
      std::seed_seq seed{RandomEditSeed(), editor_hash_, static_cast<uint32_t>(step_)};
      random_.seed(seed);
      // About one step in five is a store, a save or a reopen.
      const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
      // Of the hundred rolls, 0 to 7 give a store, 8 to 13 a save, 14 to 18 a reload, and the
      // remaining 81 one of the operations: a roll of 12 saves. The spec must name at least one
      // operation, because the draw runs up to the size of the list less one.
      Op op = roll < 8    ? Op::kStore
              : roll < 14 ? Op::kSave
              : roll < 19 ? Op::kReload
                          : ops[std::uniform_int_distribution<size_t>(0, ops.size() - 1)(random_)];
      // An operation that the window does not offer now gives way to another one.
      for (int tries = 0; !Perform(op) && !failed_ && tries < 8; ++tries) {
        // Up to eight redraws follow the first try, from the spec's operations only. If none of
        // the nine is on offer, the step passes without effect and is not listed as performed.
        op = ops[std::uniform_int_distribution<size_t>(0, ops.size() - 1)(random_)];
      }
      if (failed_) break;
      if (editor_ == nullptr) {
        Fail("the editor is gone");
        break;
      }
    }
    // Edits made after the last store or save have not been compared with anything yet; this
    // closing reload covers them. It needs an open editor and is left out after a failure.
    if (!failed_ && editor_ != nullptr) Perform(Op::kReload);
    if (editor_ != nullptr) CloseEditor();
    return reached_;
  }

 private:
  // False when the window did not offer the operation.
  bool Perform(Op op) {
    const size_t logged = log_.size();
    // The line is written before the operation starts, because Note adds to it and message boxes
    // write below it. When the operation was not on offer, the log is cut back to its old length,
    // so it tells only of operations that count.
    log_.push_back(std::to_string(step_) + " " + OpName(op));
    const bool done = [&] {
      switch (op) {
        case Op::kStore:
          return Store();
        case Op::kSave:
          return Save();
        case Op::kReload:
          return Reload();
        default:
          return Operate(op);
      }
    }();
    if (done) {
      ++reached_[op];
      // Noted only once the operation has ended; Fail therefore adds a step that breaks off in the
      // middle by itself.
      if (performed_.empty() || performed_.back() != step_) performed_.push_back(step_);
    } else {
      log_.resize(logged);
    }
    return done;
  }

  bool Operate(Op op) {
    user_.agreeing = false;
    switch (op) {
      case Op::kType:
        return Type();
      case Op::kUndo:
        return Undo();
      case Op::kChoose:
        return Choose();
      case Op::kCheck:
        return ClickButtonOf<QCheckBox>(QStyle::SE_CheckBoxClickRect);
      case Op::kRadio:
        return ClickButtonOf<QRadioButton>(QStyle::SE_RadioButtonClickRect);
      case Op::kTurnPage:
        return TurnPage();
      case Op::kCellEdit:
        return CellEdit();
      case Op::kInsertRow:
        return InsertRow();
      case Op::kDeleteRow:
        return DeleteRow();
      case Op::kMoveRow:
        return MoveRow();
      case Op::kChooseRow:
        return ChooseRow();
      case Op::kDropTable:
        return Drop(false);
      case Op::kDropColumn:
        return Drop(true);
      default:
        return false;
    }
  }

  // Gives 0 to count - 1. The count must not be zero, so callers check for an empty list, or use
  // PickOf, first.
  int Pick(size_t count) {
    return std::uniform_int_distribution<int>(0, static_cast<int>(count) - 1)(random_);
  }
  template <class T>
  T* PickOf(const std::vector<T*>& from) {
    return from.empty() ? nullptr : from[Pick(from.size())];
  }
  QString Word() { return QString::fromUtf8(kWords[Pick(std::size(kWords))]); }
  // Goes to the newest line, so a remark made after a message box stands behind that box's answer.
  void Note(const QString& text) { log_.back() += " " + text.toStdString(); }
  static void Settle() {
    // Handling events may post new ones, such as a repaint or a change of layout; the second round
    // takes up what the first left behind.
    QApplication::processEvents();
    QApplication::processEvents();
  }
  // The widget's name for the log: its object name, or its class and the label beside it.
  QString Name(QWidget* widget) {
    QString name = widget->objectName();
    if (name.isEmpty()) {
      name = QString::fromLatin1(widget->metaObject()->className());
      auto all = editor_->findChildren<QWidget*>();
      int index = 0;
      for (QWidget* w : all) {
        // Widgets without an object name are numbered among those of exactly their class, in the
        // order of findChildren, so the third QLineEdit is called QLineEdit#2. The number lets a
        // reader of the log tell alike controls apart.
        if (w == widget) break;
        if (w->metaObject() == widget->metaObject()) ++index;
      }
      name += QStringLiteral("#%1").arg(index);
    }
    return name;
  }

  // Keys typed into the focused edit.
  void TypeInto(QWidget* edit, bool multiline) {
    // Typing a word takes two of the numbers and is the most frequent choice. Number 5, the Return
    // key, is drawn only for multi-line edits.
    switch (Pick(multiline ? 6 : 5)) {
      case 0:
      case 1: {
        const QString word = Word();
        Note(QStringLiteral("types ") + Quoted(word));
        TypeText(edit, word);
        break;
      }
      case 2:
        Note(QStringLiteral("End, types"));
        QTest::keyClick(edit, Qt::Key_End);
        TypeText(edit, Word());
        break;
      case 3: {
        const int count = 1 + Pick(3);
        Note(QStringLiteral("Backspace x%1").arg(count));
        for (int i = 0; i < count; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
        break;
      }
      case 4:
        Note(QStringLiteral("Ctrl+A, Delete"));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        break;
      case 5:
        Note(QStringLiteral("Return, types"));
        QTest::keyClick(edit, Qt::Key_Return);
        TypeText(edit, Word());
        break;
    }
  }

  bool Type() {
    QWidget* edit = PickOf(Edits());
    if (edit == nullptr) return false;
    Note(Name(edit));
    auto* area = qobject_cast<QAbstractScrollArea*>(edit);
    // A scroll area gets its mouse events through its viewport, while focus and keys belong to the
    // edit itself, so the click and the typing go to different widgets.
    QWidget* target = area != nullptr ? area->viewport() : edit;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    Settle();
    // QTest sends keys to the widget it is given whether or not that has the focus. Typing on
    // regardless would be input that no user could make, so the step ends here and still counts as
    // done.
    if (QApplication::focusWidget() != edit) {
      Note(QStringLiteral("(no focus)"));
      return true;
    }
    TypeInto(edit, qobject_cast<QPlainTextEdit*>(edit) != nullptr);
    last_edit_ = edit;
    Settle();
    return true;
  }

  // The visible, enabled edits that take typing.
  std::vector<QWidget*> Edits() {
    std::vector<QWidget*> edits;
    for (QLineEdit* edit : Usable<QLineEdit>(editor_)) {
      if (!edit->isReadOnly()) edits.push_back(edit);
    }
    for (QPlainTextEdit* edit : Usable<QPlainTextEdit>(editor_)) {
      if (!edit->isReadOnly()) edits.push_back(edit);
    }
    return edits;
  }

  // Ctrl+Z in the edit typed in last, or in another one when that one is out of sight.
  bool Undo() {
    // The pointer clears itself when the edit is deleted, which happens whenever the editor is
    // closed and opened again. The undo then goes to any edit that takes typing.
    QWidget* edit = last_edit_;
    if (edit == nullptr || !edit->isVisible() || !edit->isEnabled()) edit = PickOf(Edits());
    if (edit == nullptr) return false;
    Note(Name(edit));
    auto* area = qobject_cast<QAbstractScrollArea*>(edit);
    QWidget* target = area != nullptr ? area->viewport() : edit;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    return true;
  }

  // Opens the combo's popup with the mouse and goes to an entry with the arrow keys (greyed ones
  // are passed over), Enter choosing it; false when no popup came.
  bool ChooseIn(QComboBox* combo) {
    if (combo->count() == 0) return false;
    const int index = Pick(combo->count());
    Note(QStringLiteral("%1 -> %2").arg(Name(combo), Quoted(combo->itemText(index))));
    // An editable combo opens from its arrow at the right end.
    const QPoint point = combo->isEditable() ? QPoint(combo->width() - 6, combo->height() / 2)
                                             : combo->rect().center();
    QTest::mouseClick(combo, Qt::LeftButton, {}, point);
    QAbstractItemView* view = combo->view();
    // The click may have failed to open the popup, so after 300 ms F4 is tried as the keyboard's
    // way. The combo must still be visible, because the click can also have closed the cell it
    // stood in.
    if (view != nullptr && !QTest::qWaitFor([view] { return view->isVisible(); }, 300) &&
        combo->isVisible()) {
      QTest::keyClick(combo, Qt::Key_F4);
      (void)QTest::qWaitFor([view] { return view->isVisible(); }, 300);
    }
    if (view == nullptr || !view->isVisible()) {
      Note(QStringLiteral("(no popup)"));
      return false;
    }
    // With no current entry the row is -1, and counting starts at the first entry instead.
    const int from = std::max(0, view->currentIndex().row());
    // One key press for each row of distance. Greyed entries are jumped over, so the presses can
    // carry past the goal: from 1 to 4 with 3 greyed, three presses go to 2, 4 and 5 if there is a
    // fifth. The note below then names the entry that was really chosen.
    for (int i = from; i < index; ++i) QTest::keyClick(view, Qt::Key_Down);
    for (int i = from; i > index; --i) QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    Settle();
    // A popup that stayed open would catch the mouse clicks of the next step, so it is dismissed.
    if (view->isVisible()) {
      QTest::keyClick(view, Qt::Key_Escape);
      Settle();
    }
    if (combo->currentIndex() != index)
      Note(QStringLiteral("(got %1)").arg(Quoted(combo->currentText())));
    return true;
  }

  bool Choose() {
    QComboBox* combo = PickOf(Usable<QComboBox>(editor_));
    return combo != nullptr && ChooseIn(combo);
  }

  template <class T>
  bool ClickButtonOf(QStyle::SubElement element) {
    T* button = PickOf(Usable<T>(editor_));
    if (button == nullptr) return false;
    Note(Name(button) + QLatin1Char(' ') + Quoted(button->text()));
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // The style says which part of the button reacts to a click, usually the box and its text and
    // not the empty space to the right. The middle of the widget could miss it when the button is
    // wider than its text. The text must be in the option, since the area depends on its length.
    QRect rect = button->style()->subElementRect(element, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {},
                      rect.isValid() ? rect.center() : button->rect().center());
    Settle();
    return true;
  }

  bool TurnPage() {
    QTabWidget* tabs = PickOf(Usable<QTabWidget>(editor_));
    if (tabs == nullptr || tabs->count() < 2) return false;
    const int index = Pick(tabs->count());
    if (!tabs->isTabEnabled(index)) return false;
    Note(Quoted(tabs->tabText(index)));
    Walker::TurnTo(tabs, index);
    return true;
  }

  // The centre in viewport coordinates, which is where clicks are sent. The row has to be scrolled
  // into view first, or the point can lie outside the viewport.
  static QPoint CellPoint(QTreeWidget* tree, int row, int column) {
    return tree->visualRect(tree->model()->index(row, column)).center();
  }

  std::vector<CGridListCtrl*> Grids() {
    std::vector<CGridListCtrl*> grids;
    for (CGridListCtrl* grid : Usable<CGridListCtrl>(editor_)) {
      // Grids without rows are left out, so callers can pick a row from any grid they get.
      if (grid->RowCount() > 0) grids.push_back(grid);
    }
    return grids;
  }

  bool CellEdit() {
    CGridListCtrl* grid = PickOf(Grids());
    if (grid == nullptr) return false;
    const int row = Pick(grid->RowCount());
    const int column = Pick(grid->ColumnCount());
    Note(QStringLiteral("%1 row %2 column %3").arg(Name(grid)).arg(row).arg(column));
    grid->scrollToItem(grid->topLevelItem(row));
    Settle();
    QWidget* viewport = grid->viewport();
    // The first click selects the row, a second one on its cell opens the cell.
    for (int click = 0; click < 2 && !grid->IsEditing(); ++click) {
      // If the row is already the only one selected, a single click opens the cell. The counter
      // then starts at 1 and the loop clicks once; for another row it starts at 0, and the first
      // click selects and the second opens.
      if (grid->GetSelectedRow() == row && grid->selectedItems().size() == 1 && click == 0) {
        ++click;
      }
      QTest::mouseClick(viewport, Qt::LeftButton, {}, CellPoint(grid, row, column));
      Settle();
    }
    QWidget* cell = OpenCellEditor(grid);
    if (auto* combo = qobject_cast<QComboBox*>(cell)) {
      if (!ChooseIn(combo)) return true;
    } else if (cell != nullptr) {
      TypeInto(cell, qobject_cast<QPlainTextEdit*>(cell) != nullptr);
    } else {
      Note(QStringLiteral("(not editable)"));
      return false;
    }
    // Choosing from a combo can already have closed the cell, in which case there is nothing left
    // to end with Enter or Tab.
    if (!cell->isVisible()) return true;
    switch (Pick(3)) {
      case 0:
        Note(QStringLiteral("Enter"));
        QTest::keyClick(cell, Qt::Key_Return);
        break;
      case 1:
        Note(QStringLiteral("Tab"));
        QTest::keyClick(cell, Qt::Key_Tab);
        break;
      // A cell left open goes into the next step as it is, so that a store, save or reload also
      // meets cells in the middle of an edit.
      default:
        Note(QStringLiteral("(left open)"));
        break;
    }
    Settle();
    return true;
  }

  // The grids and the lists of columns that take the operation; lists as QAbstractItemView.
  std::vector<QAbstractItemView*> RowLists(bool deleting) {
    std::vector<QAbstractItemView*> lists;
    for (CGridListCtrl* grid : Grids()) {
      // Deleting needs only the permission. Moving needs at least two rows, and in a grid the
      // permission both to reorder and to drag.
      if (deleting ? grid->delete_allowed
                   : grid->RowCount() > 1 && grid->reorder_allowed && grid->drag_allowed) {
        lists.push_back(grid);
      }
    }
    for (CDragandDropListBox* list : Usable<CDragandDropListBox>(editor_)) {
      if (deleting ? list->delete_allowed && list->count() > 0
                   : list->reorder_allowed && list->count() > 1) {
        lists.push_back(list);
      }
    }
    return lists;
  }
  static int Rows(QAbstractItemView* list) { return list->model()->rowCount(); }
  static QRect RowRect(QAbstractItemView* list, int row) {
    return list->visualRect(list->model()->index(row, 0));
  }
  // Closes an open cell editor without storing it.
  void CloseCell(QAbstractItemView* list) {
    auto* grid = qobject_cast<CGridListCtrl*>(list);
    if (grid != nullptr && grid->IsEditing()) {
      // Esc in the open cell: its editor, or its combo (whose list may be open).
      if (grid->ComboEditor().view()->isVisible()) {
        QTest::keyClick(grid->ComboEditor().view(), Qt::Key_Escape);
      }
      // The open editor is looked for after the Escape to the popup, because that key may already
      // have closed the cell.
      if (QWidget* cell = OpenCellEditor(grid)) QTest::keyClick(cell, Qt::Key_Escape);
      Settle();
    }
  }

  // Edit > Insert by its key (Ins) on a grid, with a row clicked first or none.
  bool InsertRow() {
    std::vector<CGridListCtrl*> grids;
    // Grids() is not used here, as it leaves out empty grids, and an insert must be possible in
    // those too.
    for (CGridListCtrl* grid : Usable<CGridListCtrl>(editor_)) {
      if (grid->insert_allowed) grids.push_back(grid);
    }
    CGridListCtrl* grid = PickOf(grids);
    if (grid == nullptr) return false;
    CloseCell(grid);
    // Three times in four a row is clicked before the insert. Otherwise, or when there are no
    // rows, the grid only gets the focus and keeps whatever selection it has.
    if (grid->RowCount() > 0 && Pick(4) > 0) {
      const int row = Pick(grid->RowCount());
      Note(QStringLiteral("%1 at row %2").arg(Name(grid)).arg(row));
      // A click on the row that is already selected would open its cell, so it is left out.
      if (!(grid->GetSelectedRow() == row && grid->selectedItems().size() == 1)) {
        grid->scrollToItem(grid->topLevelItem(row));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(grid, row, 0));
        Settle();
      }
      CloseCell(grid);
    } else {
      Note(Name(grid));
      grid->setFocus(Qt::MouseFocusReason);
    }
    // The menu commands are brought up to date, as the frame does while the user works, so that
    // their keys are live.
    app_.MainFrame()->CommandTable().UpdateAll();
    QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : grid;
    QTest::keyClick(focus, Qt::Key_Insert);
    Settle();
    return true;
  }

  bool DeleteRow() {
    QAbstractItemView* list = PickOf(RowLists(true));
    if (list == nullptr) return false;
    const int row = Pick(Rows(list));
    Note(QStringLiteral("%1 row %2").arg(Name(list)).arg(row));
    CloseCell(list);
    auto* grid = qobject_cast<CGridListCtrl*>(list);
    // A list box is always clicked. A grid's row is not when it is already the only one selected,
    // since the click would open a cell.
    if (grid == nullptr || !(grid->GetSelectedRow() == row && grid->selectedItems().size() == 1)) {
      list->scrollTo(list->model()->index(row, 0));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowRect(list, row).center());
      Settle();
    }
    // In an open cell the Delete key would remove text and not the row.
    CloseCell(list);
    QTest::keyClick(list, Qt::Key_Delete);
    Settle();
    return true;
  }

  bool MoveRow() {
    QAbstractItemView* list = PickOf(RowLists(false));
    if (list == nullptr) return false;
    const int rows = Rows(list);
    const int from = Pick(rows);
    // One value more than there are rows: a row can go before each of them or, with to equal to
    // rows, behind the last.
    const int to = Pick(rows + 1);
    Note(QStringLiteral("%1 row %2 before %3").arg(Name(list)).arg(from).arg(to));
    CloseCell(list);
    QWidget* viewport = list->viewport();
    list->scrollTo(list->model()->index(from, 0));
    Settle();
    const QRect source = RowRect(list, from);
    const QRect last = RowRect(list, rows - 1);
    const QPoint start(std::min(20, source.width() / 2), source.center().y());
    // The drop point is two pixels below the top of the target row, in its upper half, which
    // stands for "before this row". With three rows and to at 3 it is four pixels below the third
    // row instead. The clamp keeps it inside the viewport when the target is scrolled out of
    // sight, and the row then lands where the visible edge is.
    QPoint end = to < rows ? RowRect(list, to).topLeft() + QPoint(start.x(), 2)
                           : QPoint(start.x(), last.bottom() + 4);
    end.setY(std::clamp(end.y(), 1, viewport->height() - 2));
    // The press selects the row; a drag starts from a selected row.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, start);
    Settle();
    // If the row was the selected one before, the click has opened its cell, and the drag would
    // begin in that editor and not on the row.
    CloseCell(list);
    DragWithMouse(viewport, start, viewport, end);
    Settle();
    return true;
  }

  bool ChooseRow() {
    std::vector<QAbstractItemView*> lists;
    for (QListWidget* list : Usable<QListWidget>(editor_)) {
      if (list->count() > 0) lists.push_back(list);
    }
    for (QTreeWidget* tree : Usable<QTreeWidget>(editor_)) {
      // Grids are left to CellEdit, because clicking a selected row of theirs opens a cell.
      if (qobject_cast<CGridListCtrl*>(tree) == nullptr && tree->topLevelItemCount() > 0) {
        lists.push_back(tree);
      }
    }
    QAbstractItemView* list = PickOf(lists);
    if (list == nullptr) return false;
    const int row = Pick(list->model()->rowCount());
    Note(QStringLiteral("%1 row %2").arg(Name(list)).arg(row));
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    Settle();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    Settle();
    return true;
  }

  bool Drop(bool column) {
    if (!spec_.tables) return false;
    QTreeWidgetItem* node = spec_.tables();
    if (node == nullptr || node->childCount() == 0) return false;
    QTreeWidgetItem* item = node->child(Pick(node->childCount()));
    if (column) {
      item->setExpanded(true);
      Settle();
      // Counted only after the table is expanded, so that columns which are filled in on expansion
      // are seen.
      if (item->childCount() == 0) return false;
      item = item->child(Pick(item->childCount()));
    }
    // Grids and lists take tables and columns, and so do the SQL texts.
    std::vector<QAbstractScrollArea*> targets;
    for (QAbstractItemView* view : Usable<QAbstractItemView>(editor_)) {
      if (qobject_cast<QTreeWidget*>(view) != nullptr || qobject_cast<QListWidget*>(view)) {
        targets.push_back(view);
      }
    }
    for (QPlainTextEdit* edit : Usable<QPlainTextEdit>(editor_)) {
      if (!edit->isReadOnly()) targets.push_back(edit);
    }
    QAbstractScrollArea* target = PickOf(targets);
    if (target == nullptr) return false;
    QWidget* viewport = target->viewport();
    // The point lies 20 to 59 pixels from the left and at least 4 from the top: a viewport 100
    // high gives heights from 4 to 95. The maximum keeps the range for Pick above zero when the
    // viewport is 8 pixels high or less.
    const QPoint at(20 + Pick(40), 4 + Pick(std::max(1, viewport->height() - 8)));
    Note(QStringLiteral("%1 onto %2 at %3,%4")
             .arg(Quoted(item->text(0)), Name(target))
             .arg(at.x())
             .arg(at.y()));
    CDataSourceView* view = app_.GetDataSourceView();
    view->scrollToItem(item);
    Settle();
    DragWithMouse(view->viewport(), TreeLabelPoint(view, item), viewport, at);
    QTest::qWait(20);
    Settle();
    return true;
  }

  // --- Stores, saves and reopens --------------------------------------------------------------

  CActionItem* Item() const { return AtPath(document_, path_); }

  CActionsWindow* ActionsWindow() const {
    // The document's views are of several kinds, so the one wanted is found by its type; null when
    // none of them is it.
    for (CView* view : document_->Views()) {
      if (auto* window = dynamic_cast<CActionsWindow*>(view)) return window;
    }
    return nullptr;
  }

  // A double click on the action's row, as the window system delivers it.
  bool OpenEditor() {
    user_.agreeing = true;
    CActionsWindow* actions = ActionsWindow();
    CActionItem* item = Item();
    if (actions == nullptr || item == nullptr) return Fail("no actions window or no action");
    CActionTreeCtrl* tree = actions->Tree();
    QTreeWidgetItem* row = tree->RowOf(item);
    tree->scrollToItem(row);
    Settle();
    QWidget* viewport = tree->viewport();
    const QPoint at = tree->visualItemRect(row).center();
    const QPoint global = viewport->mapToGlobal(at);
    // The double click goes to the window and lands on whatever lies at that point. Without this
    // check it could open something else, and the failure would appear only later as a missing
    // editor.
    if (QApplication::widgetAt(global) != viewport) {
      return Fail("another window covers the action's row");
    }
    QWindow* window = viewport->window()->windowHandle();
    // Sent to the window and not to the widget, so that Qt finds the receiver itself as it does
    // for a real mouse. The point is therefore converted from the viewport to the screen and from
    // there to the window.
    QTest::mouseDClick(window, Qt::LeftButton, {}, window->mapFromGlobal(global));
    (void)QTest::qWaitFor([item] { return item->EditorWindow() != nullptr; }, 2000);
    Settle();
    editor_ =
        item->EditorWindow() != nullptr ? dynamic_cast<QWidget*>(item->EditorWindow()) : nullptr;
    if (editor_ == nullptr) return Fail("the double click opened no editor");
    EXPECT_TRUE(QTest::qWaitForWindowExposed(editor_));
    Settle();
    return true;
  }

  void CloseEditor() {
    user_.agreeing = true;
    QWidget* frame = editor_;
    // The editor is content inside an MDI frame; the user closes the frame, and so does this.
    while (frame != nullptr && qobject_cast<QMdiSubWindow*>(frame) == nullptr) {
      frame = frame->parentWidget();
    }
    // A failed assertion only leaves this function, which returns nothing, so Store asks for
    // failures after calling it.
    ASSERT_NE(frame, nullptr);
    frame->close();
    Settle();
    // processEvents does not carry out deletions requested with deleteLater at this loop level, so
    // they are sent explicitly. editor_ is a QPointer and turns null when the window is really
    // deleted, which is what the wait below looks for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor_ == nullptr || QTest::qWaitFor([this] {
                  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                  return editor_ == nullptr;
                }))
        << "the editor stays open after its frame closed";
  }

  QStringList Shown() {
    // The pages are noted before the snapshot is taken. Same uses them to bring a reopened window
    // to the same pages before comparing.
    pages_ = Pages();
    QString text =
        Snapshot(editor_, spec_.detail_lists).join(QLatin1Char('\n')) + QLatin1Char('\n');
    // The changes work on the whole text and in their stored order, so a pattern may span several
    // lines. The newline at the end lets a pattern that includes the line break match the last
    // line too, and lines emptied by a replacement are dropped afterwards.
    for (const auto& [pattern, replacement] : changes_) text.replace(pattern, replacement);
    QStringList out = text.split(QLatin1Char('\n'));
    out.removeAll(QString());
    return out;
  }

  // What the window shows, an open cell as its text.
  QStringList Unmarked() {
    // None of the spec's own changes are applied here. Store thus learns whether the window shows
    // literally the same, and not only the same after the allowed changes.
    const QRegularExpression open(kOpenCell.pattern);
    QStringList lines = Snapshot(editor_, spec_.detail_lists);
    for (QString& line : lines) line.replace(open, kOpenCell.replacement);
    return lines;
  }

  // The page each tab widget shows, in the window's order.
  std::vector<int> Pages() const {
    std::vector<int> pages;
    for (QTabWidget* tabs : editor_->findChildren<QTabWidget*>())
      pages.push_back(tabs->currentIndex());
    return pages;
  }

  // Compares with what the window showed before, once the user has turned to the pages it
  // showed then (a window reopens on its first page, and what lies beside the pages may follow
  // the page shown).
  bool Same(const QStringList& before, const char* after_what) {
    if (editor_ == nullptr) return Fail(std::string("no editor after ") + after_what);
    const QString joined = before.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // When the window was in a state that the spec declares as not kept, the comparison is skipped
    // and counts as passed; the reason goes to the log.
    for (const UnkeptState& state : spec_.unkept_states) {
      if (QRegularExpression(state.pattern, QRegularExpression::MultilineOption)
              .match(joined)
              .hasMatch()) {
        Note(QStringLiteral("(not compared: %1)").arg(QLatin1String(state.reason)));
        return true;
      }
    }
    const QList<QTabWidget*> tabs = editor_->findChildren<QTabWidget*>();
    // Tab widgets are matched by their place in findChildren, where an outer one comes before
    // those inside it, so the outer page is turned first and the inner tabs are visible by their
    // turn. This must happen before the call of Shown, which overwrites pages_.
    for (size_t i = 0; i < pages_.size() && i < static_cast<size_t>(tabs.size()); ++i) {
      if (tabs[i]->isVisible() && tabs[i]->currentIndex() != pages_[i] && pages_[i] >= 0 &&
          tabs[i]->isTabEnabled(pages_[i])) {
        Walker::TurnTo(tabs[i], pages_[i]);
      }
    }
    QStringList after = Shown();
    KeepEmptied(joined, after);
    if (after == before) return true;
    return Fail(std::string("the window shows something else after ") + after_what + ":\n" +
                SnapshotDiff(before, after));
  }

  // Where the window showed an emptied control that leaves what the action held, what it shows
  // there now is taken as empty.
  void KeepEmptied(const QString& before, QStringList& after) const {
    if (spec_.kept_when_emptied.empty()) return;
    QString text = after.join(QLatin1Char('\n')) + QLatin1Char('\n');
    for (const KeptWhenEmptied& kept : spec_.kept_when_emptied) {
      // Such a pattern needs two groups: the first tells which control it is, the second holds its
      // content. If the text before has an empty second group and the text now has "x" under the
      // same first group, the x is cut out and the two compare as equal.
      const QRegularExpression pattern(kept.pattern, QRegularExpression::MultilineOption);
      QRegularExpressionMatchIterator emptied = pattern.globalMatch(before);
      while (emptied.hasNext()) {
        const QRegularExpressionMatch was = emptied.next();
        if (!was.captured(2).isEmpty()) continue;
        QRegularExpressionMatchIterator now = pattern.globalMatch(text);
        while (now.hasNext()) {
          const QRegularExpressionMatch is = now.next();
          if (is.captured(1) != was.captured(1)) continue;
          text.remove(is.capturedStart(2), is.capturedLength(2));
          // The removal shifts the positions of later matches, so the search ends here; the next
          // emptied control searches the changed text from the start.
          break;
        }
      }
    }
    after = text.split(QLatin1Char('\n'));
    after.removeAll(QString());
  }

  bool Store() {
    // Both views of the window are needed before it closes: the literal one decides whether a
    // second store must give the same bytes, the other is compared after the reopen.
    const QStringList raw = Unmarked();
    const QStringList before = Shown();
    CloseEditor();
    if (::testing::Test::HasFailure()) return Fail("closing the editor failed");
    const std::string stored = SectionBytes(*Item()->Specification());
    // The result tells Perform that the store was carried out, not that it went well. A failure
    // has set failed_, and that ends the run.
    if (!OpenEditor() || !Same(before, "a store and reopen")) return true;
    // An editor that shows just what it showed when it stored stores the same again (after an
    // on-purpose change, such as an empty start shown as 1, it may store what it shows now).
    if (Unmarked() != raw) return true;
    // Closing a freshly opened window that nobody touched stores once more, and the bytes must not
    // move. This finds values that drift a little with each store though the window looks the
    // same.
    CloseEditor();
    const std::string again = SectionBytes(*Item()->Specification());
    if (again != stored) {
      Fail("a second store without an edit changed the action:\n" + TextDiff(stored, again));
    }
    OpenEditor();
    return true;
  }

  bool Save() {
    const QStringList before = Shown();
    user_.agreeing = true;
    // The menu takes no focus: a cell or edit that has it keeps it through File > Save. Only a
    // focus outside the editor is moved into it, as a click there would.
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || (focus != editor_ && !editor_->isAncestorOf(focus))) {
      editor_->setFocus(Qt::MouseFocusReason);
    }
    if (!Choose(Command::kFileSave, "File > Save")) return false;
    Settle();
    if (document_->IsModified()) return Fail("the file is still modified after File > Save");
    // The window stays open during a save, so this checks that saving leaves what the user sees
    // alone.
    Same(before, "File > Save");
    return true;
  }

  bool Reload() {
    // Saving first leaves the file unmodified, so closing it loses nothing and the bytes read
    // below are what the file should give back.
    if (!Save()) return true;
    const QStringList before = Shown();
    const std::string saved = SectionBytes(*Item()->Specification());
    CloseEditor();
    CActionsWindow* actions = ActionsWindow();
    QWidget* viewport = actions->Tree()->viewport();
    // A click beside the rows makes the file's window the active one, for File > Close.
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      QPoint(viewport->width() - 4, viewport->height() - 4));
    Settle();
    if (!Choose(Command::kFileClose, "File > Close")) return true;
    Settle();
    CDocTemplate* files = app_.Template(TemplateId::kApplicationFile);
    if (!files->Documents().empty()) return Fail("the file is still open after File > Close");
    if (!Choose(Command::kFileOpen, "File > Open")) return true;
    Settle();
    if (files->Documents().size() != 1) return Fail("File > Open opened no file");
    // The document from before the close is gone. The new one must be in place before Item() is
    // called, since that walks the tree of document_.
    document_ = qobject_cast<CWinQueryDocument*>(files->Documents().front());
    app_.SetCurrentQueryDocument(document_);
    if (Item() == nullptr) return Fail("the reopened file lacks the action");
    const std::string loaded = SectionBytes(*Item()->Specification());
    // The bytes are compared before the editor opens, so a fault in writing or reading the file is
    // told apart from one in how the window shows the action.
    if (loaded != saved) {
      return Fail("the saved file reloads to another action:\n" + TextDiff(saved, loaded));
    }
    if (OpenEditor()) Same(before, "saving, closing and opening the file");
    return true;
  }

  // A menu command chosen as the user chooses it: only while its item is not greyed.
  bool Choose(Command id, const char* menu) {
    CCommandTable& table = app_.MainFrame()->CommandTable();
    if (!table.Update(id).enabled) return Fail(std::string(menu) + " is greyed");
    if (!table.Run(id)) return Fail(menu);
    return true;
  }

  static std::string TextDiff(const std::string& before, const std::string& after) {
    auto lines = [](const std::string& text) {
      QStringList out = QString::fromStdString(text).split(QLatin1Char('\n'));
      return out;
    };
    return SnapshotDiff(lines(before), lines(after));
  }

  // Always returns false, so a caller can report and leave in one statement. Setting failed_ ends
  // the loop in Go and prevents the closing reload.
  bool Fail(const std::string& what) {
    failed_ = true;
    std::ostringstream out;
    out << spec_.editor << ": " << what << "\nseed " << RandomEditSeed() << ", step " << step_
        << " (VELMO_RANDOM_EDIT_SEED=" << RandomEditSeed() << "); the steps that led here:\n";
    for (const std::string& line : log_) out << "  " << line << "\n";
    out << "These steps alone: VELMO_RANDOM_EDIT_ONLY=";
    for (size_t i = 0; i < performed_.size(); ++i) out << (i > 0 ? "," : "") << performed_[i];
    // The failing step is usually not in performed_ yet, because it never ended, and is added
    // here. After steps 1, 2 and 5, a failure in step 7 prints 1,2,5,7, which is the form that
    // OnlySteps reads.
    if (performed_.empty() || performed_.back() != step_) {
      out << (performed_.empty() ? "" : ",") << step_;
    }
    out << "\n";
    ADD_FAILURE() << out.str();
    return false;
  }

  CAdminApplication& app_;
  CWinQueryDocument* document_;
  std::vector<int> path_;
  const RandomEditSpec& spec_;
  // Applied from first to last; the constructor puts them in the order that open cells need.
  std::vector<std::pair<QRegularExpression, QString>> changes_;
  std::mt19937 random_;
  uint32_t editor_hash_ = 0;
  std::vector<int> performed_;
  std::vector<int> pages_;  // as the last snapshot found them
  RandomUser user_;
  std::vector<std::string> log_;
  std::map<Op, int> reached_;
  // A QPointer, because the window deletes itself when it closes; null means that no editor is
  // open.
  QPointer<QWidget> editor_;
  QPointer<QWidget> last_edit_;
  int step_ = 0;
  bool failed_ = false;
};

}  // namespace

QStringList Snapshot(QWidget* window, const QStringList& detail_lists) {
  Walker walker(window, detail_lists);
  walker.Walk(window, 0);
  return walker.Lines();
}

std::string SnapshotDiff(const QStringList& before, const QStringList& after) {
  const int n = static_cast<int>(before.size());
  const int m = static_cast<int>(after.size());
  // common[i][j] is the length of the longest common run of lines, gaps allowed, of before from i
  // on and after from j on. The extra row and column of zeros stand for the used-up lists, and the
  // table is filled from the end because each cell needs its right and lower neighbours.
  std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
  for (int i = n - 1; i >= 0; --i) {
    for (int j = m - 1; j >= 0; --j) {
      common[i][j] = before[i] == after[j] ? common[i + 1][j + 1] + 1
                                           : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  struct Line {
    char mark;
    QString text;
  };
  std::vector<Line> lines;
  int i = 0, j = 0;
  // Equal lines are kept; otherwise the step that leaves more lines in common is taken, and on a
  // tie the added line comes first. For a, b, c against a, x, c the result is a kept, x added, b
  // removed, c kept.
  while (i < n || j < m) {
    if (i < n && j < m && before[i] == after[j]) {
      lines.push_back({' ', before[i++]});
      ++j;
    } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
      lines.push_back({'+', after[j++]});
    } else {
      lines.push_back({'-', before[i++]});
    }
  }
  std::string out;
  int last = -10;
  for (int k = 0; k < static_cast<int>(lines.size()); ++k) {
    bool near = false;
    for (int d = -2; d <= 2; ++d) {
      const int at = k + d;
      if (at >= 0 && at < static_cast<int>(lines.size()) && lines[at].mark != ' ') near = true;
    }
    if (!near) continue;
    if (k != last + 1) out += "  ...\n";
    out += lines[k].mark;
    out += ' ';
    out += lines[k].text.toStdString();
    out += '\n';
    last = k;
  }
  return out;
}

const char* OpName(Op op) {
  // There is no default case, so a compiler can warn when a new operation has no name here.
  switch (op) {
    case Op::kType:
      return "type";
    case Op::kUndo:
      return "undo";
    case Op::kChoose:
      return "choose";
    case Op::kCheck:
      return "check";
    case Op::kRadio:
      return "radio";
    case Op::kTurnPage:
      return "turn page";
    case Op::kCellEdit:
      return "cell edit";
    case Op::kInsertRow:
      return "insert row";
    case Op::kDeleteRow:
      return "delete row";
    case Op::kMoveRow:
      return "move row";
    case Op::kChooseRow:
      return "choose row";
    case Op::kDropTable:
      return "drop table";
    case Op::kDropColumn:
      return "drop column";
    case Op::kStore:
      return "store";
    case Op::kSave:
      return "save";
    case Op::kReload:
      return "reload";
  }
  return "?";
}

std::vector<int> OnlySteps() {
  std::vector<int> steps;
  // Entries that are not numbers or are below 1 are dropped: "3, x, 0, 17" gives 3 and 17. An
  // empty result means that all steps run. The sorting matters to Go, which takes the last entry
  // as the end and searches the list by halves.
  for (const QString& part :
       qEnvironmentVariable("VELMO_RANDOM_EDIT_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int step = part.trimmed().toInt(&ok);
    if (ok && step > 0) steps.push_back(step);
  }
  std::sort(steps.begin(), steps.end());
  return steps;
}

int RandomEditSteps(int default_steps) {
  bool ok = false;
  const int steps = qEnvironmentVariableIntValue("VELMO_RANDOM_EDIT_STEPS", &ok);
  // A missing, unreadable, zero or negative value falls back to the caller's default.
  return ok && steps > 0 ? steps : default_steps;
}

uint32_t RandomEditSeed() {
  bool ok = false;
  const uint seed = qEnvironmentVariable("VELMO_RANDOM_EDIT_SEED").toUInt(&ok);
  // A seed of 0 counts as given. Without a readable one the fixed number is used, so ordinary runs
  // repeat the same steps.
  return ok ? seed : 20261229u;
}

std::map<Op, int> RunRandomEdit(CAdminApplication& app, CWinQueryDocument*& document,
                                CActionItem* item, const RandomEditSpec& spec, int default_steps,
                                const QString& folder) {
  const int steps = RandomEditSteps(default_steps);
  Run run(app, document, item, spec, folder);
  std::map<Op, int> reached = run.Go(steps);
  // Handed back because each reload replaces the document, and the pointer that the caller passed
  // in would no longer be the open one. The item passed in belongs to the first document and is
  // not updated.
  document = run.Document();
  std::string summary = std::string(spec.editor) + ": " + std::to_string(steps) + " steps;";
  for (const auto& [op, count] : reached)
    summary += std::string(" ") + OpName(op) + " " + std::to_string(count);
  std::cout << summary << std::endl;
  // Only a clean run of full length has to reach every operation; a shorter one, or one limited to
  // chosen steps, may well miss some. Looking up an operation that was never reached adds it to
  // the returned map with a count of 0.
  if (!::testing::Test::HasFailure() && steps >= default_steps && OnlySteps().empty()) {
    for (Op op : spec.operations) {
      EXPECT_GT(reached[op], 0) << spec.editor << ": the operation \"" << OpName(op)
                                << "\" was never reached in " << steps << " steps";
    }
    for (Op op : {Op::kStore, Op::kSave, Op::kReload}) {
      EXPECT_GT(reached[op], 0) << spec.editor << ": never a " << OpName(op);
    }
  }
  return reached;
}

}  // namespace velmo::test
