/*
 * Small tag handlers with fixed behaviour let tests check the driver that calls them. A handler
 * writes its text to out and returns true, or returns false to decline, as nearly all do in the
 * pre-pass. Those that substitute a text again do so with both encodings off. MakeTable puts the
 * handlers into slots by TagId, and TestTagHandlers hands out the one table.
 */
#include "tests/engine/engine_fixture.h"

#include "metatags/tag_iterator.h"

namespace velmo::test {
namespace {

// Drops the status of the lookup, so callers get no sign that it failed.
CText Attribute(CTagIterator& tag) {
  CText value;
  (void)tag.GetAttribute(std::string_view(), 1, value);
  return value;
}

bool Literal(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*, TRequestContext*) {
  if (prePass) return false;
  out = Attribute(tag);
  return true;
}

bool Upper(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*, TRequestContext* ctx) {
  if (prePass) return false;
  out = Attribute(tag);
  // Substitution comes before upper-casing, so text produced by tags is upper-cased too and names
  // inside them are looked up as written.
  ctx->SubstituteMetaTags(out, -1, false, false, 0, false);
  out.MakeUpper();
  return true;
}

bool CgiParam(bool, CText& out, CTagIterator& tag, bool*, int*, bool*, TRequestContext* ctx) {
  ctx->GetArgument(TextView(Attribute(tag)), out);
  return true;
}

bool Var(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*, TRequestContext* ctx) {
  if (prePass) return false;
  CText name = Attribute(tag);
  // The name may itself hold tags; the lookup uses what they produce.
  ctx->SubstituteMetaTags(name, -1, false, false, 0, false);
  ctx->GetVariableText(name, CText(), out);
  return true;
}

bool Include(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
             TRequestContext* ctx) {
  if (prePass) return false;
  ctx->GetVariableText(Attribute(tag), CText(), out);
  // Tags in the variable's value reach these handlers in turn, this one included.
  ctx->SubstituteMetaTags(out, -1, false, false, 0, false);
  return true;
}

bool If(bool prePass, CText& out, CTagIterator& tag, bool* html, int*, bool* sql,
        TRequestContext* ctx) {
  if (prePass) return false;
  CText name;
  CText first;
  CText second;
  int32_t length = tag.TagLength();
  if (!ctx->EvaluateIfBlockAt(tag.GetSource(), tag.GetTagOffset(), out, name, first, second, length,
                              false, *html, *sql)) {
    return false;
  }
  // Stretches the tag over the whole block up to its closing tag, so that the driver goes on
  // behind it.
  tag.SetTagLength(length);
  // The branch was encoded tag by tag.
  *html = false;
  *sql = false;
  return true;
}

bool MakeArray(bool prePass, CText& out, CTagIterator& tag, bool* html, int* asText, bool*,
               TRequestContext* ctx) {
  if (prePass) return false;
  TTagArray array(*ctx, 2, 2);
  const char* cells[] = {"a", "b", "c", "d"};
  for (uint32_t i = 0; i < 4; ++i) {
    // Rows and columns count from 1: i = 2 gives row 2, column 1, which gets "c".
    if (!array.SetCell(i / 2 + 1, i % 2 + 1, cells[i], 1)) return false;
  }
  array.Finish(tag, out, html, asText);
  return true;
}

bool Quote(bool prePass, CText& out, CTagIterator&, bool*, int* asText, bool*, TRequestContext*) {
  if (prePass) return false;
  *asText = 1;
  out = "'";
  return true;
}

bool Html(bool prePass, CText& out, CTagIterator&, bool* html, int*, bool*, TRequestContext*) {
  if (prePass) return false;
  *html = false;
  out = "<b>";
  return true;
}

bool Decline(bool, CText&, CTagIterator&, bool*, int*, bool*, TRequestContext*) { return false; }

TagHandlerTable MakeTable() {
  // Ids that are not bound below keep an empty slot.
  TagHandlerTable table{};
  auto bind = [&table](TagId id, TagHandler handler) { table[static_cast<int>(id)] = handler; };
  bind(TagId::Literal, Literal);
  bind(TagId::Upper, Upper);
  bind(TagId::CgiParam, CgiParam);
  bind(TagId::Var, Var);
  bind(TagId::Include, Include);
  bind(TagId::If, If);
  bind(TagId::IfEqual, If);
  bind(TagId::IfEmpty, If);
  bind(TagId::Array, MakeArray);
  bind(TagId::Sq, Quote);
  bind(TagId::Html, Html);
  bind(TagId::Calc, Decline);
  return table;
}

}  // namespace

const TagHandlerTable& TestTagHandlers() {
  // Built once, on the first call; the reference stays good until the process ends.
  static const TagHandlerTable table = MakeTable();
  return table;
}

}  // namespace velmo::test
