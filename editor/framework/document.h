#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "editor/framework/command_target.h"

namespace velmo {

class CDocTemplate;
class CMDIChildWnd;
class CView;

// The data of one window family: a file, its title, its modified state and the views that show
// it. A document announces changes (modifiedChanged, titleChanged, UpdateAllViews) and its views
// follow. It is owned by its template and goes when its last frame closes.
class CDocument : public QObject, public CCommandTarget {
  Q_OBJECT

 public:
  CDocument();
  ~CDocument() override;

  CDocTemplate* DocTemplate() const { return template_; }

  const QString& Title() const { return title_; }
  virtual void SetTitle(const QString& title);
  // The full path of the file, empty until it was opened or saved.
  const QString& PathName() const { return path_; }
  virtual void SetPathName(const QString& path, bool add_to_recent = true);

  bool IsModified() const { return modified_; }
  virtual void SetModifiedFlag(bool modified = true);

  const std::vector<CView*>& Views() const { return views_; }
  CView* FirstView() const { return views_.empty() ? nullptr : views_.front(); }
  // Calls OnUpdate of every view but the sender.
  void UpdateAllViews(CView* sender, int hint = 0);

  // Creation and file operations; false means failure (the caller drops the document).
  virtual bool OnNewDocument();
  virtual bool OnOpenDocument(const QString& path);
  virtual bool OnSaveDocument(const QString& path);
  // Closes every frame of the document; the document itself goes with the last one.
  virtual void OnCloseDocument();

  // Asks whether to save a modified document; false when the user cancels or saving fails.
  virtual bool SaveModified();
  // Saves under the path, or asks for one when it is empty.
  bool DoSave(const QString& path);
  // The name a file chooser offers for a document that has no file yet.
  virtual QString SuggestedFileName() const { return title_; }
  bool DoFileSave();
  // Whether the frame may close: the last frame of a modified document asks first.
  virtual bool CanCloseFrame(CMDIChildWnd* frame);

 signals:
  void modifiedChanged(bool modified);
  void titleChanged(const QString& title);

 private:
  friend class CDocTemplate;
  friend class CView;

  CDocTemplate* template_ = nullptr;
  QString title_;
  QString path_;
  bool modified_ = false;
  std::vector<CView*> views_;
};

}  // namespace velmo
