#pragma once

#include <QString>
#include <memory>
#include <string>

#include "editor/controls/cell_editors.h"
#include "editor/controls/drag_list_ctrl.h"

namespace velmo {

class CColumnInfo;
class CDSPref;
class CTableDragList;

// The editable grid under every action editor: each row shows one row object, cells are edited
// in place with a text or a combo editor, columns dropped from a data source become rows, and the
// Insert, Delete, Edit and special-row commands work on the rows. Subclasses decide which cells
// are editable, which offer choices, how a row object is made from a column and how texts go
// back into the objects.
//
// The first click selects a row; a click on a cell of the one selected row edits it. Tab and
// Shift+Tab commit and go on to the next or previous editable cell, Enter commits (or opens the
// current cell), Esc closes without storing.
class CGridListCtrl : public CDragListCtrl {
  Q_OBJECT

 public:
  explicit CGridListCtrl(QWidget* parent = nullptr);
  ~CGridListCtrl() override;

  bool custom_column_entry = false;
  bool meta_tag_entry = false;
  bool separator_entry = false;
  bool insert_allowed = true;
  bool delete_allowed = true;
  // Subclasses clear it when they report a refused column, to report once per drop.
  bool drop_report_pending = true;

  void SetDataSourceName(const QString& name) { data_source_name_ = name; }
  QString GetDataSourceName() const { return data_source_name_; }
  // Sets the one table whose columns the grid may hold; the parent hears of a change.
  void SetTableName(const QString& name);
  QString GetTableName() const { return table_name_; }
  bool CheckDropDataSource(const CDSPref* dropped);

  int CurrentRow() const { return current_row_; }
  int CurrentColumn() const { return current_column_; }
  CHitsEditor& TextEditor() { return *edit_; }
  CHitsComboList& ComboEditor() { return *combo_; }

  // Stores the text of an open cell editor into its cell; editors call it before they store
  // their controls.
  void CommitEdits();

  // Overridable behaviour; see the class comment.
  virtual std::unique_ptr<CObject> CreateRowObject(const CColumnInfo* column);
  virtual bool AcceptDroppedTables(CTableDragList* payload);
  // Row -1 stands for the current row.
  virtual bool CanEditCell(int column, int row) const;
  virtual bool IsComboColumn(int column) const;
  virtual int GetCustomTextColumn() const;
  virtual void AdjustComboItems(int row, int column);
  virtual bool IsCellDisabled(int row, int column) const;
  virtual void InsertNewRow();
  // The dropped data source, for an owner whose action has none yet (or whose grid was empty).
  virtual void AdoptDroppedDataSource(const CDSPref* source, bool grid_was_empty);
  virtual bool IsEditing() const;
  virtual bool BeginEdit(int row, int column);
  virtual void EndEdit(bool commit);
  virtual void SetComboChoices(int column);
  void SetComboStyle(bool editable) { combo_editable_ = editable; }
  virtual bool GetCellRect(QRect* rect, int row, int column) const;
  virtual QString GetCellText(int row, int column) const;
  // Subclasses store the text into the row object first, then call this.
  virtual void SetCellText(int row, int column, const QString& text);
  virtual long OnCellEditorKillFocus();
  virtual bool FindNextEditableCell(int* row, int* column, bool forward);
  virtual bool MoveToNextCell(bool forward);
  virtual bool RepositionEditor();
  virtual void EditCustomText();
  // A custom or meta-tag row's text was changed with a double click; a window whose other lists
  // name the same column renames it there too.
  virtual void OnCustomTextChanged(const std::string& old_name, const std::string& new_name);
  virtual int32_t GetRowKind(const CObject* row) const;
  virtual void ScrollCellIntoView(int row, int column);
  // The next cell from (row, column) on that may be edited and holds text, the start included.
  virtual bool GetNextTextCell(int* row, int* column, QString* text) const;
  int GetSelectedRow() const;
  virtual void SelectCell(int row, int column);
  // Makes a cell the current one, for a subclass whose own editor opens on it.
  void SetCurrentCell(int row, int column) {
    current_row_ = row;
    current_column_ = column;
  }
  void InsertSpecialRow(Command command);

  long OnDropItems(const CTableDragList* payload);
  virtual long OnDeleteSelection(int question_id);
  const CTableDragList* BuildDropPayload(QPoint screen_point, bool ctrl_held) override;
  long HandleMessage(const WindowMessage& message) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // A key that the grid handles for its cell editors; true when it was consumed.
  bool HandleEditKey(QKeyEvent* event);
  int ColumnAt(QPoint viewport_point) const;
  // CreateRowObject, with the text of a custom or meta-tag column kept as written.
  std::unique_ptr<CObject> MakeRowObject(const CColumnInfo& column);
  void InsertRowObject(std::unique_ptr<CObject> object, int row);

  QString data_source_name_;
  QString table_name_;
  CHitsComboList* combo_;
  CHitsEditor* edit_;
  bool combo_editable_ = true;
  int current_row_ = -1;
  int current_column_ = -1;
  bool edit_entry_enabled_ = false;
};

}  // namespace velmo
