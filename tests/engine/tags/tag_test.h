#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/engine/engine_fixture.h"

namespace velmo::test {

// The engine's own tag table, except that LITERAL, CGIPARAM and VAR (and "@@name") are the
// fixture's (engine_fixture.h): a family's tests take their values from those and depend on no
// other family.
class TagTest : public EngineTest {
 protected:
  TagTest() { server.SetTagHandlers(Table()); }
  // The server's defaults are configuration variables, whose names the tables hold: they must be
  // loaded before the first fixture makes its server.
  static void SetUpTestSuite() { InitEngineTables(); }
  static const TagHandlerTable& Table();

  // The one argument x of the request, whatever bytes it holds.
  void SetArgument(const std::string& value);
  // A configuration variable of the system scope, as the host sets it.
  void SetSystem(const char* name, const char* value);

  // What a page means to attack with: tags, a variable, a forged array reference, the mark byte
  // of expressions, a line break.
  static const std::vector<std::string>& HostileValues();
};

// The process's time zone while it lives, as a POSIX TZ text ("TST-2" is two hours east of
// Greenwich, without summer time).
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

struct PageCase {
  std::string page;
  std::string expected;
};

}  // namespace velmo::test
