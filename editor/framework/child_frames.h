#pragma once

#include <QRect>
#include <functional>

#include "editor/framework/child_frame.h"

namespace velmo {

// The frame of every action editor, and base of the builders' frames: at least 420 by 325, no
// upper limit unless the editor sets one. It starts at the rectangle where the action's editor
// was last closed, when one is known.
class CMDIChildActionWnd : public CMDIChildWnd {
  Q_OBJECT

 public:
  CMDIChildActionWnd();

  // Where the frame of the current action last was; the application-file editing supplies it.
  using PlaceFinder = std::function<std::optional<QRect>()>;
  static void SetPlaceFinder(PlaceFinder finder);

  std::optional<QRect> InitialGeometry() const override;
  void OnMDIActivate(bool active) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool shown_ = false;
};

// The frame of the HTML window: at least 80 by 60 until the window sets its own sizes.
class CMDIChildHTMLWnd : public CMDIChildWnd {
  Q_OBJECT

 public:
  CMDIChildHTMLWnd();
  void OnMDIActivate(bool active) override;
};

// The frame of an application file's actions window: at least 300 by 150.
class CMDIChildQueryDocWnd : public CMDIChildWnd {
  Q_OBJECT

 public:
  CMDIChildQueryDocWnd();
  void OnMDIActivate(bool active) override;
};

// What a view does when its frame becomes the active child: the action editors update the
// Properties bar, the HTML window shows its action's General page, the actions window focuses its
// tree and synchronises the current action.
class IActivatedView {
 public:
  virtual ~IActivatedView() = default;
  virtual void OnFrameActivated() = 0;
};

}  // namespace velmo
