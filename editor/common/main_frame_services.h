#pragma once

#include <QString>
#include <string>
#include <vector>

#include "editor/framework/command_ids.h"

class QStatusBar;
class QWidget;

namespace velmo {

class CWinQueryDocument;

// Told when View > Word Wrap changes; smart edits and HTML windows register while they live.
class IWordWrapNotify {
 public:
  virtual ~IWordWrapNotify() = default;
  virtual void WordWrapChanged(bool on) = 0;
};

// What the editor's windows may ask of the main frame (the shell's main frame implements it;
// reach it through g_pApp->GetMainFrame()).
class IMainFrameServices {
 public:
  virtual ~IMainFrameServices() = default;

  virtual QStatusBar* GetStatusBar() const = 0;
  // Pane 0 of the status bar, shown at once ("Connecting...", "Ready").
  virtual void SetMessageText(const QString& text) = 0;

  virtual bool IsWordWrap() const = 0;
  // True when added (false when it was there already), and when removed.
  virtual bool AddWordWrapListener(IWordWrapNotify* listener) = 0;
  virtual bool RemoveWordWrapListener(IWordWrapNotify* listener) = 0;

  virtual bool RemoveSnippetWindow(QWidget* window) = 0;
  // The snippet tree's Column Snippets folder holds these names, and nothing else.
  virtual void SetColumnSnippets(const std::vector<std::string>& names) = 0;
  // Each keeps the text up to its first line end.
  virtual void SetFindText(const QString& text) = 0;
  virtual void SetReplaceText(const QString& text) = 0;

  virtual void ShowDockingBar(QWidget* bar, bool show) = 0;
  // The default toolbars: 1 "Toolbar", 2 "Attributes", 3 "Actions"; null when missing.
  virtual QWidget* FindToolbarWindow(int which) const = 0;

  // The Properties bar. Pages stay owned by the windows that made them; they call
  // RemovePropertyPages before their pages go.
  virtual void ShowPropertiesBar(bool show) = 0;
  virtual bool IsPropertiesBarVisible() const = 0;
  virtual void ToggleProperties() = 0;
  virtual void ShowPropertiesPage(QWidget* page, const QString& title) = 0;
  virtual void ShowPropertiesPages(const std::vector<QWidget*>& pages, const QString& title) = 0;
  virtual void TogglePropertiesPage(QWidget* page, const QString& title) = 0;
  virtual void TogglePropertiesPages(const std::vector<QWidget*>& pages, const QString& title) = 0;
  virtual void RemovePropertyPages() = 0;
  virtual void ClearPropertiesBar() = 0;

  // The Actions-palette tool chosen by a click: Select, or the tool of an action kind that the
  // next click in an action tree inserts.
  virtual Command CurrentActionTool() const = 0;
  virtual void SetCurrentActionTool(Command tool) = 0;

  // After a project was opened or made, or closed.
  virtual void ShowProjectTab(bool show) = 0;
  // The open project's item of the file at the path learns that a window shows the file (the
  // file's document), or that it closed (null). Nothing without a project.
  virtual void SetProjectItemWindow(const QString& path, CWinQueryDocument* window) = 0;
};

}  // namespace velmo
