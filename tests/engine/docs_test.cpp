/*
 * Checks the HTML description that the DOCS tag writes of an application file. A test builds a
 * document from rows of type, name and parent, sets what it needs on single actions, saves it and
 * only then runs the tag, which reads the file by its name under the request's root. The expected
 * texts fix the header, the index, the section for each action and the escaping of whatever the
 * document holds. They also cover what must stay out, such as a password, and the cases that give
 * no text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/four_cc.h"
#include "model/actions/branch_actions.h"
#include "model/actions/change_actions.h"
#include "model/actions/condition_actions.h"
#include "model/actions/custom_specification.h"
#include "model/actions/file_action.h"
#include "model/actions/search_specification.h"
#include "tests/engine/tags/tag_test.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_paths.h"

namespace velmo::test {
namespace {

class DocsTest : public TagTest {
 protected:
  // dir_ is ready here although it is declared further down, as members are initialised before the
  // constructor's body runs.
  DocsTest() { request.root = dir_; }

  // Has to come before Substitute(), since the tag works from the file on disk. `runOnly` saves
  // the form that carries no documentation.
  void Save(TQueryDocument& document, const char* name, bool runOnly = false) {
    ASSERT_EQ(document.SaveFile(dir_ / name, runOnly), Status::Ok);
  }
  template <class T = TQuerySpecification>
  static T& Action(TQueryDocument& document, const char* name) {
    // The name must exist in the document, as the node is used without a check. A specification of
    // another class throws std::bad_cast, which fails the test and doesn't pass unnoticed.
    return dynamic_cast<T&>(*document.FindNode(CText(name))->spec);
  }

  // Must stay above dir_, which takes its path from here.
  test::TempFolder temp_{"velmo-docs"};
  std::filesystem::path dir_ = temp_.path();
};

TEST_F(DocsTest, AFileWithoutActionsHasOnlyItsHeader) {
  // The root is a row like any other, but names itself as its parent.
  std::unique_ptr<TQueryDocument> document = MakeDocument({{"cntr"_cc, "_top", "_top"}});
  document->SetTitle(CText("T<1>"));
  document->SetAuthor(CText("me"));
  document->SetComments(CText("a < b"));
  Save(*document, "empty.vaf");
  // The title and the comments come out escaped. The version was not set and leaves an empty pair
  // of bold marks.
  EXPECT_EQ(Substitute("<@DOCS empty.vaf>"),
            "<H3>empty.vaf</H3> Title: <B>T&lt;1&gt;</B><BR> Author: <B>me</B><BR> Version: "
            "<B></B><BR> Debug: <B>off</B><BR> <P> <I>a &lt; b</I> </P>");
}

TEST_F(DocsTest, IndexAndSectionsFollowTheTree) {
  std::unique_ptr<TQueryDocument> document = MakeDocument({{"cntr"_cc, "_top", "_top"},
                                                           {"grop"_cc, "G", "_top"},
                                                           {"cntr"_cc, "Block", "G"},
                                                           {"null"_cc, "A", "Block"}});
  const CText html("<@VAR x> \"y\" & z");
  Action(*document, "A").SetResultsHTML(&html);
  Action(*document, "A").SetComment(CText("c<d"));
  Action(*document, "A").SetPush(true);
  Save(*document, "group.vaf");
  // One level of the index. G is indented once and A twice: the block between them has no entry
  // and adds no level.
  const std::string six = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
  // The index comes first, and each of its links leads to the anchor of a section below. In the
  // results text blanks become fixed blanks, and the VAR tag is shown escaped and not run.
  EXPECT_EQ(Substitute("<@DOCS group.vaf>"),
            "<H3>group.vaf</H3> Title: <B></B><BR> Author: <B></B><BR> Version: <B></B><BR> "
            "Debug: <B>off</B><BR> <P> <I></I> </P>"
            "\n<B>" +
                six +
                "<A HREF=\"#G\">G</A></B>  [Group]<BR>"
                "\n<B>" +
                six + six +
                "<A HREF=\"#A\">A</A></B>  [Results]<BR>"
                "\n<BR><HR><BR><B><A NAME=\"G\">G</A></B>  [Group]<BR><BR><UL></UL><P><I></I></P>"
                "\n<BR><HR><BR><B><A NAME=\"A\">A</A></B>  [Results]<BR><BR>"
                "\n<TABLE BORDER=1><TR><TH>PUSH</TH></TR> </TABLE><BR>"
                "<UL><LI><DT>ResultHTML<DD><PRE>&lt;@VAR&nbsp;x&gt;&nbsp;&quot;y&quot;&nbsp;&amp;"
                "&nbsp;z</PRE></UL><P><I>c&lt;d</I></P>");
}

TEST_F(DocsTest, CoversEveryKindOfAction) {
  // Each row stands after its parent. Groups, loops and the parts of an If hold their actions
  // through a block of type cntr, and no entry is expected for such a block.
  std::unique_ptr<TQueryDocument> document = MakeDocument({
      {"cntr"_cc, "_top", "_top"},
      {"srch"_cc, "Search", "_top"},
      {"insr"_cc, "Insert", "_top"},
      {"updt"_cc, "Update", "_top"},
      {"dele"_cc, "Delete", "_top"},
      {"cust"_cc, "Direct", "_top"},
      {"adll"_cc, "Dll", "_top"},
      {"aevt"_cc, "Event", "_top"},
      {"jvvt"_cc, "Java", "_top"},
      {"bran"_cc, "Branch", "_top"},
      {"brtr"_cc, "BranchTrue", "_top"},
      {"goto"_cc, "Goto", "_top"},
      {"stop"_cc, "Return", "_top"},
      {"null"_cc, "Results", "_top"},
      {"scrp"_cc, "Script", "_top"},
      {"mail"_cc, "Mail", "_top"},
      {"flvt"_cc, "File", "_top"},
      {"grop"_cc, "Group", "_top"},
      {"cntr"_cc, "GBlock", "Group"},
      {"asgn"_cc, "Assign", "GBlock"},
      {"whil"_cc, "While", "_top"},
      {"cntr"_cc, "WBlock", "While"},
      {"brek"_cc, "Break", "WBlock"},
      {"forl"_cc, "For", "_top"},
      {"cntr"_cc, "FBlock", "For"},
      {"if  "_cc, "If", "_top"},
      {"cntr"_cc, "Then", "If"},
      {"cntr"_cc, "ElsePart", "If"},
      {"elif"_cc, "ElseIf", "ElsePart"},
      {"cntr"_cc, "Then2", "ElseIf"},
      {"cntr"_cc, "ElsePart2", "ElseIf"},
      {"else"_cc, "Else", "ElsePart2"},
      {"cntr"_cc, "EBlock", "Else"},
      {"bgnt"_cc, "Open", "_top"},
      {"endt"_cc, "Close", "_top"},
      {"sgrp"_cc, "SearchGroup", "_top"},
      {"cntr"_cc, "SBlock", "SearchGroup"},
      {"igrp"_cc, "InsertGroup", "_top"},
      {"cntr"_cc, "IBlock", "InsertGroup"},
  });
  auto& search = Action<TSearchSpecification>(*document, "Search");
  TCriteriaRecord criterion;
  criterion.op = "lteq";
  criterion.column = "n";
  criterion.table = "t";
  criterion.value = "a<b";
  // A copy that differs only in its operator, so that the two comparison signs can be looked for
  // separately.
  TCriteriaRecord second = criterion;
  second.op = "gteq";
  const CCriteriaArray criteria{criterion, second};
  search.SetCriteria(&criteria);
  search.SetHostType("odbc"_cc);
  search.SetHost(CText("dsn"));
  // The user is expected in the host's description as the deployment user; the password set next
  // must not appear anywhere.
  search.SetUser(CText("server-user"));
  search.SetPassword(CText("server-secret"));
  const CText sql("SELECT * FROM t WHERE a<@VAR x>");
  Action<TCustomSpecification>(*document, "Direct").SetSQL(&sql);
  Action<TBranchSpecification>(*document, "Branch").SetTargetAction(CText("Results"));
  const CText target("Results");
  Action<TControlFlowSpecification>(*document, "BranchTrue").SetGotoTarget(&target);
  Action<TControlFlowSpecification>(*document, "Goto").SetGotoTarget(&target);
  // The mode 'r' has no check of its own below; the action is only looked for by its kind.
  Action<TFileQuerySpecification>(*document, "File").SetMode('r');
  Action<TIfSpecification>(*document, "If").SetExpression(CText("a<b"));
  Save(*document, "every.vaf");

  const std::string docs = Substitute("<@DOCS every.vaf>");
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
  size_t at = 0;
  for (const char* kind : {"Search",
                           "Insert",
                           "Update",
                           "Delete",
                           "CustomSQL",
                           "External",
                           "External",
                           "External",
                           "Branch",
                           "Branch",
                           "Branch",
                           "Return",
                           "Results",
                           "Script",
                           "Email",
                           "File",
                           "Group",
                           "Assign",
                           "While",
                           "Break",
                           "For",
                           "If",
                           "Elseif",
                           "Else",
                           "TransactionOpen",
                           "TransactionClose",
                           "SearchGroup",
                           "InsertGroup"}) {
    // The search goes on from the last match, so the kinds must come in the order of the tree.
    // Moving one further makes the next equal kind a new entry: External and Branch are each
    // wanted three times in a row.
    at = docs.find(std::string("</A></B>  [") + kind + "]", at);
    ASSERT_NE(at, std::string::npos) << kind;
    ++at;
  }
  // Pieces that depend on the values set above: the operators appear as escaped signs, the
  // criterion's value is escaped, and the type "odbc" is shown as ODBC.
  for (const char* part : {
           "<CENTER>&lt;=</CENTER>",  // lteq
           "<CENTER>&gt;=</CENTER>",  // gteq
           "<TD><TT>a&lt;b</TT></TD>",
           "WHERE a&lt;@VAR x&gt;",
           "<TD><TT>same</TT></TD>",
           "dsn (type:ODBC user: database: deployment_user:server-user)",
           "always <BR><BR>",
       }) {
    EXPECT_NE(docs.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(docs.find("server-secret"), std::string::npos);
  EXPECT_EQ(docs.find("<TD>Data</TD>"), std::string::npos);
  // No tag may be left unescaped in the text, not even the one inside the SQL.
  EXPECT_EQ(docs.find("<@"), std::string::npos);
}

TEST_F(DocsTest, ARunOnlyFileHasNoDocumentation) {
  std::unique_ptr<TQueryDocument> document =
      MakeDocument({{"cntr"_cc, "_top", "_top"}, {"null"_cc, "A", "_top"}});
  Save(*document, "run-only.vaf", true);
  // The brackets show three empty results one by one: the run-only file, a tag without a name, and
  // a path that leads above the root.
  EXPECT_EQ(Substitute("[<@DOCS run-only.vaf>][<@DOCS>][<@DOCS ../x.vaf>]"), "[][][]");
}

}  // namespace
}  // namespace velmo::test
