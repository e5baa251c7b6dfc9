#pragma once

#include <QPointer>
#include <QStringList>
#include <QTreeWidget>
#include <optional>
#include <vector>

#include "editor/common/row_object.h"
#include "editor/controls/drag_protocol.h"
#include "editor/framework/command_target.h"
#include "editor/framework/messages.h"
#include "editor/framework/strings.h"

namespace velmo {

class CTableDragList;

// A report list whose rows show the objects of a list owned elsewhere, one row per object in the
// same order, and which takes part in the drag protocol: rows are dragged to reorder them or
// dropped on other windows, and other controls' drags show an insertion line over it.
class CDragListCtrl : public QTreeWidget, public CMessageTarget, public CCommandTarget {
  Q_OBJECT

 public:
  explicit CDragListCtrl(QWidget* parent = nullptr);
  ~CDragListCtrl() override;

  CObList* bound_list = nullptr;  // not owned
  bool drag_allowed = true;
  bool drops_allowed = true;
  bool reorder_allowed = true;

  // One column per title with its width in pixels; false for empty or unequal lists.
  bool InsertColumns(const QStringList& titles, const std::vector<int>& widths);
  bool InsertColumnsByIds(const std::vector<Str>& title_ids, const std::vector<int>& widths);
  int ColumnCount() const { return column_count_; }
  // Inserts a row with as many of the texts as there are columns.
  void InsertRow(const QStringList& texts, int row);
  // Rebuilds every row from the bound list; a program's load, never an edit.
  void ReloadRows();
  // Moves the selected rows and their objects, as one block in their order, in front of the first
  // unselected row at or after to_row (to the end for a row outside the list).
  void MoveSelectedRows(int to_row);
  // Selects or deselects one row, or every row for a negative index.
  void SetItemSelected(int row, bool select);
  int RowCount() const { return topLevelItemCount(); }
  int RowAt(QPoint viewport_point) const;
  QString RowText(int row, int column) const;

  // The texts of a row object, column by column; none refuses the object's texts, and its row
  // stays empty.
  virtual std::optional<QStringList> GetRowTexts(const CObject* row) const;
  virtual const CTableDragList* BuildDropPayload(QPoint screen_point, bool ctrl_held);

  long HandleMessage(const WindowMessage& message) override;

 protected:
  virtual long OnDragEnter(QPoint screen_point);
  virtual long OnDragLeave();
  virtual long OnDragMove(QPoint screen_point);
  // Starts a row drag at a viewport point; false when dragging is not allowed.
  bool BeginRowDrag(int row, QPoint viewport_point);
  // The row a press armed for dragging; -1 when none.
  int drag_candidate_ = -1;
  QPoint press_point_;
  int select_on_release_ = -1;
  // Whether the last press went to Qt's handler too: a double click after one that did not is
  // told by this control (TellDoubleClick).
  bool press_seen_by_view_ = false;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QRect InsertionLine(QPoint client_point) const;
  void EndRowDrag(QPoint global, bool ctrl);

  CDragFocusRect outline_;
  bool dragging_ = false;
  bool line_shown_ = false;
  bool outline_hidden_ = false;
  QPoint insertion_point_;
  QPoint last_point_;  // screen
  int drag_item_ = -1;
  int column_count_ = 0;
  QPointer<QWidget> frame_;
};

}  // namespace velmo
