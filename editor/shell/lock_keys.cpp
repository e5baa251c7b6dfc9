#include "editor/shell/lock_keys.h"

#include <QGuiApplication>

// Xlib's headers come last: their macros (KeyPress, None, Bool) clash with Qt's names.
#include <X11/XKBlib.h>

namespace velmo {
namespace {

// The state of the X keyboard's indicator of that name; nothing when the server has no such
// indicator.
std::optional<bool> NamedIndicator(Display* display, const char* name) {
  Atom atom = XInternAtom(display, name, True);
  if (atom == None) return std::nullopt;
  Bool on = False;
  if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return std::nullopt;
  return on != False;
}

}  // namespace

std::optional<LockKeys> ReadLockKeys() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 != nullptr ? x11->display() : nullptr;
  if (display == nullptr) return std::nullopt;
  std::optional<bool> caps = NamedIndicator(display, "Caps Lock");
  std::optional<bool> num = NamedIndicator(display, "Num Lock");
  std::optional<bool> scroll = NamedIndicator(display, "Scroll Lock");
  return LockKeys{caps.value_or(false), num.value_or(false), scroll.value_or(false)};
}

}  // namespace velmo
