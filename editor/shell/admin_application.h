#pragma once

#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

#include "editor/common/editor_services.h"
#include "editor/common/template_ids.h"
#include "editor/framework/application.h"
#include "editor/framework/doc_template.h"
#include "editor/shell/help_links.h"
#include "editor/shell/splash_dialog.h"

namespace velmo {

class CHTMLWindow;
class CMainFrame;

// One document template as the parts of the editor supply it: the id, the document string and
// the classes. A part whose window does not exist yet supplies no classes, and its template is
// not made.
struct TemplateDefinition {
  TemplateId id;
  const char* document_string;
};

std::span<const TemplateDefinition> TemplateDefinitions();

// The editor's application object: start-up, idle processing, shut-down, and the services that
// every window reaches through g_pApp.
class CAdminApplication : public CWinApp, public IEditorServices {
  Q_OBJECT

 public:
  CAdminApplication();
  ~CAdminApplication() override;

  // The classes of a template, given by the part that owns its windows before InitInstance.
  static void SetTemplateFactories(TemplateId id, CDocTemplate::Factories factories);
  static void ClearTemplateFactories();

  // Start-up; false ends the process. The command line is the text to open once the splash has
  // gone (one file name, possibly with blanks).
  bool InitInstance(const QString& command_line);
  int ExitInstance();
  bool OnIdle(long count) override;

  // A project file ("vep", compared exactly) goes to the project window and gives null; any other
  // file to the application-file template.
  CDocument* OpenDocumentFile(const QString& path) override;
  // File > Open: every chosen file, in order, as one batch.
  void OnFileOpen();
  void OnAppAbout();
  CHelpLinks& HelpLinks() { return help_links_; }

  CMainFrame* MainFrame() const;
  CSplashDialog& Splash() { return splash_; }
  CDocTemplate* Template(TemplateId id) const;

  // An open batch (File > Open with several files, or dropped files): the conversion question is
  // asked once per batch, and its "Apply to all" answer ends with the batch.
  void OpenBatch(const QStringList& paths);
  int BatchSize() const { return batch_size_; }
  int ConvertAnswer() const { return convert_answer_; }
  void SetConvertAnswer(int answer) { convert_answer_ = answer; }

  // IEditorServices
  IMainFrameServices* GetMainFrame() const override;
  CWinQueryDocument* GetCurrentQueryDocument() const override;
  void SetCurrentQueryDocument(CWinQueryDocument* document) override;
  QWidget* OpenActionEditor(int template_id, CActionItem* item) override;
  void OpenHtmlWindow(int html_kind, CWinQueryDocument* document, CActionItem* item) override;
  void OpenSnippetWindow(CSnippet* snippet) override;
  void OpenProject(const QString& path) override;
  bool IsOpeningProjectFile() const override;
  // The application files that are open, in the order they were opened.
  std::vector<CWinQueryDocument*> OpenApplicationFiles() const;
  // File > Convert Text File.
  void OnConvertTextFile();
  void OfferAddFileToProject(const QString& path, QWidget* window) override;
  void ShowFindDialog(const QString& text, QWidget* action_editor, QWidget* edit,
                      QWidget* file_window) override;
  void ShowReplaceDialog(const QString& text, QWidget* action_editor, QWidget* edit,
                         QWidget* file_window) override;
  CDataSourceView* GetDataSourceView() const override;
  bool GetBuilderSnippet(int id, std::string& text) const override;
  CSnippetView* GetSnippetView() const override;
  CProjectView* GetProjectView() const override;
  std::vector<ProjectFile> ProjectFiles() const override;
  CDSInfo* GetCurrentDataSource() const override;
  bool OpenDataSource(CDSPref* definition) override;
  bool OpenActionDataSource(TSourceSpecification* action) override;
  void SetCurrentDataSource(const CDSPref* definition) override;
  void SetCurrentActionDataSource(TSourceSpecification* action) override;
  bool IsDataSourceOpen(CDSPref* definition) const override;
  CTableInfo* FindTable(const QString& name) const override;
  CColumnInfo* FindColumn(const QString& table, const QString& column) const override;
  QString FindTableName(const QString& name) const override;
  void ShowActionInSqlQuery(CActionItem* item) override;
  void OpenSqlQueryWindow() override;
  void CloseSqlQueryWindow() override;
  bool IsSqlQueryWindowOpen() const override;
  void SetDataSourceStatusText(const QString& name) override;
  void SetStatusText(const QString& text) override;
  void ShowDockingBar(QWidget* bar, bool show) override;
  bool AskConvertOldDocument() override;
  bool RunPreferencesDialog() override;
  void BuildLinksMenu() override;
  QString GetFileVersion() const override;

 private:
  void CreateTemplates();
  // A new window of the HTML-window template, not bound yet; null when there is none.
  CHTMLWindow* NewHtmlWindow();
  // The data-source tree of the workspace bar, with its context menu and Properties pages.
  void InstallDataSourceView();
  void AddFileAndHelpCommands();
  // Opens the file named on the command line, once the splash has gone.
  void OpenStartFile();

  std::unique_ptr<CMainFrame> main_frame_;
  std::vector<std::unique_ptr<CDocTemplate>> editor_templates_;  // the action editors, in order
  std::unique_ptr<CDocTemplate> html_template_;
  std::unique_ptr<CDocTemplate> sql_template_;
  CSplashDialog splash_;
  CHelpLinks help_links_;
  // A document that goes is current no longer.
  QPointer<CWinQueryDocument> current_document_;
  // The action whose editor OpenActionEditor is opening: its frame starts where that action's
  // editor was last closed.
  CActionItem* opening_item_ = nullptr;
  QString command_line_;
  bool splash_pending_ = true;
  int convert_answer_ = -1;
  int batch_size_ = 0;
};

}  // namespace velmo
