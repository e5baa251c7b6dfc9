#pragma once

#include <QPointer>
#include <functional>
#include <string>
#include <unordered_map>

#include "editor/appfile/action_tree_model.h"
#include "editor/appfile/win_query_document.h"
#include "editor/controls/cell_editors.h"
#include "editor/controls/drag_tree_ctrl.h"
#include "editor/framework/command_ids.h"

namespace velmo {

// The action tree of one application file: a row for the file and one for each action, with the
// columns Action, Attributes, Data Source and Comments. It is a view of the document's
// CActionTreeModel, which holds every rule; the control turns points into tree positions, shows
// where a new action would go, and follows the model's changes row by row, so that an edit never
// rebuilds the tree.
//
// New actions come from the actions palette, by a click with a tool (the next click in the tree
// inserts it) or by a drag; rows are moved by dragging, copied by dragging with Ctrl or onto
// another window, and renamed in place (F2, or a second click on the selected row's label).
class CActionTreeCtrl : public CDragTreeCtrl, public CMessageTarget {
  Q_OBJECT

 public:
  enum Column { kColumnAction, kColumnAttributes, kColumnDataSource, kColumnComments };
  static constexpr int kMaxNameLength = 31;

  explicit CActionTreeCtrl(QWidget* parent = nullptr);
  ~CActionTreeCtrl() override;

  // Shows the document's tree; null detaches. PopulateTree makes every row again.
  void SetDocument(CWinQueryDocument* document);
  CWinQueryDocument* Document() const { return document_; }
  CActionTreeModel* Model() const;
  void PopulateTree();
  // Brings the rows in step with the model: rows are made only for new actions and moved only
  // when their place changed.
  void SyncWithModel();

  QTreeWidgetItem* RootRow() const { return root_row_; }
  QTreeWidgetItem* RowOf(const CActionItem* item) const;
  CActionItem* ItemOf(const QTreeWidgetItem* row) const;
  // Rows made since the tree was populated; an edit adds only the rows of new actions.
  size_t RowsMade() const { return rows_made_; }
  // The texts and picture of the item's row, again (after its name, comment or state changed).
  void UpdateRow(const CActionItem* item);
  void SetRootLabel(const QString& title);
  void ExpandAncestors(QTreeWidgetItem* row);

  // Where an action dropped or inserted at a point of the viewport goes.
  struct Place {
    CActionItem* parent = nullptr;
    size_t index = 0;
  };
  Place PlaceAt(QPoint client) const;
  // The row whose children a drop at the point joins, or null when it goes beside a row.
  QTreeWidgetItem* DropContainer(QPoint client) const;
  // Beside which row: 1 after the row under the point, -1 before it, 0 into the drop container.
  int DropSide(QPoint client) const;

  // The mark that shows where an action would go, while a tool or a drag is over the tree.
  void ShowInsertMark(QPoint client);
  void HideInsertMark();
  bool InsertMarkShown() const { return mark_shown_; }
  // Around a container's label, or a bar two pixels high between rows.
  QRect InsertMarkRect() const { return mark_rect_; }
  bool InsertMarkIsFrame() const { return mark_frame_; }

  // Renaming in place. EndLabelEdit is false when the name was refused and editing goes on.
  void BeginLabelEdit();
  bool EndLabelEdit();
  void CancelLabelEdit();
  bool IsEditingLabel() const { return label_editor_->IsOpen(); }
  CHitsEditor* LabelEditor() const { return label_editor_; }
  // Replace gives the selected action a new name; false when it is refused.
  bool RenameSelected(const std::string& name);

  // Edit > Delete: asks first unless told not to.
  void EditDelete(bool ask);
  // Selects every row but the file's.
  void SelectAllActions();
  // Selects the items' rows alone; the first becomes the caret and is scrolled into view.
  void SelectItems(const std::vector<CActionItem*>& items);
  // Inserts a new action of the tool's kind at the point, as a click with the tool does.
  CActionItem* InsertFromTool(QPoint client, Command tool, bool open);
  // Inserts copies of a payload at its screen point (a drop from the palette or a tree).
  void DropActions(const CActionDragList& payload);

  // Asked to open an action's editor (Enter, a double click, a drop that opens).
  std::function<void(CActionItem*)> on_open;
  // The selection changed (by the user or by an edit).
  std::function<void()> on_selection_changed;
  // Every row's texts again (a page changed an action's comment).
  void RefreshRows();

  long HandleMessage(const WindowMessage& message) override;

 protected:
  void DragEnterTarget(QPoint client) override;
  void DragLeaveTarget(QPoint client) override;
  bool DragMoveTarget(QPoint client) override;
  void DropWithin(QPoint client) override;
  void DropAt(QPoint screen) override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void timerEvent(QTimerEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidgetItem* MakeRow(CActionItem* item);
  void FillRow(QTreeWidgetItem* row, const CActionItem* item);
  void ForgetRow(CActionItem* item);
  void ClearRows();
  void ShowModelSelection();
  void TakeSelection();
  Command CurrentTool() const;
  void SetCurrentTool(Command tool);
  int IconLeft(const QTreeWidgetItem* row) const;
  QTreeWidgetItem* LastVisibleRow() const;
  int RowHeight() const;
  void ActionDragOver(QPoint global, bool entering);
  void RequestOpen(CActionItem* item);

  QPointer<CWinQueryDocument> document_;
  QTreeWidgetItem* root_row_ = nullptr;
  std::unordered_map<const CActionItem*, QTreeWidgetItem*> rows_;
  std::function<void(CActionItem*)> document_on_removed_;
  size_t rows_made_ = 0;
  bool syncing_ = false;

  QPoint mark_point_;
  QRect mark_rect_;
  bool mark_frame_ = false;
  bool mark_shown_ = false;
  bool auto_scrolled_ = false;

  CHitsEditor* label_editor_;
  QTreeWidgetItem* editing_row_ = nullptr;
  QPoint press_point_;
  bool press_on_caret_ = false;
  bool rename_armed_ = false;
  int rename_timer_ = 0;
  bool tool_press_ = false;
};

}  // namespace velmo
