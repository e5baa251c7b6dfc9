/*
 * Keeps the two-way link between a view and its document and passes commands along it. Both ends
 * change together in Attach and Detach, and the destructor detaches so that no dead view stays in
 * the document's list.
 */
#include "editor/framework/view.h"

#include <algorithm>

#include "editor/framework/child_frame.h"
#include "editor/framework/document.h"

namespace velmo {

CView::CView(QWidget* parent) : QWidget(parent) {}

CView::~CView() { Detach(); }

CMDIChildWnd* CView::ParentFrame() const {
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* frame = qobject_cast<CMDIChildWnd*>(w)) return frame;
  }
  return nullptr;
}

void CView::OnUpdate(CView* sender, int hint) {
  (void)sender;
  (void)hint;
  update();
}

bool CView::UpdateCommand(Command id, CommandState& state) {
  if (CCommandTarget::UpdateCommand(id, state)) return true;
  return document_ != nullptr && document_->UpdateCommand(id, state);
}

bool CView::RunCommand(Command id) {
  if (CCommandTarget::RunCommand(id)) return true;
  return document_ != nullptr && document_->RunCommand(id);
}

void CView::Attach(CDocument* document) {
  // Leaving the old document first keeps the view out of two lists at once.
  Detach();
  document_ = document;
  if (document_ != nullptr) document_->views_.push_back(this);
}

void CView::Detach() {
  if (document_ == nullptr) return;
  std::erase(document_->views_, this);
  document_ = nullptr;
}

}  // namespace velmo
