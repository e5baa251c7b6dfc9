/*
 * Substitutes small pages that use the text tags and compares the output with fixed texts or with
 * a model computed in C++. The tests go from plain results through request settings, HTML encoding
 * and hostile arguments to random draws and the pre-pass. Values reach a page through SetLocal,
 * SetSystem or SetArgument, so these calls come before Substitute. Random draws advance one seed
 * held by the server, which the random tests set first to make their results repeatable.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <thread>

#include "core/encodings.h"
#include "tests/engine/tags/tag_test.h"

namespace velmo::test {
namespace {

using ::testing::ElementsAre;

class TextTagsTest : public TagTest {};

TEST_F(TextTagsTest, ComputeTheirText) {
  SetLocal("s", "abcdef");
  // Positions count from 1: START=3 NUMCHARS=2 takes cd from abcdef. A negative count means the
  // rest, so START=5 with -1 gives ef, while a start below 1 gives nothing. Case changes touch
  // ASCII letters only, so é and É stay as they are.
  const PageCase cases[] = {
      // One pair of quotes goes when the attribute is read, the next before substitution.
      {"<@LENGTH \"'abc'\">", "3"},
      {"<@LENGTH @@s>|<@LENGTH>|<@LENGTH ''>", "6|0|0"},
      {"<@UPPER 'aB-é'>|<@LOWER STR=\"aB-É\">", "AB-é|ab-É"},
      {"<@LEFT STR=abcdef NUMCHARS=10>|<@LEFT abcdef 0>|<@LEFT abcdef 2>|<@LEFT abcdef -1>",
       "abcdef||ab|abcdef"},
      {"<@RIGHT abcdef 2>|<@RIGHT abcdef 10>|<@RIGHT abcdef 0>|<@RIGHT NUMCHARS=1 STR=@@s>",
       "ef|abcdef||f"},
      // Beyond the end: the rest, or nothing.
      {"<@SUBSTRING STR=abcdef START=3 NUMCHARS=2>|<@SUBSTRING abcdef 3 5>|"
       "<@SUBSTRING abcdef 3 10>|<@SUBSTRING abcdef 6 1>",
       "cd|cdef|cdef|f"},
      {"[<@SUBSTRING abcdef 7 1>|<@SUBSTRING abcdef 70 1>|<@SUBSTRING abcdef 0 2>|"
       "<@SUBSTRING abcdef 2 0>|<@SUBSTRING abcdef -1 2>|<@SUBSTRING abcdef 5 -1>]",
       "[|||||ef]"},
      // Occurrences are counted without regard to case; STR keeps its inner quotes.
      {"<@REPLACE STR=aXbxc FINDSTR=x REPLACESTR=- POSITION=2>|<@REPLACE aXbxc x ->|"
       "<@REPLACE aXbxc x - 3>|<@REPLACE \"'a'\" a b>|[<@REPLACE '' a b>]|<@REPLACE abc '' x>",
       "aXb-c|a-b-c|aXbxc|'b'|[]|abc"},
      {"<@LOCATE abcabc c>|<@LOCATE abcabc C>|<@LOCATE abc ''>|<@LOCATE '' a>|"
       "<@LOCATE STR=abcabc FINDSTR=bca>",
       "3|0|0|0|2"},
      {"[<@TRIM '  a b  '>][<@LTRIM '  a  '>][<@RTRIM '  a  '>][<@TRIM \"\ta\n\">]",
       "[a b][a  ][  a][\ta\n]"},
      {"<@OMIT a-b_c -_>|<@KEEP a-b_c -_>|<@OMIT abc ''>|<@KEEP abc ''>|<@KEEP aAbB A>",
       "abc|-_|abc|abc|A"},
      {"<@URLENCODE 'a b&c/d'>", "a%20b%26c%2Fd"},
      {"<@CHAR 65>|<@CHAR CODE=97>|[<@CHAR 256>]|[<@CHAR 0>]|[<@CHAR -1>]|[<@CHAR x>]",
       "A|a|[]|[]|[]|[]"},
      {"<@ASCII A>|<@ASCII CHAR=abc>|<@ASCII ''>|<@ASCII>|<@ASCII \"\xe9\">", "65|97|0|0|233"},
      {"<@ISNUM VALUE=12.5>|<@ISNUM -3>|<@ISNUM '$1,000'>|<@ISNUM>|<@ISNUM abc>|<@ISNUM '1 2'>",
       "1|1|1|0|0|0"},
      // Pages guard SQL values with ISNUM: an expression's function form is no number.
      {"<@ISNUM 'len(1) or 1=1'>|<@ISNUM 'num(ff)'>|<@ISNUM 'len(x)'>", "0|0|0"},
      {"<@CRYPT abc def>|<@CRYPT \"'x'\" y>|<@CRYPT NONE=z>|[<@CRYPT>]", "abc|'x'|z|[]"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page), c.expected) << c.page;
  // Odd input is no error either: CHAR x, CRYPT without attributes and a SUBSTRING start of 70
  // just give empty text.
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
}

TEST_F(TextTagsTest, ReadNumbersWithTheRequestsCharacters) {
  SetSystem("decimalChar", ",");
  SetSystem("thousandsChar", ".");
  // With the comma as decimal sign 1.000,5 is one thousand and a half, but 12,5,1 has two decimal
  // signs and is no number.
  EXPECT_EQ(Substitute("<@ISNUM '12,5'>|<@ISNUM '1.000,5'>|<@ISNUM 12,5,1>"), "1|1|0");
}

TEST_F(TextTagsTest, CharIsNeverHtmlEncoded) {
  // Both tags yield < in one call. The &lt; from UPPER proves that encoding was on while CHAR went
  // out raw.
  EXPECT_EQ(Substitute("<@CHAR 60><@UPPER '<'>", /*htmlEncode=*/true), "<&lt;");
}

// Whatever an argument holds is data: never evaluated, unquoted or looked up.
TEST_F(TextTagsTest, ArgumentsAreData) {
  // Gives the hostile value @@secret something to find: a lookup would put SECRET in the output
  // instead of the argument's own text.
  SetLocal("secret", "SECRET");
  using Expect = std::function<std::string(const std::string&)>;
  // Plain range checks keep the model free of the locale and leave bytes outside a to z alone, as
  // the tag does.
  auto upper = [](std::string v) {
    std::transform(v.begin(), v.end(), v.begin(), [](char c) {
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return v;
  };
  auto lower = [](std::string v) {
    std::transform(v.begin(), v.end(), v.begin(), [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return v;
  };
  auto omitBrackets = [](std::string v) {
    std::erase_if(v, [](char c) { return c == '<' || c == '>'; });
    return v;
  };
  // Each page is paired with a function that computes the expected output from the raw value.
  // Values need at least two bytes, since RIGHT's model subtracts 2 from the size, and no blanks
  // at either end, since TRIM must return them unchanged. SUBSTRING 2 3 becomes substr(1, 3)
  // because C++ counts from 0. LOCATE finds the value at 3, right after the two dots.
  const std::pair<const char*, Expect> pages[] = {
      {"<@UPPER <@CGIPARAM x>>", upper},
      {"<@LOWER \"<@CGIPARAM x>\">", lower},
      {"<@LENGTH <@CGIPARAM x>>", [](const std::string& v) { return std::to_string(v.size()); }},
      {"<@LEFT <@CGIPARAM x> 3>", [](const std::string& v) { return v.substr(0, 3); }},
      {"<@RIGHT '<@CGIPARAM x>' 2>", [](const std::string& v) { return v.substr(v.size() - 2); }},
      {"<@SUBSTRING <@CGIPARAM x> 2 3>", [](const std::string& v) { return v.substr(1, 3); }},
      {"<@REPLACE '[<@CGIPARAM x>]' '<@CGIPARAM x>' ok>",
       [](const std::string&) { return std::string("[ok]"); }},
      {"<@LOCATE '..<@CGIPARAM x>' <@CGIPARAM x>>",
       [](const std::string&) { return std::string("3"); }},
      {"<@TRIM ' <@CGIPARAM x> '>", [](const std::string& v) { return v; }},
      {"<@OMIT <@CGIPARAM x> '<>'>", omitBrackets},
      {"<@KEEP <@CGIPARAM x> <@CGIPARAM x>>", [](const std::string& v) { return v; }},
      {"<@URLENCODE <@CGIPARAM x>>", [](const std::string& v) { return encoding::UrlEncode(v); }},
      {"<@ASCII <@CGIPARAM x>>",
       [](const std::string& v) { return std::to_string(static_cast<unsigned char>(v[0])); }},
      {"<@ISNUM <@CGIPARAM x>>", [](const std::string&) { return std::string("0"); }},
      {"<@CRYPT <@CGIPARAM x> <@CGIPARAM x>>", [](const std::string& v) { return v; }},
  };
  for (const std::string& value : HostileValues()) {
    SetArgument(value);
    for (const auto& [page, expect] : pages) {
      EXPECT_EQ(Substitute(page), expect(value)) << page << " with " << value;
    }
  }
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
}

TEST_F(TextTagsTest, RandomDrawsWithinItsBounds) {
  // One step of the generator, as computed in RandomLosesNoDrawBetweenThreads, turns 0 into
  // 2531011, and 2531011 / 65536 is 38 when rounded down.
  server.RandomSeed() = 0;
  // The first draw of seed 0 is 38 of 32767.
  EXPECT_EQ(Substitute("<@RANDOM>"), "38");
  EXPECT_EQ(Substitute("<@RANDOM LOW=5 HIGH=5>|<@RANDOM HIGH=-3>|<@RANDOM 0 LOW=0>"), "5|0|0");
  std::set<int> seen;
  // LOW above HIGH still spans 2 to 7. So many draws make it practically certain that all six
  // values turn up, which shows that both ends are included.
  for (int i = 0; i < 300; ++i) {
    const int drawn = std::stoi(Substitute("<@RANDOM LOW=7 HIGH=2>"));
    EXPECT_GE(drawn, 2);
    EXPECT_LE(drawn, 7);
    seen.insert(drawn);
  }
  EXPECT_EQ(seen.size(), 6U);
  // A minus sign reads as 0, unless blanks come first: the bound is then negative, which stands
  // for the largest number.
  for (int i = 0; i < 20; ++i) {
    // Read as long long so that a result beyond the int range fails the checks below instead of
    // making stoi throw. With 2147483647 as the other bound, eight values are possible.
    const long long drawn = std::stoll(Substitute("<@RANDOM LOW=' -1' HIGH=2147483640>"));
    EXPECT_GE(drawn, 2147483640);
    EXPECT_LE(drawn, 2147483647);
  }
  EXPECT_EQ(Substitute("<@RANDOM 4-2 LOW=abc>|<@RANDOM 3 LOW=3x>"), "0|3");
}

TEST_F(TextTagsTest, RandomLosesNoDrawBetweenThreads) {
  server.RandomSeed() = 12345;
  constexpr int kDraws = 2000;
  auto draw = [this] {
    // Each thread substitutes through a request of its own, so the server with its seed is what
    // the two share.
    TestRequest other(server);
    for (int i = 0; i < kDraws; ++i) {
      // Substitution rewrites the text in place, so each round needs a fresh page.
      CText page("<@RANDOM>");
      other.SubstituteMetaTags(page, -1, false, false, 0, false);
    }
  };
  std::thread first(draw);
  std::thread second(draw);
  first.join();
  second.join();
  // Every draw applies the same step, so the final seed depends on the number of draws and not on
  // how the threads interleave. A lost update would leave it behind the 4000 steps counted here.
  // The unsigned arithmetic wraps modulo 2^32 by design.
  uint32_t expected = 12345;
  for (int i = 0; i < 2 * kDraws; ++i) expected = expected * 214013U + 2531011U;
  EXPECT_EQ(server.RandomSeed(), expected);
}

TEST_F(TextTagsTest, OnlyCryptActsInAPrePass) {
  const char* declining[] = {
      "<@LENGTH a>",        "<@UPPER a>",       "<@LOWER a>",    "<@LEFT a 1>",    "<@RIGHT a 1>",
      "<@SUBSTRING a 1 1>", "<@REPLACE a a b>", "<@LOCATE a a>", "<@TRIM a>",      "<@LTRIM a>",
      "<@RTRIM a>",         "<@OMIT a b>",      "<@KEEP a b>",   "<@URLENCODE a>", "<@CHAR 65>",
      "<@ASCII a>",         "<@RANDOM>",        "<@ISNUM 1>",
  };
  // An unchanged page means that the tag declined and is still there for a later pass.
  for (const char* page : declining) {
    EXPECT_EQ(Substitute(page, false, 0, false, /*prePass=*/true), page);
  }
  // CRYPT is replaced in the pre-pass; while its values hold tags it waits for the passes, so
  // that the tags that depend on the row are evaluated in each.
  const std::string body = Substitute("<@CRYPT abc>|<@CRYPT <@UPPER a>>", false, 0, false, true);
  EXPECT_EQ(body, "<@__LIT 0>|<@CRYPT <@UPPER a>>");
  // An ordinary pass on the same request turns <@__LIT 0> back into abc and evaluates the CRYPT
  // that waited, whose argument is now A.
  EXPECT_EQ(Substitute(body), "abc|A");
}

}  // namespace
}  // namespace velmo::test
