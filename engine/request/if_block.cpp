// The conditional tags: the inline <@IF expression TRUE=.. FALSE=..>, and the blocks opened by
// <@IF>, <@IFEQUAL> or <@IFEMPTY>, divided by <@ELSE> or an <@ELSEIF...> and closed by </@IF>,
// <@ENDIF> or </@IFEQUAL>. Only the chosen branch is evaluated. An ELSEIF chain becomes nested
// blocks: the false branch of <@IF a> A <@ELSEIF b> B </@IF> is <@IF b> B </@IF>, which the
// substitution of that branch evaluates in turn.
//
// Expressions go through EvaluateExpression, so a substituted value is one literal of the
// condition and no byte of it (0x01 marks, quotes, references) can change the expression.

#include <string>
#include <string_view>

#include "engine/request/request_context.h"
#include "metatags/calculator.h"
#include "metatags/expression.h"
#include "metatags/tag_iterator.h"

namespace velmo {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (upper(text[i]) != upper(prefix[i])) return false;
  }
  return true;
}

// The offset just after one CR and then one LF that follow at.
size_t SkipLineBreak(std::string_view text, size_t at) {
  if (at < text.size() && text[at] == '\r') ++at;
  if (at < text.size() && text[at] == '\n') ++at;
  return at;
}

}  // namespace

bool TRequestContext::EvaluateIfBlock(CText& text, CText& tagName, CText& operand1, CText& operand2,
                                      int32_t& blockLength, bool handlerFlag, bool htmlEncode,
                                      bool sqlEncode) {
  CText result;
  if (!EvaluateIfBlockAt(text, 0, result, tagName, operand1, operand2, blockLength, handlerFlag,
                         htmlEncode, sqlEncode)) {
    return false;
  }
  text = std::move(result);
  return true;
}

bool TRequestContext::EvaluateIfBlockAt(const CText& text, uint32_t offset, CText& result,
                                        CText& tagName, CText& operand1, CText& operand2,
                                        int32_t& blockLength, bool handlerFlag, bool htmlEncode,
                                        bool sqlEncode) {
  // The iterator only reads the text here.
  CTagIterator tag(const_cast<CText&>(text));
  tag.RestartAt(offset);
  CText third;
  tagName = "@IF";
  if (!tag.FindTagArgs(tagName, operand1, operand2, third)) return false;
  const uint32_t opening = tag.GetTagOffset();
  const uint32_t afterOpening = opening + static_cast<uint32_t>(tag.TagLength());
  const bool inlineForm = tag.TagName() == TagName(TagId::If) && tag.TokenCount() > 2;

  bool condition = false;
  if (tagName == TagName(TagId::If)) {
    condition = ExpressionHolds(expressionHost_, operand1, GetCalcSettings());
  } else if (tagName == TagName(TagId::IfEqual)) {
    CText left(operand1);
    CText right(operand2);
    left.Unquote();
    SubstituteMetaTags(left, -1, false, false, 0, false);
    right.Unquote();
    SubstituteMetaTags(right, -1, false, false, 1, false);
    TCalcSettings settings = GetCalcSettings();
    CCalculator calculator(&expressionHost_, settings.decimal, settings.currency,
                           settings.thousands);
    condition = calculator.Compare(left, right) == 0;
  } else if (tagName == TagName(TagId::IfEmpty)) {
    CText value(operand1);
    value.Unquote();
    SubstituteMetaTags(value, -1, false, false, 0, false);
    condition = value.IsEmpty();
  }

  if (inlineForm) {
    CText branch;
    const AttributeId chosen = condition ? AttributeId::True : AttributeId::False;
    (void)tag.GetAttribute(TextView(AttributeName(chosen)), 0, branch);
    branch.Unquote();
    // The branch is encoded as the tag's output would be: by the tags inside it.
    SubstituteMetaTags(branch, -1, handlerFlag, htmlEncode, 1, sqlEncode);
    result = std::move(branch);
    return true;
  }

  uint32_t elseOffset = 0;
  int32_t elseLength = 0;
  uint32_t closing = 0;
  int32_t closingLength = 0;
  CText first;
  CText second;
  tag.RestartAt(opening);
  if (!tag.FindIfBlock(first, second, elseOffset, elseLength, closing, closingLength)) {
    return false;
  }

  const std::string_view source = TextView(text);
  const size_t bodyStart = SkipLineBreak(source, afterOpening);
  const bool hasElse = elseLength > 0 && elseOffset >= bodyStart && elseOffset < closing;
  std::string trueBranch;
  std::string falseBranch;
  if (hasElse) {
    trueBranch = source.substr(bodyStart, elseOffset - bodyStart);
    const size_t falseStart = SkipLineBreak(source, elseOffset + static_cast<size_t>(elseLength));
    if (falseStart < closing) falseBranch = source.substr(falseStart, closing - falseStart);
    const std::string_view elseTag = source.substr(elseOffset, static_cast<size_t>(elseLength));
    if (StartsWithNoCase(elseTag.substr(1), "@ELSEIF")) {
      // <@ELSEIF...> becomes <@IF...> around the rest of the block.
      std::string rewritten = "<@IF";
      rewritten += elseTag.substr(1 + std::string_view("@ELSEIF").size());
      falseBranch = rewritten + falseBranch + "</@IF>";
    }
  } else if (closing > bodyStart) {
    trueBranch = source.substr(bodyStart, closing - bodyStart);
  }
  blockLength = static_cast<int32_t>(closing + static_cast<uint32_t>(closingLength) - opening);

  result = MakeText(condition ? trueBranch : falseBranch);
  SubstituteMetaTags(result, -1, handlerFlag, htmlEncode, 1, sqlEncode);
  return true;
}

}  // namespace velmo
