#pragma once

#include <QPointer>
#include <vector>

#include "editor/common/main_frame_services.h"
#include "editor/framework/mdi_frame.h"
#include "editor/shell/property_dlg.h"
#include "editor/shell/toolbars.h"
#include "editor/shell/workspace_wnd.h"

class QDockWidget;
class QLabel;

namespace velmo {

class CActionWindow;
class CActionsWindow;
class CFindDialog;
class CProjectView;
class CReplaceDialog;
class CSnippetView;

// The editor's main window: the MDI area, the status bar (message, data source, CAP, NUM, SCRL),
// the three toolbars, the workspace bar and the floating Properties bar. It keeps the window
// layout per user, carries out the Edit commands on whatever control has the focus, keeps the
// word-wrap setting and tells the text windows about it, and accepts dropped files.
class CMainFrame : public CMDIFrameWnd, public IMainFrameServices {
  Q_OBJECT

 public:
  CMainFrame();
  ~CMainFrame() override;

  // Creates the bars; false when a part could not be made. The user's layout is restored when the
  // window is first shown.
  bool LoadFrame();

  QStatusBar* GetStatusBar() const override;
  void SetMessageText(const QString& text) override;
  void SetDataSourceText(const QString& text);

  bool IsWordWrap() const override { return word_wrap_; }
  void SetWordWrap(bool on);
  bool AddWordWrapListener(IWordWrapNotify* listener) override;
  bool RemoveWordWrapListener(IWordWrapNotify* listener) override;

  // HTML windows opened on snippets; they are closed with the frame.
  void AddSnippetWindow(QWidget* window);
  bool RemoveSnippetWindow(QWidget* window) override;
  void SetColumnSnippets(const std::vector<std::string>& names) override;

  // The first line of the text last handed over for Find and for Replace.
  void SetFindText(const QString& text) override;
  void SetReplaceText(const QString& text) override;
  const QString& FindText() const { return find_text_; }
  const QString& ReplaceText() const { return replace_text_; }

  // Edit > Find and Edit > Replace: runs the dialog modally on the request's target; nothing
  // happens without a target (a file title, an editor, a text control or a project's files).
  void ShowFindDialog(const QString& file_title, CActionWindow* editor, QWidget* edit,
                      CActionsWindow* file_window);
  void ShowReplaceDialog(const QString& file_title, CActionWindow* editor, QWidget* edit,
                         CActionsWindow* file_window);
  // Each dialog is made when first asked for and then kept.
  CFindDialog* FindDialog();
  CReplaceDialog* ReplaceDialog();

  CWorkspaceWnd* WorkspaceBar() const { return workspace_; }
  // The trees of the workspace bar; null before LoadFrame.
  CProjectView* ProjectView() const { return project_view_; }
  CSnippetView* SnippetView() const { return snippet_view_; }
  // After a project was opened or made: the workspace shows with the project tab first; closing
  // the project takes the tab away.
  void ShowProjectTab(bool show) override;
  void SetProjectItemWindow(const QString& path, CWinQueryDocument* window) override;
  CFixedToolbar* FindToolbar(ToolbarKind kind) const;
  QWidget* FindToolbarWindow(int which) const override;
  void ShowDockingBar(QWidget* bar, bool show) override;

  // The Properties bar floats only; it first appears at (100, 100).
  CPropertyDlg* PropertiesBar() const { return properties_; }
  void ShowPropertiesBar(bool show) override;
  bool IsPropertiesBarVisible() const override;
  void ToggleProperties() override;
  // Shows the pages (the first active) or the placeholder for none, when the bar is visible.
  void ShowPropertiesPages(const std::vector<QWidget*>& pages, const QString& title) override;
  void ShowPropertiesPage(QWidget* page, const QString& title) override;
  void TogglePropertiesPages(const std::vector<QWidget*>& pages, const QString& title) override;
  void TogglePropertiesPage(QWidget* page, const QString& title) override;
  // Takes every page out of the bar, leaving the placeholder; owners call it before their pages go.
  void RemovePropertyPages() override;
  // The same, and the bar takes the placeholder's size.
  void ClearPropertiesBar() override;

  // The Actions-palette tool that shows as selected (Select at start).
  Command CurrentActionTool() const override { return current_tool_; }
  void SetCurrentActionTool(Command tool) override { current_tool_ = tool; }

  // The registry key of the editor and the key of this user's layout.
  static QString EditorKey();
  static QString LayoutKey();

  bool OnClose() override;

 signals:
  // Files dropped outside the project tree, in order, as one batch.
  void filesDropped(const QStringList& files);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Files dropped anywhere on the frame (its bars, the MDI area, a window that takes no drops).
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void AddEditCommands();
  void AddViewCommands();
  void AddTreeCommands();
  void SaveLayout() const;
  void RestoreLayout();
  void ReadWordWrap();
  void WriteWordWrap() const;
  void ArrangeIcons();
  void DropFiles(QDropEvent* event);

  QLabel* message_pane_ = nullptr;
  QLabel* data_source_pane_ = nullptr;
  // Each shows its text while its lock key is on and is blank while it is off.
  QLabel* caps_pane_ = nullptr;
  QLabel* num_pane_ = nullptr;
  QLabel* scroll_pane_ = nullptr;
  void UpdateLockPanes();
  void ShowColumnSnippets();

  CWorkspaceWnd* workspace_ = nullptr;
  CProjectView* project_view_ = nullptr;
  CSnippetView* snippet_view_ = nullptr;
  CPropertyDlg* properties_ = nullptr;
  bool properties_placed_ = false;
  CToolBarManager toolbars_;
  QString find_text_;
  QString replace_text_;
  // Made on first use and kept, so that the options and the search carry over between runs.
  CFindDialog* find_dialog_ = nullptr;
  CReplaceDialog* replace_dialog_ = nullptr;
  bool ProjectHoldsFiles() const;
  bool PrepareFind(CFindDialog* dialog, const QString& file_title, CActionWindow* editor,
                   QWidget* edit, CActionsWindow* file_window);
  std::vector<IWordWrapNotify*> word_wrap_listeners_;
  std::vector<QPointer<QWidget>> snippet_windows_;
  Command current_tool_ = Command::kActionSelect;
  bool word_wrap_ = false;
  bool layout_restored_ = false;
};

}  // namespace velmo
