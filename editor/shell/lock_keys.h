#pragma once

#include <optional>

namespace velmo {

// Whether Caps Lock, Num Lock and Scroll Lock are on.
struct LockKeys {
  bool caps = false;
  bool num = false;
  bool scroll = false;
};

// The keyboard's lock state as the display server holds it; nothing on a platform that does not
// tell (such as the offscreen one).
std::optional<LockKeys> ReadLockKeys();

}  // namespace velmo
