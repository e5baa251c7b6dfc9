#pragma once

#include <QWidget>

#include "editor/framework/command_target.h"

namespace velmo {

class CDocument;
class CMDIChildWnd;

// The window that shows a document inside a child frame. Commands that the view does not handle
// go on to its document. A view stores its controls into the model in OnCloseView, which runs
// when its frame closes while every control is still alive; never in a destructor.
class CView : public QWidget, public CCommandTarget {
  Q_OBJECT

 public:
  explicit CView(QWidget* parent = nullptr);
  ~CView() override;

  CDocument* Document() const { return document_; }
  CMDIChildWnd* ParentFrame() const;

  // After the document was made or loaded, before the frame is shown.
  virtual void OnInitialUpdate() {}
  virtual void OnUpdate(CView* sender, int hint);
  virtual void OnActivateView(bool activate) { (void)activate; }
  virtual void OnCloseView() {}

  bool UpdateCommand(Command id, CommandState& state) override;
  bool RunCommand(Command id) override;

 private:
  friend class CDocTemplate;
  friend class CDocument;
  void Attach(CDocument* document);
  void Detach();

  CDocument* document_ = nullptr;
};

}  // namespace velmo
