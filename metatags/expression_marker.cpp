/*
 * Walks an expression once, cuts it into plain text, references and quoted strings, and can join
 * these pieces again with mark bytes around the segments. The walk is a state machine: the loop
 * calls the method for the current state, which adds to the last piece and chooses the next state.
 * Quotes inside a tag or subscript return to the state they came from, so a '>' or ']' within them
 * closes nothing. A segment counts as closed only once its end is found.
 */
#include "metatags/expression_marker.h"

namespace velmo {
namespace {

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsQuote(char c) { return c == '\'' || c == '"'; }

char OtherQuote(char c) { return c == '\'' ? '"' : '\''; }

// The marker's walk. Quotes nest alternately: inside a '...' string a "..." string opens a nested
// level, inside that a '...' one, and so on; only the outermost level decodes backslash escapes.
class Splitter {
 public:
  explicit Splitter(std::string_view in) : in_(in) {}

  // The loop ends because each step consumes a character, except when a variable hands its
  // following character to the normal state, which then consumes it. The result is moved out, so a
  // Splitter serves for one run.
  TMarkedExpression Run() {
    while (i_ < in_.size()) {
      switch (state_) {
        case State::Normal:
          Normal();
          break;
        case State::Tag:
          Tag();
          break;
        case State::Variable:
          Variable();
          break;
        case State::Subscript:
          Subscript();
          break;
        case State::Quote:
          Quote();
          break;
      }
    }
    // A variable has no closing character, so the end of the input completes it. A tag, subscript
    // or quote cut off there stays unclosed.
    if (state_ == State::Variable) Close();
    // Adjoining references share one piece but are counted one by one: @@a@@b gives one piece and
    // two segments, so it is not lone.
    result_.lone = segments_ == 1 && result_.pieces.size() == 1 &&
                   result_.pieces[0].kind != TExpressionPiece::Kind::Plain &&
                   result_.pieces[0].closed;
    return std::move(result_);
  }

 private:
  enum class State { Normal, Tag, Variable, Subscript, Quote };

  bool At(std::string_view s) const { return in_.substr(i_).starts_with(s); }
  // Needs a piece to exist. The states other than Normal are entered only after one has been
  // opened.
  std::string& Current() { return result_.pieces.back().text; }

  void Open(TExpressionPiece::Kind kind) {
    result_.pieces.push_back({.kind = kind, .text = {}, .closed = false});
    ++segments_;
  }
  void Close() { result_.pieces.back().closed = true; }

  // The state in back resumes when the outermost quote closes. Normal means a quoted string of its
  // own, whose quotes are dropped; Tag and Subscript keep theirs as part of the reference.
  void OpenQuote(char quote, State back) {
    quoteDepth_ = 1;
    firstQuote_ = quote;
    quoteReturn_ = back;
    state_ = State::Quote;
  }

  void Normal() {
    const char c = in_[i_];
    const bool variable = At("@@");
    // A '<' without a following '@' or '/@' yields 0 and stays plain text, so it can serve as a
    // comparison.
    const size_t tagLength = At("</@") ? 3 : (At("<@") || variable) ? 2 : 0;
    if (IsQuote(c)) {
      Open(TExpressionPiece::Kind::Quoted);
      OpenQuote(c, State::Normal);
      ++i_;
    } else if (tagLength > 0) {
      if (justClosed_) {
        // A tag or variable right behind another continues its segment.
        result_.pieces.back().closed = false;
        ++segments_;
      } else {
        Open(TExpressionPiece::Kind::Reference);
      }
      Current().append(in_.substr(i_, tagLength));
      i_ += tagLength;
      state_ = variable ? State::Variable : State::Tag;
      // Counts the '<' just consumed, so the matching '>' brings the depth to zero.
      tagDepth_ = 1;
    } else {
      auto& pieces = result_.pieces;
      if (pieces.empty() || pieces.back().kind != TExpressionPiece::Kind::Plain) {
        pieces.push_back({.kind = TExpressionPiece::Kind::Plain});
      }
      pieces.back().text += c;
      ++i_;
    }
    // Only a reference that starts directly behind another may join it: @@a @@b gives three
    // pieces, the blank being the middle one.
    justClosed_ = false;
  }

  void Tag() {
    const char c = in_[i_++];
    Current() += c;
    // Every '<' deepens the nesting, not just one that starts a meta tag, and each needs its own
    // '>'.
    if (c == '<') {
      ++tagDepth_;
    } else if (c == '>') {
      if (--tagDepth_ == 0) EndReference();
    } else if (IsQuote(c)) {
      OpenQuote(c, State::Tag);
    }
  }

  void Variable() {
    const char c = in_[i_];
    if (IsAsciiAlnum(c) || c == '_' || c == '$') {
      Current() += c;
      ++i_;
    } else if (c == '[') {
      Current() += c;
      ++i_;
      state_ = State::Subscript;
      bracketDepth_ = 1;
    } else if (IsQuote(c)) {
      Close();
      Open(TExpressionPiece::Kind::Quoted);
      OpenQuote(c, State::Normal);
      ++i_;
    } else {
      // The character is read again in the normal state.
      EndReference();
    }
  }

  void Subscript() {
    const char c = in_[i_++];
    Current() += c;
    if (c == '[') {
      ++bracketDepth_;
    } else if (c == ']') {
      // The reference ends with its first complete subscript: in @@a[1][2] the "[2]" becomes plain
      // text.
      if (--bracketDepth_ == 0) EndReference();
    } else if (IsQuote(c)) {
      OpenQuote(c, State::Subscript);
    }
  }

  void Quote() {
    const char c = in_[i_++];
    // Storing an escape byte keeps an escaped quote from ending the string. Before other
    // characters the backslash is dropped, so \q gives q, and one at the very end of the input
    // vanishes. In nested levels it is an ordinary character.
    if (quoteDepth_ == 1 && c == '\\') {
      if (i_ < in_.size()) {
        const char next = in_[i_++];
        Current() += next == '\''   ? kEscapedQuote
                     : next == '"'  ? kEscapedDoubleQuote
                     : next == '\\' ? kEscapedBackslash
                                    : next;
      }
      return;
    }
    // Odd depths close with the first quote, even depths with the other one. In 'a "b" c' the
    // first double quote raises the depth to 2, the second lowers it to 1, and the last single
    // quote ends the string.
    const char innermost = quoteDepth_ % 2 == 1 ? firstQuote_ : OtherQuote(firstQuote_);
    if (c == innermost) {
      if (--quoteDepth_ == 0) {
        state_ = quoteReturn_;
        if (quoteReturn_ == State::Normal) {
          Close();
          return;
        }
      }
      Current() += c;
    } else {
      // A quote that gets here is of the other kind than the innermost one, which is what makes
      // the levels alternate.
      if (IsQuote(c)) ++quoteDepth_;
      Current() += c;
    }
  }

  void EndReference() {
    Close();
    state_ = State::Normal;
    justClosed_ = true;
  }

  // A view of the caller's bytes, which must stay valid during the run; the pieces hold their own
  // copies.
  std::string_view in_;
  size_t i_ = 0;
  State state_ = State::Normal;
  State quoteReturn_ = State::Normal;
  int tagDepth_ = 0;
  int bracketDepth_ = 0;
  int quoteDepth_ = 0;
  char firstQuote_ = 0;
  bool justClosed_ = false;
  int segments_ = 0;
  TMarkedExpression result_;
};

}  // namespace

TMarkedExpression SplitExpression(std::string_view expression) {
  return Splitter(expression).Run();
}

void MarkExpressionTokens(CText& text) {
  if (text.IsEmpty()) return;
  const TMarkedExpression marked =
      SplitExpression(std::string_view(text.GetString(), text.GetCharCount()));
  std::string out;
  if (marked.lone) {
    out = marked.pieces[0].text;
  } else {
    for (const TExpressionPiece& piece : marked.pieces) {
      if (piece.kind == TExpressionPiece::Kind::Plain) {
        out += piece.text;
        continue;
      }
      out += kMark;
      out += piece.text;
      // An unclosed segment gets just its opening mark: 1+'ab becomes "1+", a mark and "ab".
      // Escape bytes stay undecoded in the output.
      if (piece.closed) out += kMark;
    }
  }
  text.AssignBytes(out.data(), static_cast<uint32_t>(out.size()));
}

}  // namespace velmo
