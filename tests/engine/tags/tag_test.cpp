/*
 * Supplies what the tag tests share: a handler table with some entries swapped, a request
 * argument, hostile values and a temporary time zone.
 */
#include "tests/engine/tags/tag_test.h"

#include <cstdlib>
#include <ctime>

#include "core/encodings.h"

namespace velmo::test {

const TagHandlerTable& TagTest::Table() {
  static const TagHandlerTable table = [] {
    TagHandlerTable result = g_tagHandlers;
    for (const TagId source : {TagId::Literal, TagId::CgiParam, TagId::Var}) {
      result[static_cast<int>(source)] = TestTagHandlers()[static_cast<int>(source)];
    }
    return result;
  }();
  return table;
}

void TagTest::SetArgument(const std::string& value) {
  // Encoding keeps a value such as '"<>& whole; its bare & would end the argument.
  request.SetQuery("x=" + encoding::UrlEncode(value));
}

void TagTest::SetSystem(const char* name, const char* value) {
  ASSERT_EQ(server.SetSystemVariable(name, CText(value)), Status::Ok);
}

const std::vector<std::string>& TagTest::HostileValues() {
  // The literal with the mark bytes is split because \x01b would be read as one hex escape.
  static const std::vector<std::string> values = {
      "<@LITERAL boom>",
      "@@secret",
      "<@__REF name=configPasswd userref=system>",
      std::string("a\x01") + "b\x01",
      "line\r\nSet-Cookie: x=1",
      "'\"<>&",
  };
  return values;
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  // The text is copied because setenv may overwrite what getenv returned. An unset TZ leaves
  // previous_ empty, so the destructor removes the variable again.
  if (const char* current = std::getenv("TZ")) previous_ = current;
  setenv("TZ", zone, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (previous_) {
    setenv("TZ", previous_->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace velmo::test
