#pragma once

// The Search Builder's window: the action editor of a Search Builder group whose whole client
// area is a sheet of three pages, with its toolbar and the Build Actions button.

#include "editor/actions/action_window.h"
#include "editor/builders/builder_details_page.h"
#include "editor/builders/builder_records_page.h"
#include "editor/builders/builder_search_page.h"
#include "editor/builders/builder_toolbar.h"
#include "editor/builders/search_builder.h"
#include "editor/common/template_ids.h"
#include "editor/framework/doc_template.h"

class QMainWindow;
class QPushButton;

namespace velmo {

class TPubPropertySheet;
class TSearchGroupSpecification;

// The builder's document: the model of the group it edits.
class TSearchBuilder : public CActionWindowDoc {
  Q_OBJECT

 public:
  TSearchBuilderModel& Model() { return model_; }

 private:
  TSearchBuilderModel model_;
};

// The base of an action editor whose client area is one embedded sheet.
class TMDIPropSheetClient : public CActionWindow {
  Q_OBJECT

 public:
  explicit TMDIPropSheetClient(QWidget* parent = nullptr);

  TPubPropertySheet* Sheet() const { return sheet_; }
  CBuilderToolBar* ToolBar() const { return toolbar_; }

  void OnInitialUpdate() override;
  void OnActivateView(bool activate) override;

 protected:
  virtual QString GetSheetTitle() const { return QStringLiteral("Unknown"); }
  // Adds the pages; false makes the window useless.
  virtual bool AddPages() { return false; }
  // The sheet and its pages under a toolbar of the commands given (kNone: a separator).
  void CreateSheet(std::initializer_list<Command> toolbar_commands);

  TPubPropertySheet* sheet_ = nullptr;
  CBuilderToolBar* toolbar_ = nullptr;
  QMainWindow* host_ = nullptr;
};

class TSrchBldrPropClient : public TMDIPropSheetClient, public IBuilderPageHost {
  Q_OBJECT

 public:
  explicit TSrchBldrPropClient(QWidget* parent = nullptr);

  void SetAction(CActionItem* item) override;
  void SaveAction() override;
  void OnActivateView(bool activate) override;
  bool GetSearchStart(CActionMatch& match, bool from_top) override;
  void SelectMatch(const CActionMatch& match) override;
  void ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                    const QString& replacement) override;

  // Build Actions: the checks, then the group's new chain and the URL.
  void BuildActions();
  // The page texts' HTML windows, the data source and the joins.
  void OnSetUpDataSource();
  void OnJoins();

  TSearchPropPage* SearchPage() const { return search_; }
  TRecordsPropPage* RecordsPage() const { return records_; }
  TDetailsPropPage* DetailsPage() const { return details_; }
  QPushButton* BuildButton() const { return toolbar_->BuildButton(); }
  // The page shown; null before the pages are made.
  TSizablePropPage* ActivePage() const;

  // IBuilderPageHost
  TSearchBuilderModel* Model() const override;
  void SetModified() override { CActionWindow::SetModified(); }
  void AdoptDataSource(const CDSPref* definition) override;
  void JoinsChanged() override;
  void ReleaseDataSource() override;
  void ShowDataSourceName(const QString& name) override;
  // Brings up the HTML window of one of the group's page texts, opening it when needed.
  void OpenHtmlWindow(int kind) override;
  JoinAnswer PromptJoin(const std::string& table, CJoinInfo& join) override;

 protected:
  QString GetSheetTitle() const override { return QStringLiteral("Search Builder"); }
  bool AddPages() override;

 private:
  TSearchGroupSpecification* Group() const;
  QString DefinitionName() const;
  // The group takes the builder's data source (none when it has none).
  void BindGroupToDefinition();

  TSearchPropPage* search_ = nullptr;
  TRecordsPropPage* records_ = nullptr;
  TDetailsPropPage* details_ = nullptr;
  // The page shown until the sheet changes it.
  int shown_page_ = 0;
};

// The document templates of the builders.
std::vector<std::pair<TemplateId, CDocTemplate::Factories>> BuilderEditorTemplates();

}  // namespace velmo
