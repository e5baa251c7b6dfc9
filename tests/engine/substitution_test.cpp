#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/engine_fixture.h"

namespace velmo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::StartsWith;

class SubstitutionTest : public EngineTest {};

struct Case {
  const char* input;
  const char* output;
};

TEST_F(SubstitutionTest, ReplacesTagsByTheirHandlersOutput) {
  SetLocal("x", "1");
  SetLocal("v", "<@UPPER a>");
  const Case cases[] = {
      {"", ""},
      {"no tags at all", "no tags at all"},
      {"<@LITERAL abc>", "abc"},
      {"<@literal abc>", "abc"},
      {"[<@LITERAL ''>]", "[]"},
      {"<@UPPER <@LITERAL abc>>", "ABC"},
      {"@@x and <@VAR x>", "1 and 1"},
      // An output is never scanned again.
      {"<@VAR v>", "<@UPPER a>"},
      // Unknown and declining tags stay; the tags in their attributes are still replaced.
      {"<@NOSUCH <@LITERAL x>>", "<@NOSUCH x>"},
      {"<@CALC <@LITERAL x>>", "<@CALC x>"},
      {"</@IF> <@ELSE>", "</@IF> <@ELSE>"},
      // A malformed tag ends the walk.
      {"<@LITERAL a> <@UPPER 'x> <@LITERAL b>", "a <@UPPER 'x> <@LITERAL b>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Substitute(c.input), c.output) << c.input;
  EXPECT_TRUE(request.GetErrors().empty());
}

TEST_F(SubstitutionTest, EncodesAsTheTagAsks) {
  SetLocal("q", "a'b\"");
  const Case cases[] = {
      {"<@LITERAL 'a b&c' ENCODING=URL>", "a%20b%26c"},
      {"<@LITERAL '<@UPPER x>' ENCODING=METAHTML>", "X"},
      {"<@LITERAL '<@UPPER x>'>", "<@UPPER x>"},
      {"<@LITERAL \"a\r\nb\rc\nd\" ENCODING=multilinehtml>", "a<br>b<br>c<br>d"},
      {"<@LITERAL \"<\n>\" ENCODING=MULTILINE>", "&lt;<br>&gt;"},
      {"<@VAR q ENCODING=JAVASCRIPT>", "a\\'b\\\""},
      {"<@VAR q ENCODING=SQL>", "a''b\""},
      {"<@LITERAL \"<a>\" ENCODING=HTML>", "<a>"},
      {"<@LITERAL \"x\" ENCODING=BOGUS>", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(Substitute(c.input), c.output) << c.input;
  EXPECT_FALSE(request.AreTagsEscaped());
  EXPECT_EQ(Substitute("<@LITERAL '<@VAR x> @@y' ENCODING=NONE>"), "~|VAR x> ~~y");
  EXPECT_TRUE(request.AreTagsEscaped());
}

TEST_F(SubstitutionTest, EncodingFlagsHoldPerTagAndArraysAsTextForTheRestOfTheText) {
  SetLocal("q", "a'b");
  EXPECT_EQ(Substitute("<@LITERAL '<x>'>", /*htmlEncode=*/true), "&lt;x&gt;");
  EXPECT_EQ(Substitute("<@VAR q>", false, 0, /*sqlEncode=*/true), "a''b");
  // The tag that cleared its HTML flag gets it back for the next tag.
  EXPECT_EQ(Substitute("<@HTML><@LITERAL '<'>", true), "<b>&lt;");
  // ENCODING wins over the caller's flags.
  EXPECT_EQ(Substitute("<@VAR q ENCODING=URL>", true, 0, true), "a%27b");

  EXPECT_THAT(Substitute("<@ARRAY>"), StartsWith("<@__REF name=__t0 userref=local-"));
  EXPECT_EQ(Substitute("<@ARRAY>", false, 1), "abcd");
  EXPECT_THAT(Substitute("<@ARRAY><@SQ><@ARRAY>"),
              ::testing::MatchesRegex("<@__REF name=__t2 userref=local-[0-9]+>'abcd"));
}

TEST_F(SubstitutionTest, StopsAtTheEndOffset) {
  CText page("<@LITERAL a><@LITERAL b>");
  request.SubstituteMetaTags(page, 12, false, false, 0, false);
  EXPECT_STREQ(page.GetString(), "a<@LITERAL b>");
}

TEST_F(SubstitutionTest, SelfReferenceEndsAtTheDepthLimit) {
  SetLocal("self", "<@INCLUDE self>");
  SetLocal("two", "<@INCLUDE two><@INCLUDE two>");
  EXPECT_EQ(Substitute("<@INCLUDE self>|<@LITERAL after>"), "<@INCLUDE self>|after");
  EXPECT_THAT(request.ErrorNumbers(), ElementsAre(ErrorNumber(Status::TagNestingTooDeep)));
  // Two references a level would take 2^64 steps without the limit ending every level at once.
  EXPECT_THAT(Substitute("<@INCLUDE two>.<@LITERAL x>"), EndsWith(".x"));
  EXPECT_EQ(request.ErrorNumbers().size(), 2U);
}

TEST_F(SubstitutionTest, PrePassOutputIsDataInEveryPass) {
  request.SetQuery("x=%3C%40UPPER+a%3E&y=%3C%40UPPER+c%3E");
  // The loop's pre-pass evaluates CGIPARAM; UPPER waits for the passes.
  const std::string body =
      Substitute("<@CGIPARAM x>|<@UPPER b>|<@UPPER <@CGIPARAM x>>|<@CGIPARAM y ENCODING=METAHTML>",
                 false, 0, false, /*prePass=*/true);
  EXPECT_EQ(body, "<@__LIT 0>|<@UPPER b>|<@UPPER <@__LIT 1>>|<@UPPER c>");
  // A placeholder waits through a nested pre-pass.
  EXPECT_EQ(Substitute(body, false, 0, false, true), body);
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(Substitute(body), "<@UPPER a>|B|<@UPPER A>|C");
  }
  // Outside a pre-pass a placeholder is an unknown tag.
  TestRequest other(server);
  CText text("<@__LIT 0>");
  other.SubstituteMetaTags(text, -1, false, false, 0, false);
  EXPECT_STREQ(text.GetString(), "<@__LIT 0>");
}

TEST_F(SubstitutionTest, LongPagesKeepEveryByte) {
  std::string page;
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    page += "<@LITERAL v" + std::to_string(i) + ">";
    page += '\0';
    page += "<@NOSUCH>";
    expected += "v" + std::to_string(i);
    expected += '\0';
    expected += "<@NOSUCH>";
  }
  EXPECT_EQ(Substitute(page), expected);
}

}  // namespace
}  // namespace velmo::test

namespace velmo::test {
namespace {

// Pages cut together from the pieces of the language, in both modes of the driver: none may
// crash or leave the driver nested, and a plain page afterwards is substituted as ever.
TEST_F(SubstitutionTest, PagesOfRandomPiecesLeaveTheDriverSound) {
  SetLocal("self", "<@INCLUDE self>");
  SetLocal("v", "<@UPPER a>\x01'\"");
  request.SetQuery("x=%3C%40VAR+v%3E");
  const char* pieces[] = {"<@",
                          "UPPER ",
                          "LITERAL ",
                          "'",
                          "\"",
                          ">",
                          "@@v",
                          " ",
                          "<@IF 1>",
                          "<@IF 0 TRUE=t FALSE=f>",
                          "</@IF>",
                          "<@ELSE>",
                          "<@ELSEIF 1>",
                          "ENCODING=METAHTML",
                          "ENCODING=NONE",
                          "\x01",
                          "<@__LIT 0>",
                          "<@__REF name=v userref=x>",
                          "<@INCLUDE self>",
                          "<@CGIPARAM x>",
                          "<@ARRAY>",
                          "<@SQ>",
                          "[",
                          "]",
                          "\\",
                          "</@",
                          "\r\n"};
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245U + 12345U;
    return (seed >> 16) & 0x7FFF;
  };
  for (int page = 0; page < 3000; ++page) {
    std::string text;
    for (int n = static_cast<int>(next() % 24); n > 0; --n)
      text += pieces[next() % std::size(pieces)];
    const std::string body = Substitute(text, next() % 2 == 0, 0, next() % 2 == 0, true);
    (void)Substitute(body, true, static_cast<int>(next() % 2), false, false);
    ASSERT_EQ(Substitute("<@UPPER <@LITERAL ok>>"), "OK") << text;
  }
}

}  // namespace
}  // namespace velmo::test
