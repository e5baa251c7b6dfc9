#pragma once

// A seeded random edit of one action's window: the user's operations (typing, choosing, checking,
// cell edits, row deletes and moves, drops from the data-source tree, undo) with stores, saves,
// closes and reopens between them. After each of those the window must show what it showed
// before, but for what the editor's store changes on purpose, and a saved file must reload to the
// same action.
//
// VELMO_RANDOM_EDIT_SEED and VELMO_RANDOM_EDIT_STEPS choose the seed and the number of steps; a
// failure names the seed, the step and the operations that led there. Each step draws from its
// own seed, so VELMO_RANDOM_EDIT_ONLY (step numbers, separated by commas) repeats some steps of a
// run alone, to find the fewest that still fail.

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

class QTreeWidgetItem;
class QWidget;

namespace velmo {
class CActionItem;
class CAdminApplication;
class CWinQueryDocument;
}  // namespace velmo

namespace velmo::test {

// What a window shows, one line per control in the order the window made them: every edit's
// text, each combo's choice and entries, check and radio states, every row of lists and grids,
// labels and buttons, each with its enable state. Every page of a tab widget is turned to with the
// mouse and read, and the page first shown is turned to again. The controls beside a list of one
// of the detail_lists classes are read once for each of its entries, chosen with the mouse.
QStringList Snapshot(QWidget* window, const QStringList& detail_lists = {});
// The lines that differ, as a unified listing: "-" before, "+" after, two lines of context.
std::string SnapshotDiff(const QStringList& before, const QStringList& after);

// What an editor's store changes on purpose in what the window shows: every match in both
// snapshots, their lines joined by '\n', is replaced (\1 and so on name its groups; '^' and '$'
// match at each line); lines left empty are dropped. A snapshot shows an open cell as
// `"its editor's text" [open over "the cell's text"]`; the changes whose pattern names
// "[open over" come first, then every open cell becomes its editor's text (what a store takes),
// then the other changes apply.
struct ShownChange {
  QString pattern;
  QString replacement;
  const char* reason;
};

// The user's operations. Each editor names those its window offers; every one named must be
// reached at the default number of steps.
enum class Op {
  kType,        // typing, Backspace or select all and Delete in a line or text edit
  kUndo,        // Ctrl+Z in the edit typed in last
  kChoose,      // an entry of a combo box, from its popup
  kCheck,       // a check box
  kRadio,       // a radio button
  kTurnPage,    // a tab of a tab widget
  kCellEdit,    // a grid cell: the click that opens it, typing or a choice, Enter or Tab
  kInsertRow,   // Edit > Insert by its key on a grid, a row of it clicked first or none
  kDeleteRow,   // a grid row or list entry selected with the mouse and Delete pressed
  kMoveRow,     // a grid row or list entry dragged to another place
  kChooseRow,   // a row of a list or a plain tree clicked
  kDropTable,   // a table of the data-source tree dragged onto a grid or list
  kDropColumn,  // a column of the data-source tree dragged onto a grid or list
  kStore,       // the editor closed, which stores, and opened again from the actions window
  kSave,        // File > Save with the editor open
  kReload,      // saved, the file closed and opened again, the action opened from it
};
const char* OpName(Op op);

// A state of the window that the action does not keep, on purpose: while a snapshot matches the
// pattern, a store and reopen may show the window otherwise, and only the file is compared.
struct UnkeptState {
  QString pattern;
  const char* reason;
};

// A control that, emptied, leaves what the action held: the pattern's group 1 is the lines before
// the text, group 2 the text. Where the snapshot before a store, a save or a reopen shows it empty,
// the window may show there what was stored before; all else is compared.
struct KeptWhenEmptied {
  QString pattern;
  const char* reason;
};

struct RandomEditSpec {
  const char* editor;          // for messages
  std::vector<Op> operations;  // what the window offers; kStore, kSave and kReload always
  std::vector<ShownChange> shown_changes;
  std::vector<UnkeptState> unkept_states;
  // The classes of lists whose chosen entry the controls beside them show (see Snapshot).
  QStringList detail_lists;
  // The data-source tree's node of the test database, its tables shown; for the drops.
  std::function<QTreeWidgetItem*()> tables;
  std::vector<KeptWhenEmptied> kept_when_emptied = {};
};

// The number of steps of one run: VELMO_RANDOM_EDIT_STEPS, or the given default.
int RandomEditSteps(int default_steps);
// The steps of VELMO_RANDOM_EDIT_ONLY in order; empty for all.
std::vector<int> OnlySteps();
uint32_t RandomEditSeed();

// Runs the random edit on the action of the application file, which must be open in its actions
// window and saved nowhere yet (document follows the file as it is closed and opened again); the
// run has VELMO_RANDOM_EDIT_STEPS steps, or default_steps. Files go to folder. Failures are
// reported as test failures, and so is an operation that `spec` names but never reached in a run of
// default_steps or more. Returns how often each operation was reached.
std::map<Op, int> RunRandomEdit(CAdminApplication& app, CWinQueryDocument*& document,
                                CActionItem* item, const RandomEditSpec& spec, int default_steps,
                                const QString& folder);

}  // namespace velmo::test
