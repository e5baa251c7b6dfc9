#pragma once

// The base of the Search Builder's three pages: a column list on the left that takes tables and
// columns dropped from the data-source view, and the Column Options of the one selected column on
// the right. The pages are thin: every choice goes straight into the page model of the document
// (TSearchInfo, TRecordsInfo, TDetailsInfo), and the models move to and from the group action.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "editor/builders/search_builder.h"
#include "editor/controls/drag_list_box.h"
#include "editor/controls/property_sheet.h"
#include "editor/framework/command_ids.h"
#include "editor/framework/messages.h"

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;

namespace velmo {

class CColumnInfo;
class CPageText;
class CTableDragList;
class TSizablePropPage;

// The column list of every page: items "table.column", each carrying its column's key.
class CColsListBox : public CDragandDropListBox {
  Q_OBJECT

 public:
  explicit CColsListBox(TSizablePropPage* page, QWidget* parent);

  // The key of the one selected item; -1 when none or several are selected.
  int32_t SelectedKey() const;
  std::vector<int32_t> SelectedKeys() const;
  // The list's keys in item order.
  std::vector<int32_t> Keys() const;

  void MoveSelectedItems(int to_index) override;
  const CTableDragList* BuildDropPayload(QPoint screen_point, bool ctrl_held) override;
  long OnDeleteSelection(int question_id) override;

 private:
  TSizablePropPage* page_;
};

// What the pages ask of the window that holds them.
class IBuilderPageHost {
 public:
  virtual ~IBuilderPageHost() = default;
  virtual TSearchBuilderModel* Model() const = 0;
  // The user changed the builder.
  virtual void SetModified() = 0;
  // A drop's data source, taken when the builder has none yet.
  virtual void AdoptDataSource(const CDSPref* definition) = 0;
  // Joins appeared or went: the action's joins attribute follows.
  virtual void JoinsChanged() = 0;
  // No column and no join is left: the builder gives its data source up.
  virtual void ReleaseDataSource() = 0;
  // The sheet's data-source name for every page and the status bar.
  virtual void ShowDataSourceName(const QString& name) = 0;
  // Brings up the HTML window of one of the group's page texts.
  virtual void OpenHtmlWindow(int kind) = 0;
  // The join prompt for a dropped table that no join reaches, and the join's definition.
  virtual JoinAnswer PromptJoin(const std::string& table, CJoinInfo& join) = 0;
};

class TSizablePropPage : public QWidget, public ISizablePage, public CMessageTarget {
  Q_OBJECT

 public:
  TSizablePropPage(IBuilderPageHost* host, const QString& list_label, QWidget* parent = nullptr);

  // The page model; null without a document.
  virtual TInfoBase* GetInfo() const = 0;
  // A dropped catalog column at the list index (-1: the end); false when the page refused it.
  // A page takes a column as often as it is dropped unless it says otherwise.
  virtual bool AddColumn(const CColumnInfo& column, int index);
  virtual bool DeleteColumn(int32_t key);
  // The Column Options from the selected column.
  virtual void UpdateColumnOptions() = 0;

  // The builder's data source; null while it has none.
  const CDSPref* DataSource() const;
  // The list again from the model, in key order.
  void ReloadColumnList();
  CColsListBox* ColumnList() const { return list_; }
  // Deletes the selected columns (asking first unless Ctrl is held); true when some went.
  bool DeleteSelectedColumns();
  // The key order from the list.
  void StoreKeyOrder();

  // The page's Attributes commands (600 to 610): whether one applies now, and running it.
  bool CanRunBuilderCommand(Command id) const;
  void RunBuilderCommand(Command id);
  // Moves the selected items of the focused list (the column list unless another list of the
  // page has the focus) one place up (-1) or down (1); false when they cannot move so.
  bool CanMoveSelection(int step) const;
  void MoveSelection(int step);

  // The table format and button captions of its page, and the wizard of the selected column's
  // field.
  void EditPageFormat();
  void EditButtonTitles();
  virtual bool CanEditFieldProperties() const { return false; }
  virtual void OnFieldProperties() {}

  // The page texts that HTML windows edit in the group action.
  enum class PageText { kHeader, kFooter, kNoResults, kDeleteResponse, kUpdateResponse };
  // The HTML window's text kind of one of the page's texts; 0 when the page has no such text.
  virtual int HtmlKind(PageText text) const = 0;

  // What Find searches on a page: each column's title, image path and decimals (by the column's
  // place in the list), and the record list's maximum.
  enum class FindField { kTitle, kImagePath, kDecimals, kMaximum };
  // Where a search starts (the selected column and the title's cursor), showing a match, and a
  // replaced text, which the page keeps whether or not its edit has the focus.
  int SearchStartIndex(bool from_top, int* position) const;
  void SelectFieldMatch(FindField field, int index, int position, int length);
  virtual void ReplaceField(FindField field, int index, const QString& text);
  // The page's title edit. Matches are byte ranges of the stored texts, which the edits map.
  virtual CPageText* TitleEdit() const = 0;
  // The edit that shows a field of the selected column; null for a field the page lacks.
  virtual CPageText* FindEdit(FindField field) const {
    return field == FindField::kTitle ? TitleEdit() : nullptr;
  }

  // The page comes into view with no column selected; leaving it settles what it left open.
  void OnSetActive();
  virtual void OnKillActive() {}

  // ISizablePage
  void LayoutControls() override {}
  void RefreshControls() override;
  void SetDataSourceName(const QString& name) override;

  long HandleMessage(const WindowMessage& message) override;

 protected:
  // The drop went onto this window of the page (the column list unless the page says otherwise).
  virtual bool TakesDropAt(QPoint screen_point) const;
  // A drop that another list of the page takes.
  virtual void DropElsewhere(const CTableDragList&) {}
  // The list that Move Up and Move Down act on.
  virtual CDragandDropListBox* MovingList() const { return list_; }
  // The selected column; null when none or several are selected.
  TColumnInfo* SelectedColumn() const;
  void Modified() { host_->SetModified(); }
  int32_t InsertColumnItem(int32_t key, const TColumnInfo& column, int index);

  IBuilderPageHost* host_;
  CColsListBox* list_;
  QVBoxLayout* outer_;
  QHBoxLayout* columns_;
  QGroupBox* options_;
  // While the program fills the controls, their signals change nothing.
  bool filling_ = false;

 private:
  long OnDropItems(const CTableDragList* payload);
  void InsertDroppedColumns(const CTableDragList& payload);
  long OnDeleteSelection();
};

// What the pages share: a column's item text ("table.column"), option boxes that keep to the
// width the page gives them, and the list of field types.
QString ColumnItemText(const TColumnInfo& column);
void CompactBoxes(QWidget* area);
void FillFieldTypes(QComboBox* box);

}  // namespace velmo
