#pragma once

// A small web client for the pages of a built application file: it reads the links and forms of
// a page as a browser would, and follows them by running the file through the test host with the
// request that the browser would send.

#include <string>
#include <utility>
#include <vector>

namespace velmo::test {

// One control of a form: an INPUT, a SELECT or a TEXTAREA.
struct WebField {
  std::string tag;   // "INPUT", "SELECT" or "TEXTAREA"
  std::string type;  // of an INPUT, upper-cased: "TEXT", "HIDDEN", "RADIO", "CHECKBOX", "SUBMIT"
  std::string name;
  std::string value;
  bool checked = false;
  int size = 1;                                       // of a SELECT
  int max_length = -1;                                // of a text INPUT with MAXLENGTH
  std::vector<std::pair<std::string, bool>> options;  // of a SELECT: value, selected
};

struct WebForm {
  std::string method;  // upper-cased
  std::string action;
  std::vector<WebField> fields;

  // What a user does: types into a text field or area, picks an option, checks a radio button or
  // ticks a box. False when the form has no control that can take the value, as a text field
  // whose MAXLENGTH the value is longer than.
  bool Set(const std::string& name, const std::string& value);
  // The fields that the browser sends, in order.
  std::vector<std::pair<std::string, std::string>> Submission() const;
  // The control of that name; null when the form has none.
  const WebField* Find(const std::string& name) const;
};

struct WebPage {
  std::string html;
  std::string errors;  // the engine's, one a line
  std::vector<std::string> links;
  std::vector<WebForm> forms;
};

// Reads a page's links and forms; attribute values and text areas lose their entities.
WebPage ParsePage(std::string html);
// "&lt;" and the other entities of HTML, and numeric ones, turned back into their characters.
std::string DecodeEntities(const std::string& text);
// application/x-www-form-urlencoded.
std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

class Browser {
 public:
  // The application file is at `path`; its pages call it as `base` (the CGI URL and file name).
  Browser(std::string path, std::string base);

  // The URL the file is called by.
  const std::string& Base() const { return base_; }
  // Opens a URL of the file: a GET with its query.
  WebPage Open(const std::string& url);
  // Submits a form as a browser does: GET replaces the action's query, POST sends a body.
  WebPage Submit(const WebForm& form);
  // Runs the file for a request.
  WebPage Request(const std::string& query, const std::string& body);

 private:
  // The query of a URL that calls the file; a URL that calls anything else fails the test.
  std::string QueryOf(const std::string& url) const;

  std::string path_;
  std::string base_;
};

}  // namespace velmo::test
