/*
 * Shows an application file's action tree as read-only rows under one row for the file's title.
 * The tree model's callback, the title signal and view updates all lead to Fill, which discards
 * the rows and builds them again from the model. The factories at the end create the document,
 * frame and view for a file.
 */
#include "editor/appfile/actions_outline.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/appfile/win_query_document.h"
#include "editor/framework/child_frames.h"

namespace velmo {
namespace {

QString Text(const std::string& bytes) { return QString::fromUtf8(bytes.data(), bytes.size()); }

// Goes depth first, and each new row is appended to its parent, so siblings keep the model's
// order.
void AddRows(QTreeWidgetItem* row, const CActionItem* item) {
  for (const CActionItem* child : item->Children()) {
    auto* child_row = new QTreeWidgetItem(
        row, {Text(child->Name()), Text(child->DataSourceName()), Text(child->Comment())});
    AddRows(child_row, child);
  }
}

}  // namespace

CActionsOutline::CActionsOutline() : tree_(new QTreeWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tree_);
  tree_->setHeaderLabels({tr(" Action"), tr(" Data Source"), tr(" Comments")});
  tree_->header()->setStretchLastSection(true);
}

CActionsOutline::~CActionsOutline() {
  // The model's callback holds a bare pointer to this view and would otherwise be called after its
  // death; the title connection ends by itself with its receiver.
  if (CWinQueryDocument* document = QueryDocument())
    document->Tree().on_structure_changed = nullptr;
}

CWinQueryDocument* CActionsOutline::QueryDocument() const {
  return qobject_cast<CWinQueryDocument*>(Document());
}

void CActionsOutline::OnInitialUpdate() {
  if (CWinQueryDocument* document = QueryDocument()) {
    document->Tree().on_structure_changed = [this] { Fill(); };
    connect(document, &CDocument::titleChanged, this, [this] { Fill(); });
  }
  Fill();
}

void CActionsOutline::OnActivateView(bool activate) {
  if (!activate) return;
  if (CWinQueryDocument* document = QueryDocument()) document->CheckFileOnDisk();
}

void CActionsOutline::OnUpdate(CView* sender, int hint) {
  CView::OnUpdate(sender, hint);
  Fill();
}

void CActionsOutline::Fill() {
  tree_->clear();
  CWinQueryDocument* document = QueryDocument();
  if (document == nullptr) return;
  auto* root = new QTreeWidgetItem(tree_, {document->Title()});
  AddRows(root, document->Tree().Root());
  // Expanding comes before the resizing because a column is measured by its laid-out rows, and
  // those in collapsed branches would not count.
  tree_->expandAll();
  // Names and data sources are shown whole; the window scrolls sideways when they are long.
  tree_->resizeColumnToContents(0);
  tree_->resizeColumnToContents(1);
}

CDocTemplate::Factories ApplicationFileFactories() {
  return {
      [] { return std::make_unique<CWinQueryDocument>(); },
      [] { return new CMDIChildQueryDocWnd(); },
      [] { return new CActionsOutline(); },
  };
}

}  // namespace velmo
