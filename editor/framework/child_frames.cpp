#include "editor/framework/child_frames.h"

#include <utility>

#include "editor/framework/view.h"

namespace velmo {
namespace {

CMDIChildActionWnd::PlaceFinder& Finder() {
  static CMDIChildActionWnd::PlaceFinder finder;
  return finder;
}

void ActivateView(CMDIChildWnd* frame) {
  if (auto* view = dynamic_cast<IActivatedView*>(frame->View())) view->OnFrameActivated();
}

}  // namespace

CMDIChildActionWnd::CMDIChildActionWnd() { SetMinTrackSize(420, 325); }

void CMDIChildActionWnd::SetPlaceFinder(PlaceFinder finder) { Finder() = std::move(finder); }

std::optional<QRect> CMDIChildActionWnd::InitialGeometry() const {
  if (!Finder()) return std::nullopt;
  std::optional<QRect> place = Finder()();
  if (place && place->isEmpty()) return std::nullopt;
  return place;
}

void CMDIChildActionWnd::OnMDIActivate(bool active) {
  if (active) ActivateView(this);
}

void CMDIChildActionWnd::showEvent(QShowEvent* event) {
  // The place was set before the view's first update, under this frame's own least size; the
  // view may allow a smaller one, so the whole rectangle is set again as the frame first shows.
  if (!std::exchange(shown_, true)) {
    if (std::optional<QRect> place = InitialGeometry()) setGeometry(*place);
  }
  CMDIChildWnd::showEvent(event);
}

CMDIChildHTMLWnd::CMDIChildHTMLWnd() { SetMinTrackSize(80, 60); }

void CMDIChildHTMLWnd::OnMDIActivate(bool active) {
  if (active) ActivateView(this);
}

CMDIChildQueryDocWnd::CMDIChildQueryDocWnd() { SetMinTrackSize(300, 150); }

void CMDIChildQueryDocWnd::OnMDIActivate(bool active) {
  if (active) ActivateView(this);
}

}  // namespace velmo
