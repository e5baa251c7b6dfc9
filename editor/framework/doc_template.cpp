/*
 * Builds a document, frame and view from three factories, puts the frame into the main window's
 * MDI area and owns the document until its last view is detached. Opening attaches the view before
 * the document loads, and adds the frame to the area only once loading has succeeded. Closing
 * comes back through FrameClosed, which detaches the view and drops a document left without views.
 */
#include "editor/framework/doc_template.h"

#include <QMdiArea>

#include "editor/framework/application.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/document.h"
#include "editor/framework/mdi_frame.h"
#include "editor/framework/view.h"

namespace velmo {

CDocTemplate::CDocTemplate(int id, const QString& document_string, Factories factories)
    : id_(id),
      strings_(document_string.split(QLatin1Char('\n'))),
      factories_(std::move(factories)) {}

// The documents are destroyed with documents_ after this body; by then none of them points back at
// the template.
CDocTemplate::~CDocTemplate() {
  for (auto& document : documents_) document->template_ = nullptr;
}

// A short document string is allowed: with "A\nB" there are two parts, so index 2 gives an empty
// string.
QString CDocTemplate::GetDocString(DocString which) const {
  auto index = static_cast<qsizetype>(which);
  return index < strings_.size() ? strings_[index] : QString();
}

CMDIFrameWnd* CDocTemplate::FrameWindow() const {
  if (frame_window_ != nullptr) return frame_window_;
  return CWinApp::Instance() == nullptr ? nullptr : CWinApp::Instance()->MainWindow();
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& path, bool visible) {
  CMDIFrameWnd* main = FrameWindow();
  if (main == nullptr || !factories_.document || !factories_.frame || !factories_.view) {
    return nullptr;
  }
  std::unique_ptr<CDocument> owned = factories_.document();
  if (owned == nullptr) return nullptr;
  CDocument* document = owned.get();
  document->template_ = this;
  documents_.push_back(std::move(owned));

  CMDIChildWnd* frame = factories_.frame();
  CView* view = factories_.view();
  view->Attach(document);
  frame->SetView(view);

  bool loaded;
  if (path.isEmpty()) {
    // A new document is called by the document name and a number: "Untitled1".
    QString name = GetDocString(DocString::kDocName);
    if (name.isEmpty()) name = QStringLiteral("Untitled");
    name += QString::number(++untitled_count_);
    document->SetTitle(name);
    loaded = document->OnNewDocument();
  } else {
    loaded = document->OnOpenDocument(path);
    if (loaded) document->SetPathName(path);
  }
  if (!loaded) {
    // The view lets go of the document before the frame is deleted, and the document is dropped
    // last.
    view->Detach();
    delete frame;
    DropDocument(document);
    return nullptr;
  }

  // A title set during loading was announced before the connection below existed, so the first one
  // is copied by hand.
  frame->setWindowTitle(document->Title());
  QObject::connect(document, &CDocument::titleChanged, frame, &QWidget::setWindowTitle);
  frame->setWindowIcon(main->windowIcon());
  main->MdiArea()->addSubWindow(frame);
  if (auto geometry = frame->InitialGeometry()) frame->setGeometry(*geometry);
  view->OnInitialUpdate();
  if (visible) {
    frame->show();
    main->MdiArea()->setActiveSubWindow(frame);
    view->setFocus();
  }
  return document;
}

std::vector<CDocument*> CDocTemplate::Documents() const {
  std::vector<CDocument*> documents;
  for (const auto& document : documents_) documents.push_back(document.get());
  return documents;
}

bool CDocTemplate::SaveAllModified() {
  for (CDocument* document : Documents()) {
    if (!document->SaveModified()) return false;
  }
  return true;
}

void CDocTemplate::CloseAllDocuments() {
  // Documents() returns a copy, which matters here because OnCloseDocument can erase entries from
  // documents_. Dropped documents are deleted later, so the copied pointers stay usable during the
  // loop.
  for (CDocument* document : Documents()) document->OnCloseDocument();
}

void CDocTemplate::FrameClosed(CMDIChildWnd* frame) {
  CView* view = frame->View();
  if (view == nullptr) return;
  CDocument* document = view->Document();
  view->Detach();
  if (document != nullptr && document->Views().empty()) DropDocument(document);
}

void CDocTemplate::DropDocument(CDocument* document) {
  for (auto it = documents_.begin(); it != documents_.end(); ++it) {
    if (it->get() != document) continue;
    // Handlers of the document may still be on the stack; it goes when they have returned.
    it->release()->deleteLater();
    // After release() the entry is null, so erasing it destroys nothing. OnCloseDocument may still
    // be looping over frames and sees from the null template_ that the document was dropped.
    documents_.erase(it);
    document->template_ = nullptr;
    return;
  }
}

}  // namespace velmo
