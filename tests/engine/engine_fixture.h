#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/request/request_context.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_support.h"
#include "metatags/engine_tables.h"
#include "tests/support/testhost/test_host.h"

namespace velmo::test {

// A small set of handlers that exercises the driver the way the tag families do:
//   <@LITERAL text>   its attribute as written, never substituted
//   <@UPPER text>     its attribute substituted and upper-cased
//   <@CGIPARAM name>  the argument, and evaluated in a loop's pre-pass too
//   <@VAR name>, @@name  the variable's text
//   <@INCLUDE name>   the variable's text, substituted again: a variable can include itself
//   <@IF ...>, <@IFEQUAL ...>, <@IFEMPTY ...>  the conditional blocks
//   <@ARRAY>          a new 2 x 2 array of "a" "b" / "c" "d"
//   <@SQ>             "'", and arrays are text for the rest of the text
//   <@HTML>           "<b>", never HTML-encoded
//   <@CALC>           declines
// Every handler but CGIPARAM declines in the pre-pass.
const TagHandlerTable& TestTagHandlers();

// A server whose requests use the test handlers.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    InitEngineTables();
    server.SetTagHandlers(TestTagHandlers());
  }

  // text substituted with the given flags.
  std::string Substitute(const std::string& text, bool htmlEncode = false, int arrayAsText = 0,
                         bool sqlEncode = false, bool prePass = false) {
    CText page = MakeText(text);
    request.SubstituteMetaTags(page, -1, prePass, htmlEncode, arrayAsText, sqlEncode);
    return std::string(TextView(page));
  }

  void SetLocal(const char* name, const std::string& value) {
    CText nameText(name);
    CText scope("local");
    ASSERT_EQ(server.SetVariable(&request, nameText, scope, MakeText(value), nullptr), Status::Ok);
  }

  TestServer server;
  TestRequest request{server};
};

// A server whose requests use the engine's own tag handlers.
class TagsTest : public EngineTest {
 protected:
  TagsTest() { server.SetTagHandlers(g_tagHandlers); }
};

}  // namespace velmo::test
