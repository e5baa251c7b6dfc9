#pragma once

#include "editor/framework/doc_template.h"
#include "editor/framework/view.h"

class QTreeWidget;

namespace velmo {

class CWinQueryDocument;

// The first view of an application file until the actions window takes its place: the file's
// actions as a read-only outline that follows the tree's changes, and the check for changes on
// disk whenever the window is activated.
class CActionsOutline : public CView {
  Q_OBJECT

 public:
  CActionsOutline();
  ~CActionsOutline() override;

  void OnInitialUpdate() override;
  void OnActivateView(bool activate) override;
  // Any announced change of the file's texts shows the outline again.
  void OnUpdate(CView* sender, int hint) override;

 private:
  CWinQueryDocument* QueryDocument() const;
  void Fill();

  QTreeWidget* tree_;
};

// The classes of the application-file template: the document, its frame and this view.
CDocTemplate::Factories ApplicationFileFactories();

}  // namespace velmo
