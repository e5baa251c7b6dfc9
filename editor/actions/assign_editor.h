#pragma once

#include <QPointer>
#include <map>
#include <memory>

#include "editor/actions/action_window.h"
#include "editor/actions/assign_items.h"
#include "editor/controls/grid_list_ctrl.h"
#include "editor/controls/property_page_base.h"
#include "editor/framework/text_codec.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace velmo {

class CAssignGridListCtrl;
class CPageText;
class CSmartTextEdit;
class TAssignSpecification;

// "General" of an assignment: name, value and scope. Every change goes into the item's row.
class CAssignGeneralPropertyPage : public CPropertyPage {
  Q_OBJECT

 public:
  CAssignGeneralPropertyPage();
  ~CAssignGeneralPropertyPage() override;
  void SetAssignItem(CAssignItem* item, CAssignGridListCtrl* grid);
  CAssignItem* Item() const { return item_; }

  QLineEdit* NameEdit() const { return name_; }
  QComboBox* ScopeList() const { return scope_; }

 protected:
  void OnSetActive() override;

 private:
  void Load();

  CAssignItem* item_ = nullptr;
  CAssignGridListCtrl* grid_ = nullptr;
  QLineEdit* name_;
  std::unique_ptr<CPageText> name_text_;
  CSmartTextEdit* value_;
  std::unique_ptr<CPageText> value_text_;
  QComboBox* scope_;
  bool loading_ = false;
};

// "Cookie" of an assignment: expiry, path, domain and the secure flag.
class CAssignCookiePropertyPage : public CPropertyPage {
  Q_OBJECT

 public:
  CAssignCookiePropertyPage();
  void SetAssignItem(CAssignItem* item, CAssignGridListCtrl* grid);
  CAssignItem* Item() const { return item_; }

  QRadioButton* WhenQuits() const { return quits_; }
  QRadioButton* After() const { return after_; }
  QLineEdit* Number() const { return number_; }
  QComboBox* Unit() const { return unit_; }
  QRadioButton* ServerRoot() const { return root_; }
  QCheckBox* Secure() const { return secure_; }

 protected:
  void OnSetActive() override;

 private:
  void Load();
  void EnableControls();
  void RadioClicked();
  void ApplyExpiry();
  void Changed();

  CAssignItem* item_ = nullptr;
  CAssignGridListCtrl* grid_ = nullptr;
  QRadioButton *quits_, *after_, *root_, *other_path_, *current_server_, *other_domain_;
  QLineEdit *number_, *path_, *domain_;
  QComboBox* unit_;
  QCheckBox* secure_;
  bool loading_ = false;
};

// The grid of assignments: scope, name and value. The name is edited in one line, the value in
// several; assignment texts dropped from other programs ("NAME=x SCOPE=user VALUE=5") become rows;
// the selected row's properties follow the selection in the Properties bar.
class CAssignGridListCtrl : public CGridListCtrl {
  Q_OBJECT

 public:
  using CAssignItem = velmo::CAssignItem;

  explicit CAssignGridListCtrl(QWidget* parent = nullptr);
  ~CAssignGridListCtrl() override;

  void InsertAssignment(const std::string& name);
  void AddAssignment(const std::string& name, const std::string& value, const std::string& scope);
  // Shows the item's pages (General, and Cookie for the scope "Cookie") while the bar is visible;
  // null: the selected row's.
  void ShowItemProperties(CAssignItem* item = nullptr);
  CAssignItem* GetSelectedItem() const;
  CAssignItem* ItemAt(int row) const;
  // The bar stops showing the pages, and the pages forget their item.
  void ReleasePages();
  int RowOf(const CAssignItem* item) const;

  CAssignGeneralPropertyPage* GeneralPage() const { return general_; }
  CAssignCookiePropertyPage* CookiePage() const { return cookie_; }
  CSmartTextEdit* ValueEditor() const { return value_editor_; }

  std::optional<QStringList> GetRowTexts(const CObject* row) const override;
  bool CanEditCell(int column, int row) const override;
  bool IsComboColumn(int column) const override { return column == 0; }
  void SetComboChoices(int column) override;
  bool IsEditing() const override;
  bool BeginEdit(int row, int column) override;
  void EndEdit(bool commit) override;
  bool RepositionEditor() override;
  void SetCellText(int row, int column, const QString& text) override;
  void InsertNewRow() override { InsertAssignment({}); }
  long HandleMessage(const WindowMessage& message) override;

  std::function<void(QPoint)> on_context_menu;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void SelectionChanged();
  bool ParseDrop(const QMimeData* data, std::string& name, std::string& value,
                 std::string& scope) const;
  // Takes a drag or drop that carries an assignment as a copy and parses it; ignores any other.
  bool AcceptAssignmentDrop(QDropEvent* event, std::string& name, std::string& value,
                            std::string& scope);
  void AddRow(std::unique_ptr<CAssignItem> item);

  CSmartTextEdit* value_editor_;
  QString value_opened_;
  TextEncoding value_encoding_ = TextEncoding::kUtf8;
  QPointer<CAssignGeneralPropertyPage> general_;
  QPointer<CAssignCookiePropertyPage> cookie_;
};

// The Assign editor: the grid of assignments of one Assign action. Storing writes the rows as the
// items and the results HTML that runs them, one <@ASSIGN> tag per named row.
class CAssignActionWindow : public CActionWindow {
  Q_OBJECT

 public:
  CAssignActionWindow();
  ~CAssignActionWindow() override;

  CAssignGridListCtrl* Grid() const { return grid_; }
  CObList& Items() { return items_; }

  void OnInitialUpdate() override;
  void SetAction(CActionItem* item) override;
  void SaveAction() override;
  void RefreshFromAction() override;
  bool GetSearchStart(CActionMatch& match, bool from_top) override;
  void SelectMatch(const CActionMatch& match) override;
  void ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                    const QString& replacement) override;
  void OnActivateView(bool activate) override;
  void OnCloseView() override;
  void OnFrameActivated() override;
  void ShowActionMenu(QPoint screen_point) override;
  // The results HTML the rows stand for.
  std::string BuildAssignTags() const;

 private:
  void InsertDocumentVariable(const std::string& name);

  TAssignSpecification* Spec() const;

  CAssignGridListCtrl* grid_;
  CObList items_;
};

}  // namespace velmo
