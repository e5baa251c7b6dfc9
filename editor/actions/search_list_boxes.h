#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/controls/drag_list_box.h"

namespace velmo {

class CColumnBaseInfo;
class CColumnInfo;
class CSelectionPage;
class CTableDragList;

// The Select page's list boxes: selected columns, ORDER BY and GROUP BY rows.
class CSearchActionListBox : public CDragandDropListBox {
  Q_OBJECT

 public:
  CSearchActionListBox(CSelectionPage* page, QWidget* parent);
  QString GetObjectText(const CObject* object) const override;
  void InsertSpecialItem(Command command) override;
  long HandleMessage(const WindowMessage& message) override;
  long OnDeleteSelection(int question_id) override;
  // Custom and meta-tag rows named old take the new name.
  void RenameCustomColumn(const std::string& old_name, const std::string& new_name);

 protected:
  virtual long OnDropColumns(CTableDragList* payload) = 0;
  // A row for a custom or meta-tag column; null when the list refuses it (after saying why).
  virtual std::unique_ptr<CColumnBaseInfo> MakeSpecialRow(const std::string& name,
                                                          int32_t type) = 0;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Inserts the rows at the drop point (the end without one) and selects the first.
  void InsertRows(std::vector<std::unique_ptr<CObject>> rows, QPoint screen_point);
  bool UniqueIn(const CColumnInfo& column) const;

  CSelectionPage* page_;
};

class CSelColumnsListBox : public CSearchActionListBox {
  Q_OBJECT

 public:
  using CSearchActionListBox::CSearchActionListBox;
  const CTableDragList* BuildDropPayload(QPoint screen_point, bool ctrl_held) override;

 protected:
  long OnDropColumns(CTableDragList* payload) override;
  std::unique_ptr<CColumnBaseInfo> MakeSpecialRow(const std::string& name, int32_t type) override;
};

class CSelOrderbyListBox : public CSearchActionListBox {
  Q_OBJECT

 public:
  CSelOrderbyListBox(CSelectionPage* page, QWidget* parent);
  QString GetObjectText(const CObject* object) const override;
  void ReloadItems(int top_index = 0) override;

 protected:
  long OnDropColumns(CTableDragList* payload) override;
  std::unique_ptr<CColumnBaseInfo> MakeSpecialRow(const std::string& name, int32_t type) override;
  void mousePressEvent(QMouseEvent* event) override;
};

class CSelGroupbyListBox : public CSearchActionListBox {
  Q_OBJECT

 public:
  CSelGroupbyListBox(CSelectionPage* page, QWidget* parent);
  long OnDeleteSelection(int question_id) override;

 protected:
  long OnDropColumns(CTableDragList* payload) override;
  std::unique_ptr<CColumnBaseInfo> MakeSpecialRow(const std::string& name, int32_t type) override;
};

}  // namespace velmo
