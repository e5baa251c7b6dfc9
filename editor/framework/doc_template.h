#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace velmo {

class CDocument;
class CMDIChildWnd;
class CMDIFrameWnd;
class CView;

// Pairs a document, a frame and a view class under one resource id, and opens documents with
// them. The document string holds, separated by "\n": window title, document name, new-file name,
// filter name, filter extension, file type id and file type name.
class CDocTemplate {
 public:
  struct Factories {
    std::function<std::unique_ptr<CDocument>()> document;
    std::function<CMDIChildWnd*()> frame;
    std::function<CView*()> view;
  };
  enum class DocString {
    kWindowTitle,
    kDocName,
    kFileNewName,
    kFilterName,
    kFilterExt,
    kRegFileTypeId,
    kRegFileTypeName
  };

  CDocTemplate(int id, const QString& document_string, Factories factories);
  ~CDocTemplate();
  CDocTemplate(const CDocTemplate&) = delete;
  CDocTemplate& operator=(const CDocTemplate&) = delete;

  int Id() const { return id_; }
  QString GetDocString(DocString which) const;

  // The main window whose MDI area receives the frames; the application's when not set.
  void SetFrameWindow(CMDIFrameWnd* frame) { frame_window_ = frame; }
  CMDIFrameWnd* FrameWindow() const;

  // Makes a document with its frame and view: a new one for an empty path, else the file. Null
  // when making or loading failed (nothing stays open then).
  CDocument* OpenDocumentFile(const QString& path, bool visible = true);

  std::vector<CDocument*> Documents() const;
  bool SaveAllModified();
  void CloseAllDocuments();

 private:
  friend class CDocument;
  friend class CMDIChildWnd;
  void FrameClosed(CMDIChildWnd* frame);
  void DropDocument(CDocument* document);

  int id_;
  QStringList strings_;
  Factories factories_;
  CMDIFrameWnd* frame_window_ = nullptr;
  int untitled_count_ = 0;
  std::vector<std::unique_ptr<CDocument>> documents_;
};

}  // namespace velmo
