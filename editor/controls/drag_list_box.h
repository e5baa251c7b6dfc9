#pragma once

#include <QListWidget>
#include <QPointer>
#include <cstdint>

#include "editor/common/row_object.h"
#include "editor/controls/drag_protocol.h"
#include "editor/framework/command_target.h"
#include "editor/framework/messages.h"

namespace velmo {

class CDSPref;
class CTableDragList;

// The list box on which the editor's column and table lists are built. Its items show the
// objects of a bound list (one item per object, same order), can be dragged to reorder them or
// dropped on other windows, and it shows an insertion line while another control drags over it.
// The objects belong to the owner of the list, except that deleting items deletes their objects.
class CDragandDropListBox : public QListWidget, public CMessageTarget, public CCommandTarget {
  Q_OBJECT

 public:
  explicit CDragandDropListBox(QWidget* parent = nullptr);
  ~CDragandDropListBox() override;

  // Options that owners set after construction.
  CObList* bound_list = nullptr;  // not owned
  bool drops_accepted = true;
  bool reorder_allowed = true;
  bool focus_frame = true;
  bool custom_column_entry = false;
  bool meta_tag_entry = false;
  bool delete_allowed = true;
  void SetDragOutlineOnFrame(bool on_frame) { outline_on_frame_ = on_frame; }
  // A single-selection list (the default) or one in which several items can be selected.
  void SetMultipleSelection(bool multiple);
  bool IsSingleSelection() const;

  int AddItem(const QString& text, quintptr item_data);
  int InsertItem(int index, const QString& text, quintptr item_data);
  quintptr ItemData(int index) const;
  // Moves one item's text and data: deleted at from, inserted at to - 1 when from lies before to,
  // at to otherwise, or at the end when to lies beyond the list.
  void MoveString(int from, int to);
  bool DeleteItemByData(quintptr item_data);
  // The item under a point of the viewport; -1 when none.
  int ItemFromPoint(QPoint client_point) const;
  // As ItemFromPoint, but a point below the last item gives the item count.
  int ItemRectFromPoint(QPoint client_point, QRect* item_rect) const;
  // The item under a screen point (a payload's drop point); -1 when none.
  int GetDropIndex(QPoint screen_point) const;
  // The first drop remembers its data source; a drop from another is refused with a message.
  bool CheckDropDataSource(const CDSPref* dropped);
  QString GetDataSourceName() const { return data_source_name_; }
  void SetDataSourceName(const QString& name) { data_source_name_ = name; }

  // Refills the items from the bound list; a program's load, never an edit.
  virtual void ReloadItems(int top_index = 0);
  // Moves the selected items and their objects, as one block in their order, in front of the
  // first unselected item at or after to_index (to the end for an index outside the list).
  virtual void MoveSelectedItems(int to_index);
  virtual const CTableDragList* BuildDropPayload(QPoint screen_point, bool ctrl_held);
  virtual QString GetObjectText(const CObject* object) const;
  virtual quintptr GetObjectData(const CObject* object) const;
  virtual void InsertSpecialItem(Command command);
  // Deletes the selected items (asking first unless Ctrl is held): 0 done or nothing to delete,
  // -1 refused.
  virtual long OnDeleteSelection(int question_id);

  long HandleMessage(const WindowMessage& message) override;

 signals:
  void selectionChangedByUser();

 protected:
  virtual long OnDragEnter(QPoint screen_point);
  virtual long OnDragLeave();
  virtual long OnDragMove(QPoint screen_point);

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QRect InsertionLine(QPoint client_point) const;
  void SetLine(std::optional<QPoint> point);

  QPoint last_point_;  // screen
  QPoint press_point_;
  std::optional<QPoint> insertion_point_;
  int drag_item_ = -1;
  int selected_count_ = 0;
  bool pressed_ = false;
  bool press_seen_by_view_ = false;  // the last press went to Qt's handler too
  bool release_ends_double_click_ = false;
  bool dragging_ = false;
  bool outline_hidden_ = false;
  bool select_on_release_ = true;
  bool outline_on_frame_ = true;
  QString data_source_name_;
  CDragFocusRect outline_;
  QPointer<QWidget> frame_;
};

}  // namespace velmo
