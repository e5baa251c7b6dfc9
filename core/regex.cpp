/*
 * Wraps regcomp and regexec so that both run with the calling thread switched to the "C" locale.
 * Compile must succeed before a search can match; both searches go through Execute, which matches
 * a NUL-terminated copy of the subject and shifts the offsets found back into the whole subject.
 */
#include "core/regex.h"

#include <locale.h>

namespace velmo {
namespace {

// Makes the calling thread use the "C" locale for as long as it lives.
class CLocaleScope {
 public:
  CLocaleScope() : previous_(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(previous_); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  static locale_t CLocale() {
    // Created once, on first use, and kept for the rest of the run.
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
  }
  locale_t previous_;
};

std::string UpToNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

}  // namespace

CRegex::~CRegex() {
  if (compiled_) regfree(&regex_);
}

bool CRegex::Compile(std::string_view pattern, int flags) {
  if (compiled_) {
    // Frees the old expression before regcomp overwrites it; with the flag cleared, a failed
    // compile leaves nothing for the destructor to free again.
    regfree(&regex_);
    compiled_ = false;
  }
  CLocaleScope locale;
  compiled_ = regcomp(&regex_, UpToNul(pattern).c_str(), flags) == 0;
  return compiled_;
}

size_t CRegex::GroupCount() const { return compiled_ ? regex_.re_nsub + 1 : 0; }

bool CRegex::Search(std::string_view subject, size_t start, std::vector<RegexSpan>* groups) const {
  return Execute(subject, start, 0, groups);
}

bool CRegex::SearchOn(std::string_view subject, size_t start, bool startsLine,
                      std::vector<RegexSpan>* groups) const {
  return Execute(subject, start, startsLine ? 0 : REG_NOTBOL, groups);
}

bool CRegex::Execute(std::string_view subject, size_t start, int flags,
                     std::vector<RegexSpan>* groups) const {
  if (!compiled_ || start > subject.size()) return false;
  std::string text = UpToNul(subject.substr(start));
  std::vector<regmatch_t> matches(GroupCount());
  CLocaleScope locale;
  if (regexec(&regex_, text.c_str(), matches.size(), matches.data(), flags) != 0) return false;
  if (groups != nullptr) {
    groups->clear();
    for (const regmatch_t& match : matches) {
      if (match.rm_so < 0) {
        groups->push_back({});
      } else {
        // regexec counts from the start of the copy: a match at 2 to 5 with start 10 becomes 12 to
        // 15.
        groups->push_back(
            {static_cast<int32_t>(match.rm_so + start), static_cast<int32_t>(match.rm_eo + start)});
      }
    }
  }
  return true;
}

}  // namespace velmo
