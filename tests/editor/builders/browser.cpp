/*
 * Plays the part of a user's browser in a test: a request runs the application file, and the page
 * that comes back is scanned for links and forms. A test gets a WebPage from Browser::Open, fills
 * in one of its forms with Set and hands it to Submit, which encodes what Submission returns as a
 * query or a body. Both ways meet in Request, which runs the file, has ParsePage read the output
 * and adds the errors. A Browser holds just its path and base, so it carries no cookies or history
 * from page to page.
 */
#include "tests/editor/builders/browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>

#include "core/encodings.h"
#include "tests/support/testhost/test_host.h"

namespace velmo::test {
namespace {

// Works byte by byte and keeps the length, so an offset found in the result is valid in the
// original text too; ParsePage relies on this. The cast to unsigned char is needed because toupper
// is undefined for negative values.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One tag of a page: its upper-cased name ("/FORM" for an end tag) and its attributes by
// upper-cased name, values without their quotes and entities.
struct Tag {
  std::string name;
  std::map<std::string, std::string> attributes;
  size_t end = 0;  // just after the '>'

  bool Has(const std::string& attribute) const { return attributes.count(attribute) != 0; }
  // Gives an empty string for a missing attribute as well as for an empty one; callers that must
  // tell them apart ask Has first.
  std::string Get(const std::string& attribute) const {
    auto found = attributes.find(attribute);
    return found == attributes.end() ? std::string() : found->second;
  }
};

// The tag that starts at `at` ('<'); false when none does (a lone '<', a comment).
bool ReadTag(const std::string& html, size_t at, Tag& tag) {
  // A letter or '/' must follow the '<' directly. On false, `tag` may already be partly filled, so
  // callers must not use it.
  size_t i = at + 1;
  if (i >= html.size() || !(std::isalpha(static_cast<unsigned char>(html[i])) || html[i] == '/'))
    return false;
  const size_t name_start = i;
  while (i < html.size() && !IsBlank(html[i]) && html[i] != '>') ++i;
  tag.name = Upper(html.substr(name_start, i - name_start));
  tag.attributes.clear();
  while (i < html.size()) {
    while (i < html.size() && IsBlank(html[i])) ++i;
    if (i >= html.size()) return false;
    if (html[i] == '>') {
      tag.end = i + 1;
      return true;
    }
    // One attribute a turn. A name without '=' is stored with an empty value, so that Has finds
    // flags such as CHECKED.
    const size_t attribute_start = i;
    while (i < html.size() && !IsBlank(html[i]) && html[i] != '=' && html[i] != '>') ++i;
    const std::string attribute = Upper(html.substr(attribute_start, i - attribute_start));
    while (i < html.size() && IsBlank(html[i])) ++i;
    std::string value;
    if (i < html.size() && html[i] == '=') {
      ++i;
      while (i < html.size() && IsBlank(html[i])) ++i;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        const char quote = html[i++];
        // A quoted value runs to the same kind of quote and may hold blanks and '>'. Without a
        // closing quote the tag's end can't be told, so the tag is refused.
        const size_t close = html.find(quote, i);
        if (close == std::string::npos) return false;
        value = html.substr(i, close - i);
        i = close + 1;
      } else {
        const size_t value_start = i;
        while (i < html.size() && !IsBlank(html[i]) && html[i] != '>') ++i;
        value = html.substr(value_start, i - value_start);
      }
    }
    // Entities are decoded after the value has been cut out, so a "&quot;" inside it does not end
    // it early.
    if (!attribute.empty()) tag.attributes[attribute] = DecodeEntities(value);
  }
  return false;
}

std::string Trimmed(const std::string& text) {
  size_t from = 0;
  size_t to = text.size();
  while (from < to && IsBlank(text[from])) ++from;
  while (to > from && IsBlank(text[to - 1])) --to;
  return text.substr(from, to - from);
}

}  // namespace

std::string DecodeEntities(const std::string& text) {
  static const std::pair<const char*, char> kNamed[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  // A single pass that doesn't read its own output again: "&amp;lt;" becomes "&lt;", not '<'. What
  // is not recognized is copied unchanged.
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, c] : kNamed) {
        if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
          out.push_back(c);
          i += std::char_traits<char>::length(entity);
          replaced = true;
          break;
        }
      }
      // Takes one to three decimal digits up to the semicolon: "&#65;" gives digits "65" and so
      // 'A'. "&#x41;" stays as it is, because 'x' is not a digit.
      if (!replaced && i + 2 < text.size() && text[i + 1] == '#') {
        const size_t semicolon = text.find(';', i);
        const std::string digits =
            semicolon == std::string::npos ? "" : text.substr(i + 2, semicolon - i - 2);
        if (!digits.empty() && digits.size() <= 3 &&
            std::all_of(digits.begin(), digits.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
          out.push_back(static_cast<char>(std::stoi(digits)));
          i = semicolon + 1;
          replaced = true;
        }
      }
    }
    if (!replaced) out.push_back(text[i++]);
  }
  return out;
}

std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Even a pair with an empty name and value writes "=", so `out` is empty just before the first
    // pair.
    if (!out.empty()) out += '&';
    out += encoding::UrlEncode(name) + "=" + encoding::UrlEncode(value);
  }
  return out;
}

WebPage ParsePage(std::string html) {
  WebPage page;
  WebForm* form = nullptr;
  WebField* select = nullptr;
  // The search goes on one character after the last '<', so one that starts no tag is simply
  // stepped over.
  for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    Tag tag;
    if (!ReadTag(html, at, tag)) continue;
    if (tag.name == "A" && tag.Has("HREF")) {
      page.links.push_back(tag.Get("HREF"));
    } else if (tag.name == "FORM") {
      page.forms.push_back(
          {Upper(tag.Has("METHOD") ? tag.Get("METHOD") : "GET"), tag.Get("ACTION"), {}});
      // Taken after the push_back, since a growing vector may move its forms and leave an earlier
      // pointer dangling.
      form = &page.forms.back();
    } else if (tag.name == "/FORM") {
      form = nullptr;
      select = nullptr;
    } else if (form != nullptr && tag.name == "INPUT") {
      WebField field{"INPUT", Upper(tag.Has("TYPE") ? tag.Get("TYPE") : "TEXT"), tag.Get("NAME"),
                     tag.Get("VALUE")};
      field.checked = tag.Has("CHECKED");
      // Without a VALUE attribute, a checked button or box sends "on", as in HTML. An explicit
      // empty VALUE is kept empty, which is why Has is asked and not Get.
      if ((field.type == "RADIO" || field.type == "CHECKBOX") && !tag.Has("VALUE"))
        field.value = "on";
      if (tag.Has("MAXLENGTH")) field.max_length = std::atoi(tag.Get("MAXLENGTH").c_str());
      form->fields.push_back(field);
    } else if (form != nullptr && tag.name == "SELECT") {
      WebField field{"SELECT", "", tag.Get("NAME")};
      const std::string size = tag.Get("SIZE");
      // A list without SIZE counts as 1, a pop-up; Submission treats those differently when
      // nothing is selected.
      field.size = size.empty() ? 1 : std::atoi(size.c_str());
      form->fields.push_back(field);
      select = &form->fields.back();
    } else if (tag.name == "/SELECT") {
      select = nullptr;
    } else if (select != nullptr && tag.name == "OPTION") {
      std::string value = tag.Get("VALUE");
      // An option without VALUE stands for its own text, up to the next tag: "<OPTION> New York
      // </OPTION>" gives "New York". If no tag follows, substr stops at the end of the page.
      if (!tag.Has("VALUE")) {
        const size_t next = html.find('<', tag.end);
        value = Trimmed(DecodeEntities(html.substr(tag.end, next - tag.end)));
      }
      select->options.emplace_back(value, tag.Has("SELECTED"));
    } else if (form != nullptr && tag.name == "TEXTAREA") {
      // Searching an upper-cased copy finds the end tag in either case, and its offset fits
      // `html`. Without an end tag, the area takes the rest of the page.
      size_t close = Upper(html).find("</TEXTAREA", tag.end);
      if (close == std::string::npos) close = html.size();
      form->fields.push_back(
          {"TEXTAREA", "", tag.Get("NAME"), DecodeEntities(html.substr(tag.end, close - tag.end))});
    }
  }
  // Moved last, because the loop reads `html` up to its end.
  page.html = std::move(html);
  return page;
}

bool WebForm::Set(const std::string& name, const std::string& value) {
  bool done = false;
  // Goes on after a match, because the buttons of a radio group share one name: with "NY" checked,
  // setting "LA" has to uncheck "NY" as well as check "LA".
  for (WebField& field : fields) {
    if (field.name != name) continue;
    if (field.tag == "SELECT") {
      // Picking an option of a list, as a user can; a value that no option has fails.
      for (auto& [option, selected] : field.options) selected = option == value;
      done = std::any_of(field.options.begin(), field.options.end(),
                         [](const auto& option) { return option.second; });
    } else if (field.type == "RADIO" || field.type == "CHECKBOX") {
      // A value other than the control's own unchecks it, and the control then does not count as
      // having taken the value.
      field.checked = field.value == value;
      done = done || field.checked;
    } else if (field.type != "SUBMIT" && field.type != "RESET") {
      // A browser takes no more characters than MAXLENGTH allows.
      if (field.max_length >= 0 && value.size() > static_cast<size_t>(field.max_length)) continue;
      field.value = value;
      done = true;
    }
  }
  return done;
}

const WebField* WebForm::Find(const std::string& name) const {
  // The first match wins, so for a radio group this is its first button, checked or not. The
  // pointer is good while `fields` is not changed.
  for (const WebField& field : fields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

std::vector<std::pair<std::string, std::string>> WebForm::Submission() const {
  std::vector<std::pair<std::string, std::string>> out;
  // Controls without a name, unchecked buttons and boxes, and SUBMIT and RESET buttons add
  // nothing. A list with several selected options adds a pair for each, and an empty text field is
  // still sent.
  for (const WebField& field : fields) {
    if (field.name.empty()) continue;
    if (field.tag == "SELECT") {
      bool any = false;
      for (const auto& [option, selected] : field.options) {
        if (selected) {
          out.emplace_back(field.name, option);
          any = true;
        }
      }
      // A pop-up shows its first item when none is selected, and sends it.
      if (!any && field.size <= 1 && !field.options.empty())
        out.emplace_back(field.name, field.options.front().first);
    } else if (field.type == "RADIO" || field.type == "CHECKBOX") {
      if (field.checked) out.emplace_back(field.name, field.value);
    } else if (field.type != "SUBMIT" && field.type != "RESET") {
      out.emplace_back(field.name, field.value);
    }
  }
  return out;
}

Browser::Browser(std::string path, std::string base)
    : path_(std::move(path)), base_(std::move(base)) {}

std::string Browser::QueryOf(const std::string& url) const {
  // "app?x=1" splits into the target "app", which must equal the base exactly, and the query
  // "x=1". A mismatch fails the test but does not stop it, so the query is returned even then.
  const size_t mark = url.find('?');
  const std::string target = url.substr(0, mark);
  EXPECT_EQ(target, base_) << "the page calls another file: " << url;
  return mark == std::string::npos ? std::string() : url.substr(mark + 1);
}

WebPage Browser::Open(const std::string& url) { return Request(QueryOf(url), {}); }

WebPage Browser::Submit(const WebForm& form) {
  // Done for GET too, although its query is then dropped: the call also checks that the action
  // names this file.
  const std::string query = QueryOf(form.action);
  const std::string fields = EncodeForm(form.Submission());
  if (form.method == "POST") return Request(query, fields);
  return Request(fields, {});
}

WebPage Browser::Request(const std::string& query, const std::string& body) {
  std::string errors;
  WebPage page = ParsePage(RunFile(path_, query, body, {}, errors));
  page.errors = errors;
  // With VELMO_PAGES naming a folder, every page is kept there for a look.
  if (const char* folder = std::getenv("VELMO_PAGES")) {
    // Counts on through the whole run, so a test that loads several pages gets a file for each and
    // doesn't overwrite the earlier ones.
    static int pages = 0;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test != nullptr ? std::string(test->name()) : "page";
    // Names of parameterized tests contain '/', which would be taken for a folder in the path.
    std::replace(name.begin(), name.end(), '/', '_');
    std::ofstream(std::string(folder) + "/" + name + "_" + std::to_string(++pages) + ".html",
                  std::ios::binary)
        << page.html;
  }
  return page;
}

}  // namespace velmo::test
