#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "editor/common/join_info.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace velmo {

class CTableInfo;

// What the join prompt's user chose for a table that no join reaches yet.
enum class JoinPromptAnswer { kCancel, kLater, kDefine };
JoinPromptAnswer RunJoinPrompt(const std::string& table, QWidget* parent);

// The operator's row text in the Joins list (" =  ", " *= ", " =* "), empty for any other code.
QString JoinOperatorRowText(FourCC op);
// "table.column" cut to 25 characters and "..." past 26, a tab, the operator, the other side.
QString FormatJoinRow(const CJoinInfo& join);

// Join Definition: one join between two tables of the given catalog tables.
class CJoinWindow : public QDialog {
  Q_OBJECT

 public:
  CJoinWindow(const std::vector<const CTableInfo*>& tables, QWidget* parent = nullptr);

  void SetJoin(const CJoinInfo* join, bool lock_first_table);
  void GetJoin(CJoinInfo* join) const;
  // Fills the controls; false when the dialog cannot run (no tables, an unknown second table).
  bool FillTables();

  QComboBox* Table1() const { return table1_; }
  QComboBox* Table2() const { return table2_; }
  QListWidget* Columns1() const { return columns1_; }
  QComboBox* Operator() const { return operator_; }
  QPushButton* OkButton() const { return ok_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static QString TableText(const CTableInfo& table);
  void FillColumns(int side, int index);
  // Shows each column's name cut to the list's width.
  static void ElideColumnNames(QListWidget* list);
  void UpdateExplanation(int side);
  void UpdateOk();

  std::vector<const CTableInfo*> tables_;
  std::string table1_text_, column1_text_, table2_text_, column2_text_;
  FourCC op_ = kPlainJoin;
  bool lock_first_ = false;
  QComboBox* table1_;
  QListWidget* columns1_;
  QComboBox* table2_;
  QListWidget* columns2_;
  QComboBox* operator_;
  QLabel* side1_;
  QLabel* side2_;
  QLabel* explanation_;
  QPushButton* ok_;
};

// Joins: the list of an action's joins with New, Modify and Delete. It edits copies; the caller
// takes them after OK.
class CJoinsWindow : public QDialog {
  Q_OBJECT

 public:
  explicit CJoinsWindow(QWidget* parent = nullptr);

  void SetJoins(const CObList& joins);
  CObList& GetJoins() { return joins_; }
  QListWidget* List() const { return list_; }

  void OnNew();
  void OnModify();
  void OnDelete();

  // The current data source's tables while it is connected; empty otherwise.
  static std::vector<const CTableInfo*> ConnectedTables();

 private:
  // The selected join's row; -1 when none is selected.
  int SelectedRow() const;
  void UpdateButtons();

  CObList joins_;
  QListWidget* list_;
  QPushButton* ok_ = nullptr;
  QPushButton* new_;
  QPushButton* modify_;
  QPushButton* delete_;
};

}  // namespace velmo
