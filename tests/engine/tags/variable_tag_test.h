#pragma once

#include <string>
#include <vector>

#include "tests/engine/tags/tag_test.h"

namespace velmo::test {

// The tests of the variable, argument and array tags: the engine's own table whole, since these
// families supply the values (VAR, LITERAL, SEARCHARG) that their pages read. Arrays as text show
// a row as "[...]" and a cell as "(...)", so "[(1)(2)][(3)(4)]" is the array 1,2;3,4.
class VariableTagTest : public TagTest {
 protected:
  VariableTagTest() {
    server.SetTagHandlers(g_tagHandlers);
    SetSystem("RPrefix", "[");
    SetSystem("RSuffix", "]");
    SetSystem("CPrefix", "(");
    SetSystem("CSuffix", ")");
  }

  // The page substituted once, every flag off.
  std::string Page(const std::string& page) { return Substitute(page); }
  // The variable's value or, for an array, its text.
  std::string Show(const std::string& name, const std::string& scope = "") {
    return Page("<@VAR NAME=\"" + name + "\" SCOPE=\"" + scope + "\" TYPE=TEXT>");
  }
  // Substitutes page, which must report exactly the one error with that detail; the output.
  std::string PageWithError(const std::string& page, Status error, const std::string& detail) {
    const std::string output = Page(page);
    EXPECT_EQ(request.ErrorNumbers(), std::vector<int32_t>{ErrorNumber(error)}) << page;
    if (!request.GetErrors().empty()) {
      EXPECT_EQ(request.GetErrors()[0].detail.GetString(), detail) << page;
    }
    request.ClearErrors();
    return output;
  }
  // The numbers of the errors reported since the last call.
  std::vector<int32_t> TakeErrors() {
    std::vector<int32_t> numbers = request.ErrorNumbers();
    request.ClearErrors();
    return numbers;
  }
};

}  // namespace velmo::test
