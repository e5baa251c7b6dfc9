#include "engine/docs/query_docs.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/encodings.h"
#include "core/four_cc.h"
#include "engine/request/request_context.h"
#include "engine/server/query_server.h"
#include "model/actions/assign_action.h"
#include "model/actions/branch_actions.h"
#include "model/actions/change_actions.h"
#include "model/actions/condition_actions.h"
#include "model/actions/custom_specification.h"
#include "model/actions/external_actions.h"
#include "model/actions/file_action.h"
#include "model/actions/loop_actions.h"
#include "model/actions/mail_action.h"
#include "model/actions/script_action.h"
#include "model/actions/search_specification.h"
#include "model/actions/source_specification.h"
#include "model/actions/transaction_actions.h"
#include "model/query_document.h"
#include "model/query_node.h"
#include "model/query_specification.h"

namespace velmo {
namespace {

using encoding::ReplaceEvery;

constexpr std::string_view kPlaceholder = "___";

// Light escaping: what the page would take for markup shows as text.
std::string Escaped(std::string_view text) {
  return ReplaceEvery(ReplaceEvery(text, ">", "&gt;"), "<", "&lt;");
}

// Full escaping, for the HTML texts of an action.
std::string FullyEscaped(std::string_view text) {
  std::string out = ReplaceEvery(text, "&", "&amp;");
  out = ReplaceEvery(out, ">", "&gt;");
  out = ReplaceEvery(out, "<", "&lt;");
  out = ReplaceEvery(out, "\"", "&quot;");
  return ReplaceEvery(out, " ", "&nbsp;");
}

// The template with its n-th placeholder replaced by the n-th value. The template is cut at its
// own placeholders first, so a value holding "___" fills nothing.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  size_t at = 0;
  auto value = values.begin();
  for (size_t hit = pattern.find(kPlaceholder); hit != std::string_view::npos;
       hit = pattern.find(kPlaceholder, at)) {
    out.append(pattern.substr(at, hit - at));
    if (value != values.end()) out.append(*value++);
    at = hit + kPlaceholder.size();
  }
  out.append(pattern.substr(at));
  return out;
}

std::string CodeText(FourCC code) { return code.ToString(); }

const char* KindName(const TQuerySpecification& action) {
  struct Kind {
    FourCC type;
    const char* name;
  };
  static constexpr Kind kKinds[] = {
      {"srch"_cc, "Search"},
      {"insr"_cc, "Insert"},
      {"updt"_cc, "Update"},
      {"dele"_cc, "Delete"},
      {"cust"_cc, "CustomSQL"},
      {"adll"_cc, "External"},
      {"aevt"_cc, "External"},
      {"jvvt"_cc, "External"},
      {"bran"_cc, "Branch"},
      {"brtr"_cc, "Branch"},
      {"stop"_cc, "Return"},
      {"null"_cc, "Results"},
      {"scrp"_cc, "Script"},
      {"mail"_cc, "Email"},
      {"flvt"_cc, "File"},
      {"grop"_cc, "Group"},
      {"asgn"_cc, "Assign"},
      {"whil"_cc, "While"},
      {"forl"_cc, "For"},
      {"brek"_cc, "Break"},
      {"if  "_cc, "If"},
      {"elif"_cc, "Elseif"},
      {"else"_cc, "Else"},
      {"bgnt"_cc, "TransactionOpen"},
      {"endt"_cc, "TransactionClose"},
      {"sgrp"_cc, "SearchGroup"},
      {"igrp"_cc, "InsertGroup"},
  };
  const FourCC type = action.GetType();
  if (type == "goto"_cc) {
    const auto* flow = dynamic_cast<const TControlFlowSpecification*>(&action);
    return flow != nullptr && !flow->GotoTarget().IsEmpty() ? "Branch" : "Return";
  }
  for (const Kind& kind : kKinds) {
    if (kind.type == type) return kind.name;
  }
  return "unknown";
}

const char* DataSourceTypeName(FourCC type) {
  if (type == "odbc"_cc) return "ODBC";
  if (type == "oci "_cc) return "OCI";
  if (type == "dflt"_cc) return "Default";
  if (type == "dam "_cc) return "DAM";
  if (type == "FMPm"_cc) return "FMP";
  return "unknown ds type";
}

// The operator of a criterion, a join or a comparison, centred. A join passes its code; any other
// takes the first four characters of its operator text.
std::string OperatorCell(std::string_view text, bool join) {
  struct Operator {
    std::string_view code;
    std::string_view text;
  };
  static constexpr Operator kOperators[] = {
      {" *= ", "*="},          {" =* ", "=*"},         {"iseq", "="},        {"isnt", "!="},
      {"lthn", "&lt;"},        {"gthn", "&gt;"},       {"lteq", "&lt;="},    {"gteq", "&gt;="},
      {"cont", "contain"},     {"swth", "start with"}, {"ewth", "end with"}, {"inul", "is null"},
      {"nnul", "is not null"},
  };
  const std::string_view code = text.substr(0, 4);
  std::string shown = join ? std::string() : Escaped(text);
  for (const Operator& op : kOperators) {
    if (op.code == code) shown = op.text;
  }
  return "<CENTER>" + shown + "</CENTER>";
}

std::string TableAndColumn(std::string_view table, std::string_view column) {
  return Escaped(table) + "." + Escaped(column);
}

std::string CriteriaTable(const CCriteriaArray& criteria) {
  std::string out =
      "\n<TABLE BORDER=1> <TR><TH>Criteria</TH></TR> <TR><TD></TD> <TD>Column</TD> <TD>Oper</TD> "
      "<TD>Value</TD> <TD>Incl. Empty</TD> <TD>Quote Value</TD> </TR>";
  for (const TCriteriaRecord& c : criteria) {
    const std::string nullAndOperator =
        Escaped(c.nullFlag.View()) + OperatorCell(c.op.View(), false);
    out += Fill(
        "\n<TR><TD><TT>___</TT></TD><TD><TT>___</TT></TD><TD><TT>___</TT></TD><TD><TT>___</TT></TD>"
        "<TD><TT>___</TT></TD><TD><TT>___</TT></TD></TR>",
        {Escaped(c.conjunction.View()), TableAndColumn(c.table.View(), c.column.View()),
         nullAndOperator, Escaped(c.value.View()), Escaped(c.includeEmpty.View()),
         Escaped(c.quote.View())});
  }
  return out + "\n</TABLE><BR>";
}

std::string ValuesTable(const CValueArray& values) {
  std::string out = "\n<TABLE BORDER=1><TR><TH>Column</TH><TH>Value</TH><TH>Quote Value</TH></TR>";
  for (const TValueRecord& v : values) {
    out += Fill("\n<TR><TD><TT>___</TT></TD><TD><TT>___</TT></TD><TD><TT>___</TT></TD></TR>",
                {Escaped(v.column.View()), Escaped(v.value.View()),
                 v.quote.View() == "true" ? "true" : "false"});
  }
  return out + "\n</TABLE><BR>";
}

std::string SearchTables(const TSearchSpecification& search) {
  std::string out = "\n<TABLE BORDER=1><TR><TH>Select Column</TH></TR>";
  for (const TSearchColumnRecord& s : *search.GetSelectColumnArray()) {
    out +=
        Fill("\n<TR><TD><TT>___</TT></TD></TR>", {TableAndColumn(s.table.View(), s.column.View())});
  }
  out += "\n</TABLE><BR>";
  out += CriteriaTable(*search.GetCriteriaArray());
  if (!search.GetJoinArray()->empty()) {
    out +=
        "\n<TABLE BORDER=1> <TR><TH>Joins</TH></TR> <TR><TD>Column1</TD> <TD>Oper</TD> "
        "<TD>Column2</TD> </TR>";
    for (const TJoinCriteriaRecord& j : *search.GetJoinArray()) {
      out += Fill("\n<TR> <TD><TT>___</TT></TD> <TD><TT>___</TT></TD> <TD><TT>___</TT></TD> </TR>",
                  {TableAndColumn(j.leftTable.View(), j.leftColumn.View()),
                   OperatorCell(CodeText(j.op), true),
                   TableAndColumn(j.rightTable.View(), j.rightColumn.View())});
    }
    out += "\n</TABLE><BR>";
  }
  CText max;
  CText start;
  search.GetMaxMatches(max);
  search.GetStartRow(start);
  out += Fill(
      "\n<TABLE BORDER=1> <TR><TH>Results</TH></TR> <TR><TD>MaxRows</TD><TD>StartFrom</TD>"
      "<TD>DistinctRows</TD><TD>TotalRows</TD></TR> <TR><TD><TT>___</TT></TD><TD><TT>___</TT></TD>"
      "<TD><TT>___</TT></TD><TD><TT>___</TT></TD></TR> </TABLE><BR>",
      {Escaped(TextView(max)), Escaped(TextView(start)), search.GetDistinct() != 0 ? "on" : "off",
       search.GetCountTotalRows() != 0 ? "on" : "off"});
  return out;
}

const char* kBranchToAction =
    "\n<TABLE BORDER=1> <TR><TH>Branch to action</TH></TR> <TR><TD><TT>___</TT></TD></TR> "
    "</TABLE><BR>";

std::string ExpressionTable(const CText& expression) {
  return Fill(
      "\n<TABLE BORDER=1><TR><TH>Expression</TH></TR> <TR><TD><TT>___</TT></TD></TR> </TABLE><BR>",
      {Escaped(TextView(expression))});
}

std::string ParameterTable(const CExternalParameterArray& parameters) {
  std::string out = "\n<TABLE BORDER=1><TR><TH>Keyword</TH><TH>Value</TH></TR>";
  for (const CExternalParameter& p : parameters) {
    out += Fill("\n<TR><TD><TT>___</TT></TD><TD><TT>___</TT></TD></TR>",
                {Escaped(TextView(p.name)), Escaped(TextView(p.value))});
  }
  return out + "\n</TABLE><BR>";
}

std::string FileTable(const TFileQuerySpecification& file) {
  std::string pattern =
      "\n<TABLE BORDER=1> <TR><TD>File Name</TD><TD><TT>___</TT></TD></TR> "
      "<TR><TD>Data</TD><TD><TT>___</TT></TD></TR> <TR><TD>Mode</TD><TD><TT>___</TT></TD></TR> "
      "<TR><TD>Variable Name</TD><TD><TT>___</TT></TD></TR> <TR><TD>Store File Name In Local "
      "Variable</TD><TD><TT>___</TT></TD></TR> <TR><TD>MacType</TD><TD><TT>___</TT></TD></TR> "
      "<TR><TD>Mac Creator</TD><TD><TT>___</TT></TD></TR> </TABLE><BR>";
  const char mode = file.GetMode();
  const char* modeName = mode == 'a'   ? "append"
                         : mode == 'd' ? "delete"
                         : mode == 'e' ? "error on exist"
                         : mode == 'r' ? "read"
                         : mode == 'w' ? "write"
                                       : "unknown";
  std::string firstVariable;
  if (file.GetVariableCount() > 0) {
    if (const CText* name = const_cast<TFileQuerySpecification&>(file).GetVariable(0)) {
      firstVariable = Escaped(TextView(*name));
    }
  }
  const std::string name = Escaped(TextView(file.FileName()));
  const std::string rest[] = {modeName, firstVariable, Escaped(TextView(file.FileNameVariable())),
                              Escaped(TextView(file.MacFileType())),
                              Escaped(TextView(file.MacCreator()))};
  if (mode == 'r' || mode == 'd') {
    pattern = ReplaceEvery(pattern, "<TR><TD>Data</TD><TD><TT>___</TT></TD></TR>", "");
    return Fill(pattern, {name, rest[0], rest[1], rest[2], rest[3], rest[4]});
  }
  return Fill(pattern, {name, Escaped(TextView(file.Content())), rest[0], rest[1], rest[2], rest[3],
                        rest[4]});
}

// The settings of one action, by its kind.
std::string KindTables(const TQuerySpecification& action) {
  const FourCC type = action.GetType();
  if (type == "srch"_cc) return SearchTables(dynamic_cast<const TSearchSpecification&>(action));
  if (type == "insr"_cc) {
    const auto& insert = dynamic_cast<const TInsertSpecification&>(action);
    std::vector<CText> tables;
    (void)insert.GetTables(tables);
    return Fill("Insert the following rows into the table: <CODE>___</CODE><BR><BR>",
                {tables.empty() ? std::string("&nbsp;") : Escaped(TextView(tables.front()))}) +
           ValuesTable(insert.Values());
  }
  if (type == "updt"_cc) {
    const auto& update = dynamic_cast<const TUpdateSpecification&>(action);
    return CriteriaTable(*update.GetCriteriaArray()) + ValuesTable(update.Values());
  }
  if (type == "dele"_cc) {
    return CriteriaTable(*dynamic_cast<const TDeleteSpecification&>(action).GetCriteriaArray());
  }
  if (type == "cust"_cc) {
    CText sql;
    dynamic_cast<const TCustomSpecification&>(action).GetSQL(sql);
    return Fill(
        "\n<TABLE BORDER=1> <TR><TH>CustomSQL</TH><TR> <TR><TD><TT>___</TT></TD></TR> </TABLE><BR>",
        {Escaped(TextView(sql))});
  }
  if (type == "adll"_cc || type == "aevt"_cc) {
    const auto& external = dynamic_cast<const TExternalQuerySpecification&>(action);
    std::string out;
    if (external.GetPlatform() == "mac "_cc) {
      out = Fill(
          "\n<TABLE BORDER=1> <TR><TH>Type</TH><TH>EventClass</TH><TH>EventCode</TH></TR> "
          "<TR><TD><TT><PRE>___</PRE></TT></TD> <TD><TT><PRE>___</PRE></TT></TD> "
          "<TD><TT><PRE>___</PRE></TT></TD></TR> </TABLE><BR>",
          {Escaped(CodeText(external.GetPlatform())), Escaped(CodeText(external.GetEventClass())),
           Escaped(CodeText(external.GetEventCode()))});
    } else {
      out = Fill(
          "\n<TABLE BORDER=1> <TR><TH>Type</TH></TR> <TR><TD><TT><PRE>___</PRE></TT></TD></TR> "
          "</TABLE><BR>",
          {Escaped(CodeText(external.GetPlatform()))});
    }
    CText target;
    external.GetTarget(target);
    out += Fill(
        "\n<TABLE BORDER=1 WIDTH=50%> <TR><TH>Target</TH></TR> <TR><TD><TT>___</TT></TD></TR> "
        "</TABLE><BR>",
        {Escaped(TextView(target))});
    CExternalParameterArray parameters;
    external.GetParameters(parameters);
    return out + ParameterTable(parameters);
  }
  if (type == "jvvt"_cc) {
    const auto& java = dynamic_cast<const TJavaQuerySpecification&>(action);
    const char* kind = java.GetKind() == "bean"_cc   ? "bean"
                       : java.GetKind() == "jcls"_cc ? "class"
                                                     : "&nbsp;";
    std::string out = Fill(
        "\n<TABLE BORDER=1> <TR><TD>Server</TD><TD><TT>___</TT></TD></TR> "
        "<TR><TD>Port</TD><TD><TT>___</TT></TD></TR> <TR><TD>Class/Bean</TD><TD><TT>___</TT></TD>"
        "</TR> <TR><TD>type</TD><TD><TT>___</TT></TD></TR> </TABLE><BR>",
        {Escaped(TextView(java.Host())), Escaped(TextView(java.Port())),
         Escaped(TextView(java.ClassName())), kind});
    out += "\n<TABLE BORDER=1><TR><TH>Argument List</TH></TR>";
    for (const CText& argument : java.Arguments()) {
      if (!argument.IsEmpty()) {
        out += Fill("\n<TR><TD><TT>___</TT></TD></TR>", {Escaped(TextView(argument))});
      }
    }
    return out + "\n</TABLE><BR>";
  }
  if (type == "asgn"_cc) {
    std::string out = "\n<TABLE BORDER=1><TR><TH>Scope</TH><TH>Variable</TH><TH>Value</TH></TR>";
    for (const TAssignItem& item :
         dynamic_cast<const TAssignSpecification&>(action).AssignItems()) {
      out += Fill(
          "\n<TR><TD><TT>___</TT></TD><TD><TT>___</TT></TD><TD><TT>___</TT></TD></TR>",
          {Escaped(item.scope.View()), Escaped(item.name.View()), Escaped(TextView(item.value))});
    }
    return out + "\n</TABLE><BR>";
  }
  if (type == "bgnt"_cc) {
    const int32_t level = dynamic_cast<const TTransOpenSpecification&>(action).GetIsolationLevel();
    return Fill(
        "\n<TABLE BORDER=1><TR><TH>Isolation Level</TH></TR> <TR><TD><TT>___</TT></TD></TR> "
        "</TABLE><BR>",
        {level == 1   ? "Read UnCommitted"
         : level == 2 ? "Read/Write Exclusive"
                      : "&nbsp;"});
  }
  if (type == "endt"_cc) {
    const int32_t end = dynamic_cast<const TTransCloseSpecification&>(action).GetEndAction();
    return Fill(
        "\n<TABLE BORDER=1><TR><TH>Action</TH></TR> <TR><TD><TT>___</TT></TD></TR> </TABLE><BR>",
        {end == 1   ? "Commit"
         : end == 2 ? "Rollback"
                    : "&nbsp;"});
  }
  if (type == "bran"_cc) {
    const auto& branch = dynamic_cast<const TBranchSpecification&>(action);
    return Fill(
        "\n<TABLE BORDER=1> <TR><TH>File</TH><TH>Specification</TH><TH>Return</TH></TR> "
        "<TR><TD><TT>___</TT></TD><TD><TT>___</TT></TD><TD><TT>___</TT></TD></TR> </TABLE><BR>",
        {branch.TargetFile().IsEmpty() ? std::string("same")
                                       : Escaped(TextView(branch.TargetFile())),
         Escaped(TextView(branch.TargetAction())), branch.GetWithReturn() != 0 ? "yes" : "no"});
  }
  if (type == "brtr"_cc || type == "goto"_cc) {
    const auto& flow = dynamic_cast<const TControlFlowSpecification&>(action);
    const std::string target = Fill(kBranchToAction, {Escaped(TextView(flow.GotoTarget()))});
    if (type == "goto"_cc)
      return flow.GotoTarget().IsEmpty() ? std::string() : "always <BR><BR>" + target;
    TComparisonRecord comparison;
    flow.GetComparison(comparison);
    return Fill(
               "\n<TABLE BORDER=1> <TR><TD>if</TD><TD><TT>___</TT></TD></TR> <TR><TD></TD>"
               "<TD><TT>___</TT></TD></TR> <TR><TD></TD><TD><TT>___</TT></TD></TR> </TABLE><BR>",
               {Escaped(comparison.left.View()), OperatorCell(comparison.op.View(), false),
                Escaped(comparison.right.View())}) +
           target;
  }
  if (type == "if  "_cc || type == "elif"_cc) {
    return ExpressionTable(dynamic_cast<const TIfSpecification&>(action).Expression());
  }
  if (type == "whil"_cc) {
    return ExpressionTable(dynamic_cast<const TWhileSpecification&>(action).Expression());
  }
  if (type == "forl"_cc) {
    const auto& loop = dynamic_cast<const TForSpecification&>(action);
    return Fill(
        "\n<TABLE BORDER=1> <TR><TH>Var</TH><TH>Start</TH><TH>End</TH><TH>Increment</TH>"
        "<TH>Sign</TH></TR> <TR><TD><TT>___</TT></TD><TD><TT>___</TT></TD><TD><TT>___</TT></TD>"
        "<TD><TT>___</TT></TD><TD><TT>___</TT></TD></TR> </TABLE><BR>",
        {Escaped(TextView(loop.Variable())), Escaped(TextView(loop.Start())),
         Escaped(TextView(loop.End())), Escaped(TextView(loop.Increment())),
         loop.GetDirection() >= 0 ? "up" : "down"});
  }
  if (type == "flvt"_cc) return FileTable(dynamic_cast<const TFileQuerySpecification&>(action));
  if (type == "mail"_cc) {
    const auto& mail = dynamic_cast<const TEmailSpecification&>(action);
    return Fill(
        "\n<TABLE BORDER=1> <TR><TD>From</TD><TD><TT>___</TT></TD></TR> <TR><TD>To</TD><TD><TT>___"
        "</TT></TD></TR> <TR><TD>Cc</TD><TD><TT>___</TT></TD></TR> <TR><TD>Bcc</TD><TD><TT>___</TT>"
        "</TD></TR> <TR><TD>Subject</TD><TD><TT>___</TT></TD></TR> </TABLE><BR> \n<TABLE BORDER=1 "
        "WIDTH=50%> <TR><TH>Message</TH></TR> <TR><TD><TT>___</TT></TD></TR> </TABLE><BR>",
        {Escaped(TextView(mail.From())), Escaped(TextView(mail.To())), Escaped(TextView(mail.Cc())),
         Escaped(TextView(mail.Bcc())), Escaped(TextView(mail.Subject())),
         Escaped(TextView(mail.Body()))});
  }
  if (type == "scrp"_cc) {
    const auto& script = dynamic_cast<const TScriptSpecification&>(action);
    CText scope;
    CText source;
    script.GetScope(scope);
    script.GetScript(source);
    return Fill(
        "\n<TABLE BORDER=1> <TR><TH>Scope</TH></TR> <TR><TD><TT>___</TT></TD></TR> </TABLE><BR> "
        "\n<TABLE BORDER=1><TR><TH>Script</TH></TR> <TR><TD><TT><PRE>___</PRE></TT></TD></TR> "
        "</TABLE><BR>",
        {Escaped(TextView(scope)), Escaped(TextView(source))});
  }
  return {};
}

std::string ResultList(const TQuerySpecification& action) {
  std::string out = "<UL>";
  CText text;
  if (action.GetType() != "asgn"_cc) {
    action.GetResultsHTML(text);
    if (!text.IsEmpty()) {
      out += Fill("<LI><DT>ResultHTML<DD><PRE>___</PRE>", {FullyEscaped(TextView(text))});
    }
  }
  action.GetErrorHTML(text);
  if (!text.IsEmpty())
    out += Fill("<LI><DT>ErrorHTML<DD><PRE>___</PRE>", {FullyEscaped(TextView(text))});
  action.GetNoResultsHTML(text);
  if (!text.IsEmpty()) {
    out += Fill("<LI><DT>NoResultHTML<DD><PRE>___</PRE>", {FullyEscaped(TextView(text))});
  }
  const FourCC type = action.GetType();
  if (type == "cust"_cc || type == "dele"_cc || type == "insr"_cc || type == "srch"_cc ||
      type == "updt"_cc) {
    if (const auto* source = dynamic_cast<const TSourceSpecification*>(&action)) {
      CText host;
      CText database;
      CText developmentUser;
      CText user;
      source->GetHost(host);
      source->GetDatabase(database);
      source->GetDevelopmentUser(developmentUser);
      source->GetUser(user);
      out += Fill(
          "<LI><DT>DataSource<DD><PRE>___ (type:___ user:___ database:___ deployment_user:___)"
          "</PRE>",
          {Escaped(TextView(host)), DataSourceTypeName(source->GetHostType(true)),
           Escaped(TextView(developmentUser)), Escaped(TextView(database)),
           Escaped(TextView(user))});
    }
  }
  return out + "</UL>";
}

bool IsContainer(const TQuerySpecification* action) {
  return action == nullptr || action->GetType() == "cntr"_cc;
}

std::string IndexLine(const TQueryNode& node, const std::string& name, const char* kind) {
  std::string out = "\n<B>";
  for (const TQueryNode* n = &node;; n = n->parent) {
    if (n->spec != nullptr) {
      const FourCC type = n->spec->GetType();
      if (type != "cntr"_cc && type != "elif"_cc && type != "else"_cc) {
        out += "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
      }
    }
    if (n->IsRoot()) break;
  }
  out += ReplaceEvery(Fill("<A HREF=\"#yyy\">yyy</A></B>  [___]<BR>", {kind}), "yyy", name);
  return out;
}

std::string Section(const TQuerySpecification& action, const std::string& name, const char* kind) {
  std::string section =
      ReplaceEvery("\n<BR><HR><BR><B><A NAME=\"yyy\">yyy</A></B>  [___]<BR><BR>", "yyy", name);
  if (action.GetPush()) section += "\n<TABLE BORDER=1><TR><TH>PUSH</TH></TR> </TABLE><BR>";
  section = Fill(section, {kind});
  section += KindTables(action);
  std::string out = ReplaceEvery(section, "<@", "<<TT>@</TT>");
  out += ResultList(action);
  CText comment;
  action.GetComment(comment);
  out += Fill("<P><I>___</I></P>", {Escaped(TextView(comment))});
  return out;
}

}  // namespace

TQueryDocs::~TQueryDocs() {
  if (server_ != nullptr && cached_ != nullptr) server_->ReleaseDocument(cached_);
}

Status TQueryDocs::Load(const CText& fileName, TRequestContext* ctx) {
  server_ = ctx->GetServer();
  if (fileName.IsEmpty()) {
    document_ = ctx->GetCurrentDocument();
  } else if (server_ != nullptr) {
    cached_ = server_->GetDocument(fileName, *ctx);
    document_ = cached_.get();
  }
  if (document_ == nullptr || document_->IsRunOnly()) {
    document_ = nullptr;
    return Status::DataSourceError;
  }
  fileName_ = fileName;
  return Status::Ok;
}

void TQueryDocs::Generate(CText& out) const {
  if (document_ == nullptr) return;
  CText title;
  CText author;
  CText version;
  CText comments;
  document_->GetTitle(title);
  document_->GetAuthor(author);
  document_->GetVersion(version);
  document_->GetComments(comments);
  std::string html = Fill(
      "<H3>___</H3> Title: <B>___</B><BR> Author: <B>___</B><BR> Version: <B>___</B><BR> Debug: "
      "<B>___</B><BR> <P> <I>___</I> </P>",
      {Escaped(TextView(fileName_)), Escaped(TextView(title)), Escaped(TextView(author)),
       Escaped(TextView(version)), document_->IsDebugMode() ? "on" : "off",
       Escaped(TextView(comments))});

  TQueryNode* root = document_->GetRootNode();
  for (int part = 0; part < 2 && root != nullptr; ++part) {
    for (TQueryNode* node = root; node != nullptr; node = node->NextInSubtree(root)) {
      const TQuerySpecification* action = node->spec;
      if (IsContainer(action)) continue;
      CText nameText;
      action->GetName(nameText);
      const std::string name = Escaped(TextView(nameText));
      const char* kind = KindName(*action);
      html += part == 0 ? IndexLine(*node, name, kind) : Section(*action, name, kind);
    }
  }
  out.Append(MakeText(html));
}

}  // namespace velmo
