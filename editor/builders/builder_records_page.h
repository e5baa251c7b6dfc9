#pragma once

#include <memory>

#include "editor/builders/builder_display_options.h"
#include "editor/builders/builder_pages.h"
#include "model/actions/builder_groups.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace velmo {

class CPageText;

// The Record List page's Order By list: one item per sort entry, with its direction.
class COrderbyListBox : public CDragandDropListBox {
  Q_OBJECT

 public:
  explicit COrderbyListBox(QWidget* parent);
  void SetModel(TRecordsInfo* records) { records_ = records; }
  void Reload();
  long OnDeleteSelection(int question_id) override;
  void MoveSelectedItems(int to_index) override;

  // Changes the direction of the sort entry under the item (a click on its picture does it too).
  void ToggleDirection(int index);

  std::function<void()> on_changed;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TRecordsInfo* records_ = nullptr;
};

// The record list: the columns shown, their display, the sort order and the limit.
class TRecordsPropPage : public TSizablePropPage {
  Q_OBJECT

 public:
  TRecordsPropPage(IBuilderPageHost* host, QWidget* parent = nullptr);
  TInfoBase* GetInfo() const override;
  bool DeleteColumn(int32_t key) override;
  void UpdateColumnOptions() override;
  CPageText* TitleEdit() const override { return title_text; }
  CPageText* FindEdit(FindField field) const override;
  void ReplaceField(FindField field, int index, const QString& text) override;
  int HtmlKind(PageText text) const override {
    using G = TSearchGroupSpecification;
    return text == PageText::kHeader   ? G::kListHeaderField
           : text == PageText::kFooter ? G::kListFooterField
                                       : 0;
  }
  void RefreshControls() override;
  void SetDataSourceName(const QString& name) override;
  void OnKillActive() override;

  COrderbyListBox* order_by = nullptr;
  QLineEdit* title = nullptr;
  CPageText* title_text = nullptr;
  TDisplayOptions* display = nullptr;
  QRadioButton* limit = nullptr;
  QLineEdit* limit_count = nullptr;
  QRadioButton* no_maximum = nullptr;
  QCheckBox* multiple_pages = nullptr;

 protected:
  bool TakesDropAt(QPoint screen_point) const override;
  void DropElsewhere(const CTableDragList& payload) override;
  CDragandDropListBox* MovingList() const override;

 private:
  void OnLimitTo();
  void OnNoMaximum();
  void ShowNoMaximum();
  std::unique_ptr<TDisplayOptions> display_owner_;
  CPageText* limit_text_ = nullptr;  // the maximum as Find sees it
};

}  // namespace velmo
