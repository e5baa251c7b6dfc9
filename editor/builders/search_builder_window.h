#pragma once

// The Search Builder's window: the action editor of a Search Builder group whose whole client
// area is a sheet of three pages, with its toolbar and the Build Actions button.

#include "editor/actions/action_window.h"
#include "editor/builders/builder_pages.h"
#include "editor/builders/search_builder.h"
#include "editor/common/template_ids.h"
#include "editor/framework/doc_template.h"

class QHBoxLayout;
class QPushButton;
class QToolBar;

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
  QToolBar* ToolBar() const { return toolbar_; }

  void OnInitialUpdate() override;

 protected:
  virtual QString GetSheetTitle() const { return QStringLiteral("Unknown"); }
  // Adds the pages; false makes the window useless.
  virtual bool AddPages() { return false; }
  // Made once the view knows its document.
  void CreateSheet();

  TPubPropertySheet* sheet_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QHBoxLayout* top_ = nullptr;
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
  // Brings up the HTML window of one of the group's page texts, opening it when needed.
  void OpenHtmlWindow(int kind);

  TSearchPropPage* SearchPage() const { return search_; }
  TRecordsPropPage* RecordsPage() const { return records_; }
  TDetailsPropPage* DetailsPage() const { return details_; }
  QPushButton* BuildButton() const { return build_; }

  // IBuilderPageHost
  TSearchBuilderModel* Model() const override;
  void SetModified() override { CActionWindow::SetModified(); }
  void AdoptDataSource(const CDSPref* definition) override;
  void JoinsChanged() override;
  void ReleaseDataSource() override;
  void ShowDataSourceName(const QString& name) override;

 protected:
  QString GetSheetTitle() const override { return QStringLiteral("Search Builder"); }
  bool AddPages() override;

 private:
  TSearchGroupSpecification* Group() const;
  QString DefinitionName() const;

  TSearchPropPage* search_ = nullptr;
  TRecordsPropPage* records_ = nullptr;
  TDetailsPropPage* details_ = nullptr;
  QPushButton* build_ = nullptr;
};

// The document templates of the builders.
std::vector<std::pair<TemplateId, CDocTemplate::Factories>> BuilderEditorTemplates();

}  // namespace velmo
