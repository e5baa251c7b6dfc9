#pragma once

#include <QMdiSubWindow>
#include <QRect>
#include <optional>

#include "editor/framework/command_target.h"

namespace velmo {

class CDocument;
class CView;

// The frame of one document window inside the main window's MDI area. It holds one view, keeps
// the frame's minimum and maximum tracking sizes (0 = no maximum) and hears when it becomes the
// active child or stops being it.
class CMDIChildWnd : public QMdiSubWindow, public CCommandTarget {
  Q_OBJECT

 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  CView* View() const { return view_; }
  CDocument* Document() const;

  void SetMinTrackSize(int width, int height);
  void SetMaxTrackSize(int width, int height);

  // The rectangle (in MDI-area coordinates) at which the frame starts; none for the default place.
  virtual std::optional<QRect> InitialGeometry() const { return std::nullopt; }

  // Activation changes, after the framework's own handling.
  virtual void OnMDIActivate(bool active) { (void)active; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class CDocTemplate;
  void SetView(CView* view);
  void ApplyTrackSizes();

  CView* view_ = nullptr;
  int min_width_ = 0;
  int min_height_ = 0;
  int max_width_ = 0;
  int max_height_ = 0;
};

}  // namespace velmo
