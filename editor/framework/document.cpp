/*
 * Holds a document's title, path and modified state and runs its saving and closing. The base
 * versions of new, open and save touch no file: they clear the modified flag and report success,
 * leaving the data to derived classes. Saving runs through DoSave to OnSaveDocument, and the path
 * changes only after that has succeeded. Closing goes through the template, which owns the
 * document and drops it.
 */
#include "editor/framework/document.h"

#include <QFileInfo>

#include "editor/framework/application.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/doc_template.h"
#include "editor/framework/mdi_frame.h"
#include "editor/framework/strings.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/view.h"

namespace velmo {

CDocument::CDocument() {
  Commands().Add(Command::kFileSave, [this] { DoFileSave(); });
  Commands().Add(Command::kFileSaveAs, [this] { DoSave({}); });
  Commands().Add(Command::kFileClose, [this] {
    if (SaveModified()) OnCloseDocument();
  });
}

// Views that outlive the document are left with null rather than a dangling pointer.
CDocument::~CDocument() {
  for (CView* view : views_) view->document_ = nullptr;
}

void CDocument::SetTitle(const QString& title) {
  if (title_ == title) return;
  title_ = title;
  emit titleChanged(title_);
}

void CDocument::SetPathName(const QString& path, bool add_to_recent) {
  path_ = QFileInfo(path).absoluteFilePath();
  SetTitle(QFileInfo(path).fileName());
  if (add_to_recent && CWinApp::Instance() != nullptr) {
    CWinApp::Instance()->AddToRecentFileList(path_);
  }
}

void CDocument::SetModifiedFlag(bool modified) {
  if (modified_ == modified) return;
  modified_ = modified;
  emit modifiedChanged(modified_);
}

void CDocument::UpdateAllViews(CView* sender, int hint) {
  // Loops over a copy, since an OnUpdate that attaches or detaches a view would change views_.
  for (CView* view : std::vector<CView*>(views_)) {
    if (view != sender) view->OnUpdate(sender, hint);
  }
}

bool CDocument::OnNewDocument() {
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnOpenDocument(const QString& path) {
  (void)path;
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnSaveDocument(const QString& path) {
  (void)path;
  SetModifiedFlag(false);
  return true;
}

void CDocument::OnCloseDocument() {
  // The frames are gathered first because FrameClosed detaches views, which would change views_
  // under the loop. Once the document is dropped template_ is null, but its deletion is deferred,
  // so the loop can finish.
  std::vector<CMDIChildWnd*> frames;
  for (CView* view : views_) {
    if (CMDIChildWnd* frame = view->ParentFrame()) frames.push_back(frame);
  }
  if (frames.empty()) {
    if (template_ != nullptr) template_->DropDocument(this);
    return;
  }
  for (CMDIChildWnd* frame : frames) {
    if (CView* view = frame->View()) view->OnCloseView();
    frame->setAttribute(Qt::WA_DeleteOnClose);
    if (template_ != nullptr) template_->FrameClosed(frame);
    frame->hide();
    frame->deleteLater();
  }
}

bool CDocument::SaveModified() {
  if (!IsModified()) return true;
  QString name = title_.isEmpty() ? QStringLiteral("Untitled") : title_;
  Answer answer = ShowMessage(LoadString(Str::kSaveChanges).arg(name), MessageButtons::kYesNoCancel,
                              MessageIcon::kQuestion);
  if (answer == Answer::kCancel) return false;
  // Answering no leaves the modified flag set; true only means that the caller may go on.
  if (answer == Answer::kNo) return true;
  return DoFileSave();
}

bool CDocument::DoFileSave() { return DoSave(path_); }

bool CDocument::DoSave(const QString& path) {
  QString target = path;
  if (target.isEmpty()) {
    FileDialogOptions options;
    options.folder = path_.isEmpty() ? SuggestedFileName() : path_;
    if (template_ != nullptr) {
      QString filter = template_->GetDocString(CDocTemplate::DocString::kFilterName);
      QString extension = template_->GetDocString(CDocTemplate::DocString::kFilterExt);
      if (!filter.isEmpty()) options.filters << filter;
      // An extension of ".txt" gives the suffix "txt"; one without the leading dot sets none.
      if (extension.startsWith(QLatin1Char('.'))) options.default_suffix = extension.mid(1);
    }
    target = UserInterface().GetSaveFileName(nullptr, options);
    // No chosen name counts as not saved, so SaveModified returns false as well and the close
    // stops.
    if (target.isEmpty()) return false;
  }
  if (!OnSaveDocument(target)) return false;
  SetPathName(target);
  return true;
}

// With two frames, closing the first counts the other one, so nothing is asked; closing the last
// counts 0 and leaves the answer to SaveModified.
bool CDocument::CanCloseFrame(CMDIChildWnd* frame) {
  int frames = 0;
  for (CView* view : views_) {
    if (view->ParentFrame() != nullptr && view->ParentFrame() != frame) ++frames;
  }
  return frames > 0 || SaveModified();
}

}  // namespace velmo
