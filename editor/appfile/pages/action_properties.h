#pragma once

#include <QPointer>
#include <vector>

#include "editor/appfile/pages/action_pages.h"
#include "editor/appfile/pages/file_pages.h"

namespace velmo {

class CActionItem;
class CWinQueryDocument;

// The three pages of one action, as an action's editor, its HTML window or the actions window
// shows them in the Properties bar under "Action Properties". The owner makes one set and keeps
// it while it lives.
class CActionPropertyPages {
 public:
  CActionPropertyPages();
  ~CActionPropertyPages();
  CActionPropertyPages(const CActionPropertyPages&) = delete;
  CActionPropertyPages& operator=(const CActionPropertyPages&) = delete;

  // Binds the pages and lists them: General always (bound to nothing for null), Data Source and
  // Deployment Logon for an action that uses a data source.
  std::vector<QWidget*> Build(CActionItem* item);
  // Shows the item's pages in the bar while it is visible; toggling shows or hides the bar first.
  void Show(CActionItem* item, bool toggle = false);
  // Shows only the General page (the HTML window's).
  void ShowGeneral(CActionItem* item);
  // True while one of the pages is in the bar.
  bool IsShown() const;

  CPropertyActionPage* General() const { return general_; }
  CPropertyActionPage2* DataSource() const { return source_; }
  CPropertyActionPage3* Deployment() const { return deployment_; }

 private:
  QPointer<CPropertyActionPage> general_;
  QPointer<CPropertyActionPage2> source_;
  QPointer<CPropertyActionPage3> deployment_;
};

// The Properties bar of one application file's actions window: the pages of the selected action
// and the three pages of the file ("Application File Properties" for the root row). The window
// makes one with its document, tells it of every selection change (a delete changes the
// selection too, so no page keeps a removed item) and of View > Properties, and calls Release
// before it goes.
class CAppFileProperties {
 public:
  CAppFileProperties(CWinQueryDocument* document, IFilePagesWindow* window);
  ~CAppFileProperties();
  CAppFileProperties(const CAppFileProperties&) = delete;
  CAppFileProperties& operator=(const CAppFileProperties&) = delete;

  // The file pages bound to the document's file, with its name and time.
  std::vector<QWidget*> BuildFilePages();

  // After a selection change, while the bar is visible: the placeholder unless one row is
  // selected; the file's pages for the root; else the action's.
  void SyncProperties(const std::vector<CActionItem*>& selection);
  // View > Properties from the tree: the action's pages for one selected action, else the file's,
  // showing or hiding the bar.
  void ToggleProperties(const std::vector<CActionItem*>& selection);
  void ShowFileProperties();
  void ToggleFileProperties();
  // Shows the bar with the action's pages (Find shows where it found a match).
  void ShowActionProperties(CActionItem* item);
  // Before the window goes. With another window staying and the bar hidden, the bar lets go of
  // every page (that window fills it again when the bar is shown); otherwise a bar that holds
  // these pages shows its placeholder. No page of this file stays in the bar.
  void Release(bool other_window_remains = false);

  CActionPropertyPages& Actions() { return actions_; }
  CPropertyFilePage1* FileGeneral() const { return file_general_; }
  CPropertyFilePage2* FileComments() const { return file_comments_; }
  CPropertyFilePage3* FileAdvanced() const { return file_advanced_; }

 private:
  bool IsRoot(const CActionItem* item) const;
  bool IsShown() const;

  CWinQueryDocument* document_;
  IFilePagesWindow* window_;
  CActionPropertyPages actions_;
  QPointer<CPropertyFilePage1> file_general_;
  QPointer<CPropertyFilePage2> file_comments_;
  QPointer<CPropertyFilePage3> file_advanced_;
};

}  // namespace velmo
