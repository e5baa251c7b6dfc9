#pragma once

#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace velmo {

class CActionItem;
class CColumnInfo;
class CDataSourceView;
class CDSInfo;
class CDSPref;
class CProjectView;
class CSnippet;
class CSnippetView;
class CTableInfo;
class CWinQueryDocument;
class IMainFrameServices;
class TSourceSpecification;

// What every editor window may ask of the application (the shell implements it). Each service
// does nothing, or answers null or false, while the main window does not exist yet or the part
// it needs is not there.
class IEditorServices {
 public:
  virtual ~IEditorServices() = default;

  // The main frame's services; null before the main frame exists.
  virtual IMainFrameServices* GetMainFrame() const = 0;

  // The application file whose window was activated last.
  virtual CWinQueryDocument* GetCurrentQueryDocument() const = 0;
  virtual void SetCurrentQueryDocument(CWinQueryDocument* document) = 0;

  // Opens an editor window of the template for one action; null for an id without an editor.
  virtual QWidget* OpenActionEditor(int template_id, CActionItem* item) = 0;
  virtual void OpenHtmlWindow(int html_kind, CWinQueryDocument* document, CActionItem* item) = 0;
  virtual void OpenSnippetWindow(CSnippet* snippet) = 0;
  virtual void OpenProject(const QString& path) = 0;
  // True while the project tree opens one of its files: it asks its own question when the open
  // fails, so the document shows none.
  virtual bool IsOpeningProjectFile() const = 0;
  virtual void OfferAddFileToProject(const QString& path, QWidget* window) = 0;
  // Edit > Find and Edit > Replace: the file title of the request (empty for none), the action
  // editor, the text control and the actions window of the file, each null when there is none.
  virtual void ShowFindDialog(const QString& text, QWidget* action_editor, QWidget* edit,
                              QWidget* file_window) = 0;
  virtual void ShowReplaceDialog(const QString& text, QWidget* action_editor, QWidget* edit,
                                 QWidget* file_window) = 0;

  // The builders' text of a snippet (6300 to 6302, 6400 to 6409) with bare CR line ends, as the
  // user last edited it; false when there is none, and the builders keep their own.
  virtual bool GetBuilderSnippet(int id, std::string& text) const = 0;

  // The trees of the workspace bar.
  virtual CDataSourceView* GetDataSourceView() const = 0;
  virtual CSnippetView* GetSnippetView() const = 0;
  virtual CProjectView* GetProjectView() const = 0;
  // The files of the open project in project order: name and full path. None without a project.
  struct ProjectFile {
    QString name;
    QString path;
  };
  virtual std::vector<ProjectFile> ProjectFiles() const { return {}; }

  // The current data source and its catalog.
  virtual CDSInfo* GetCurrentDataSource() const = 0;
  virtual bool OpenDataSource(CDSPref* definition) = 0;
  virtual bool OpenActionDataSource(TSourceSpecification* action) = 0;
  virtual void SetCurrentDataSource(const CDSPref* definition) = 0;
  virtual void SetCurrentActionDataSource(TSourceSpecification* action) = 0;
  virtual bool IsDataSourceOpen(CDSPref* definition) const = 0;
  // A table ("owner.name" or "name") of the current data source, matched without regard to case.
  virtual CTableInfo* FindTable(const QString& name) const = 0;
  virtual CColumnInfo* FindColumn(const QString& table, const QString& column) const = 0;
  // The own name of the table that FindTable gives; empty when there is none.
  virtual QString FindTableName(const QString& name) const = 0;

  // The SQL Query window.
  virtual void ShowActionInSqlQuery(CActionItem* item) = 0;
  virtual void OpenSqlQueryWindow() = 0;
  virtual void CloseSqlQueryWindow() = 0;
  virtual bool IsSqlQueryWindowOpen() const = 0;

  // The status bar: pane 1 shows "Data Source: name" (empty clears it); pane 0 a message.
  virtual void SetDataSourceStatusText(const QString& name) = 0;
  virtual void SetStatusText(const QString& text) = 0;
  virtual void ShowDockingBar(QWidget* bar, bool show) = 0;
  virtual bool AskConvertOldDocument() = 0;
  // Edit > Preferences: runs the Preferences dialog; true when the user chose OK.
  virtual bool RunPreferencesDialog() = 0;
  virtual void BuildLinksMenu() = 0;
  // The program's version, "3.0.0.1" for example.
  virtual QString GetFileVersion() const = 0;
};

// The application's services; null before the application object exists.
extern IEditorServices* g_pApp;

}  // namespace velmo
