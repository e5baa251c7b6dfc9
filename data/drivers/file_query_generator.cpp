#include "data/drivers/file_query_generator.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <tuple>

#include "core/replace_file.h"
#include "data/variables/array.h"
#include "model/actions/file_action.h"

namespace velmo {
namespace {

using Mode = TFileQuerySpecification;

std::string ToString(const CText& text) { return {text.GetString(), text.GetCharCount()}; }
CText ToText(const std::string& s) {
  CText text;
  text.AssignBytes(s.data(), static_cast<uint32_t>(s.size()));
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the decimal digits at text[at], advancing at; false when there are none. Values too large
// for a file offset are held at the largest one.
bool ReadNumber(const std::string& text, size_t& at, uint64_t& value) {
  const size_t start = at;
  value = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    if (value < (uint64_t{1} << 40)) value = value * 10 + static_cast<uint64_t>(text[at] - '0');
  }
  return at > start;
}

// Fills a rows x columns array from value as the <@ARRAY> tag does, deriving a dimension that is
// 0 from the delimiters. The value is taken as it stands: nothing in it is evaluated.
Status FillArray(Array& array, int32_t rows, int32_t columns, const std::string& value,
                 const std::string& rowDelimiter, const std::string& columnDelimiter,
                 CText& detail) {
  const std::string& rd = rowDelimiter;
  const std::string& cd = columnDelimiter;
  if ((rows == 0 || columns == 0) && !value.empty()) {
    if (rd.find(cd) != std::string::npos || cd.find(rd) != std::string::npos) {
      detail = ToText("Row: " + rd + " Column: " + cd);
      return Status::ArrayDelimitersNotUnique;
    }
    if (rows == 0) {
      for (size_t at = 0;;) {
        const size_t found = value.find(rd, at);
        if (found == std::string::npos) {
          ++rows;
          break;
        }
        if (found + rd.size() != value.size()) ++rows;
        at = found + rd.size();
      }
    }
    if (columns == 0) {
      size_t end = value.find(rd);
      if (end == std::string::npos || end == 0) end = value.size();
      columns = 1;
      for (size_t at = value.find(cd); at != std::string::npos && at < end;
           at = value.find(cd, at + cd.size())) {
        ++columns;
      }
    }
  }
  for (const int32_t dimension : {rows, columns}) {
    if (dimension <= 0) {
      detail = ToText(std::to_string(static_cast<uint32_t>(dimension)));
      return Status::ArrayDimensionsNeeded;
    }
  }
  const auto rowCount = static_cast<uint32_t>(rows);
  const auto columnCount = static_cast<uint32_t>(columns);
  array.Resize(rowCount, columnCount);
  if (value.empty()) return Status::Ok;

  constexpr size_t npos = std::string::npos;
  uint32_t r = 1, c = 1;
  bool wrongShape = false;
  size_t p = 0;
  do {
    const size_t cp = value.find(cd, p);
    const size_t rp = value.find(rd, p);
    const bool both = cp != npos && rp != npos && cp > 0 && rp > 0;
    wrongShape = r > rowCount || (both && rp < cp && c < columnCount) ||
                 (both && rp > cp && c == columnCount) || (rp == npos && r < rowCount) ||
                 (cp == npos && c < columnCount) || (cp != npos && rp == npos && c == columnCount);
    if (wrongShape) break;
    size_t end = value.size(), skip = 0;
    if (cp != npos || rp != npos) {
      if (c < columnCount) {
        end = cp;
        skip = cd.size();
      } else {
        end = rp;
        skip = rd.size();
      }
    }
    if (array.SetElement(r, c, value.data() + p, static_cast<int32_t>(end - p)) != 1) {
      detail = ToText("row = " + std::to_string(r) + " col = " + std::to_string(c));
      return Status::SubscriptOutOfRange;
    }
    if (++c > columnCount) {
      c = 1;
      ++r;
    }
    p = end + skip;
  } while (p < value.size());
  if (wrongShape || r != rowCount + 1) {
    detail = ToText(value);
    return Status::ArrayInitMismatch;
  }
  return Status::Ok;
}

// Writes all of data to the descriptor; false on a short write.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

TFileQueryGenerator::TFileQueryGenerator(TQueryContext* context, TFileQuerySpecification* action,
                                         TDataSource* dataSource)
    : TQueryGenerator(context, action, dataSource), fileAction_(action) {
  SetReady(false);
}

CText TFileQueryGenerator::NormalisePath(const CText& path, const std::string& base) {
  std::string s = ToString(path);
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  if (s.rfind('/', 0) == 0) return ToText(s);
  if (s.rfind("./", 0) == 0) s.erase(0, 2);
  return ToText(base + s);
}

TFileQueryGenerator::Entry TFileQueryGenerator::ParseEntry(const CText& text) {
  const std::string entry = ToString(text);
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  Entry out;
  size_t at = 0;
  while (at < entry.size() && blank(entry[at])) ++at;
  while (at < entry.size() && !blank(entry[at]) && out.name.size() < kMaxNameLength) {
    out.name += entry[at++];
  }

  std::string upper = entry;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The text after the keyword's first "=", with leading blanks skipped; false without one.
  auto valueAt = [&](const char* keyword, size_t& start) {
    const size_t found = upper.find(keyword);
    if (found == std::string::npos) return false;
    start = found + std::char_traits<char>::length(keyword);
    if (start >= upper.size() || upper[start] != '=') return false;
    ++start;
    while (start < upper.size() && blank(upper[start])) ++start;
    return true;
  };
  auto word = [&](const char* keyword, std::string& value) {
    size_t start = 0;
    if (!valueAt(keyword, start)) return;
    while (start < upper.size() && !blank(upper[start]) && value.size() < kMaxOptionLength) {
      value += upper[start++];
    }
  };
  auto number = [&](const char* keyword, int32_t& value) {
    size_t start = 0;
    if (!valueAt(keyword, start)) return false;
    const bool negative = start < upper.size() && upper[start] == '-';
    if (negative || (start < upper.size() && upper[start] == '+')) ++start;
    uint64_t magnitude = 0;
    if (!ReadNumber(upper, start, magnitude)) return false;
    if (magnitude > INT32_MAX) magnitude = INT32_MAX;
    value = static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude) : magnitude);
    return true;
  };
  const bool rows = number("ROWS", out.rows);
  const bool columns = number("COLS", out.columns);
  out.isArray = rows || columns;
  word("SCOPE", out.scope);
  if (out.scope.empty()) out.scope = "local";
  if (out.isArray) {
    word("RDELIM", out.rowDelimiter);
    word("CDELIM", out.columnDelimiter);
  }
  return out;
}

void TFileQueryGenerator::BuildQuery() {
  built_ = false;
  TQueryContext* context = GetRequestContext();
  auto fail = [context](Status status, const CText& detail) {
    if (context != nullptr) context->ReportError(status, detail);
  };
  auto evaluate = [context](CText& text) {
    if (context != nullptr) context->SubstituteMetaTags(text, -1, false, false, 1, false);
  };

  mode_ = fileAction_->GetMode();
  path_ = fileAction_->FileName();
  content_ = fileAction_->Content();
  variables_.clear();
  lastAssignment_.Empty();

  struct Switch {
    const char* name;
    const char* modes;
    const char* detail;
  };
  constexpr Switch kSwitches[] = {
      {"fileReadSwitch", "r", "File Read feature is not available"},
      {"fileWriteSwitch", "wae", "File Write feature is not available"},
      {"fileDeleteSwitch", "d", "File Delete feature is not available"},
  };
  TDataServer* server = context != nullptr ? context->GetServer() : nullptr;
  for (const Switch& s : kSwitches) {
    if (server == nullptr || std::string_view(s.modes).find(mode_) == std::string_view::npos) {
      continue;
    }
    CText value;
    (void)server->GetVariableText(s.name, "system", value);
    if (value.EqualsEx(CText("off"), true) || value.EqualsEx(CText("OFF"), true)) {
      fail(Status::FeatureDisabled, s.detail);
      return;
    }
  }

  evaluate(content_);
  evaluate(path_);
  if (const std::string s = ToString(path_);
      s.size() >= 2 && (s[0] == '"' || s[0] == '\'') && s.back() == s[0]) {
    path_ = ToText(s.substr(1, s.size() - 2));
  }
  if (path_.IsEmpty()) {
    fail(Status::NoFileName, CText());
    return;
  }
  path_ = NormalisePath(path_, kBaseFolder);

  CText nameVariable = fileAction_->FileNameVariable();
  evaluate(nameVariable);
  if (!nameVariable.IsEmpty() && context != nullptr) {
    context->SetVariableText(nameVariable, "doc", path_);
  }
  for (int32_t i = 0; i < fileAction_->GetVariableCount(); ++i) {
    CText entry = *fileAction_->GetVariable(i);
    evaluate(entry);
    variables_.push_back(entry);
  }

  std::error_code error;
  const std::filesystem::path file(ToString(path_));
  const bool exists = std::filesystem::is_regular_file(file, error);
  if (mode_ == Mode::kCreate && exists) {
    fail(Status::FileExists, path_);
    return;
  }
  if ((mode_ == Mode::kRead || mode_ == Mode::kDelete) && !exists) {
    fail(Status::FileNotFound, path_);
    return;
  }
  if (mode_ == Mode::kRead) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      fail(Status::FileOpenFailed, CText());
      return;
    }
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
      fail(Status::FileOpenFailed, CText());
      return;
    }
    RunTemplate(data);
  }
  built_ = true;
}

void TFileQueryGenerator::RunTemplate(const std::string& data) {
  const std::string pattern = ToString(content_);
  size_t at = 0;  // the read position in data
  bool lastDelimited = false;
  size_t nextVariable = 0;
  for (size_t p = 0;;) {
    const size_t percent = pattern.find('%', p);
    if (percent == std::string::npos) break;
    const char kind = percent + 1 < pattern.size() ? pattern[percent + 1] : '\0';
    std::string piece;
    bool assigns = true;
    if (kind == 'V' || kind == 'v' || kind == 'X' || kind == 'x') {
      const std::string prefix = pattern.substr(p, percent - p);
      const size_t from = percent + 2;
      const size_t to = std::min(pattern.find('%', from), pattern.size());
      const std::string delimiter = pattern.substr(from, to - from);
      if (at < data.size() && !prefix.empty() && !lastDelimited) {
        const size_t found = data.find(prefix, at);
        at = found == std::string::npos ? data.size() : found + prefix.size();
      }
      if (at < data.size()) {
        const size_t found = delimiter.empty() ? std::string::npos : data.find(delimiter, at);
        const size_t end = found == std::string::npos ? data.size() : found;
        piece = data.substr(at, end - at);
        at = found == std::string::npos ? data.size() : found + delimiter.size();
      }
      p = from;
      lastDelimited = true;
      assigns = kind == 'V' || kind == 'v';
    } else {
      // A byte range: "start.length", "start.$" or "$.-count".
      size_t q = percent + 1;
      uint64_t start = 0, length = 0;
      bool valid = false;
      if (ReadNumber(pattern, q, start) && q < pattern.size() && pattern[q] == '.') {
        ++q;
        if (q < pattern.size() && pattern[q] == '$') {
          start = std::min<uint64_t>(start, data.size());
          length = data.size() - start;
          valid = true;
        } else {
          valid = ReadNumber(pattern, q, length);
        }
      } else if (pattern.compare(percent + 1, 3, "$.-") == 0) {
        q = percent + 4;
        uint64_t count = 0;
        if (ReadNumber(pattern, q, count)) {
          count = std::min<uint64_t>(count, data.size());
          start = data.size() - count;
          length = count;
          valid = true;
        }
      }
      if (valid) {
        at = static_cast<size_t>(std::min<uint64_t>(start, data.size()));
        const size_t n = static_cast<size_t>(std::min<uint64_t>(length, data.size() - at));
        piece = data.substr(at, n);
        at += n;
      }
      lastDelimited = false;
      p = percent + 1;
      while (p < pattern.size() &&
             (IsDigit(pattern[p]) || pattern[p] == '$' || pattern[p] == '.' || pattern[p] == '-')) {
        ++p;
      }
    }
    if (assigns) Assign(nextVariable++, piece);
  }
}

void TFileQueryGenerator::Assign(size_t index, const std::string& piece) {
  if (index >= variables_.size()) return;
  const Entry entry = ParseEntry(variables_[index]);
  if (entry.name.empty()) return;
  // "KEY=value" for each pair whose value is not empty, separated by blanks that stay either way.
  auto pairs = [](std::initializer_list<std::pair<const char*, std::string>> list) {
    std::string out;
    bool first = true;
    for (const auto& [key, value] : list) {
      if (!first) out += ' ';
      first = false;
      if (!value.empty()) out += std::string(key) + "=" + value;
    }
    return out;
  };
  auto count = [](int32_t n) { return n == 0 ? std::string() : std::to_string(n); };
  auto quoted = [](const std::string& s) { return s.empty() ? s : "\"" + s + "\""; };

  std::string value = quoted(piece);
  if (entry.isArray) {
    value = "<@ARRAY " +
            pairs({{"ROWS", count(entry.rows)},
                   {"COLS", count(entry.columns)},
                   {"VALUE", quoted(piece)},
                   {"RDELIM", entry.rowDelimiter},
                   {"CDELIM", entry.columnDelimiter}}) +
            ">";
  }
  lastAssignment_ = ToText(
      "<@ASSIGN " + pairs({{"NAME", entry.name}, {"VALUE", value}, {"SCOPE", entry.scope}}) + ">");

  TQueryContext* context = GetRequestContext();
  if (context == nullptr) return;
  const CText name = ToText(entry.name);
  const CText scope = ToText(entry.scope);
  if (!entry.isArray) {
    context->SetVariableText(name, scope, ToText(piece));
    return;
  }
  std::string rowDelimiter = entry.rowDelimiter, columnDelimiter = entry.columnDelimiter;
  TDataServer* server = context->GetServer();
  for (auto [delimiter, setting, fallback] :
       {std::tuple{&rowDelimiter, "RDelim", ";"}, std::tuple{&columnDelimiter, "CDelim", ","}}) {
    if (!delimiter->empty()) continue;
    CText configured;
    if (server != nullptr) (void)server->GetVariableText(setting, CText(), configured);
    *delimiter = configured.IsEmpty() ? fallback : ToString(configured);
  }
  ArrayHeap array(entry.name.c_str(), entry.scope.c_str(), nullptr, 0, 0);
  CText detail;
  if (const Status status =
          FillArray(array, entry.rows, entry.columns, piece, rowDelimiter, columnDelimiter, detail);
      status != Status::Ok) {
    context->ReportError(status, detail);
    return;
  }
  if (const Status status = context->SetArrayVariable(name, scope, array); status != Status::Ok) {
    context->ReportError(status, name);
  }
}

Status TFileQueryGenerator::Execute() {
  if (!built_) return Status::DataSourceError;
  if (path_.IsEmpty() || mode_ == Mode::kRead) return Status::Ok;
  TQueryContext* context = GetRequestContext();
  auto fail = [context](Status status, const CText& detail) {
    if (context != nullptr) context->ReportError(status, detail);
    return Status::DataSourceError;
  };
  const std::string path = ToString(path_);
  switch (mode_) {
    case Mode::kDelete:
      if (::unlink(path.c_str()) != 0) return fail(Status::FilePermission, CText());
      return Status::Ok;
    case Mode::kWrite:
      if (const Status status = ReplaceFile(path, ToString(content_)); status != Status::Ok) {
        return fail(status, CText());
      }
      return Status::Ok;
    case Mode::kAppend:
    case Mode::kCreate: {
      const int flags =
          O_WRONLY | O_CREAT | O_CLOEXEC | (mode_ == Mode::kAppend ? O_APPEND : O_EXCL);
      const int fd = ::open(path.c_str(), flags, 0666);
      if (fd < 0) {
        if (errno == EEXIST) return fail(Status::FileExists, path_);
        return fail(Status::FileOpenFailed, CText());
      }
      const bool written = WriteAll(fd, content_.GetString(), content_.GetCharCount());
      const bool closed = ::close(fd) == 0;
      if (!written || !closed) return fail(Status::DataSourceError, path_);
      return Status::Ok;
    }
    default:
      return Status::Ok;
  }
}

void TFileQueryGenerator::Describe(CText& out) {
  auto describe = [&out](const CText& first, const char* middle, const CText& path) {
    out = first;
    out += middle;
    out += path;
  };
  switch (mode_) {
    case Mode::kWrite:
      describe(content_, " (write to file: ", path_);
      out += ")";
      break;
    case Mode::kAppend:
      describe(content_, " (append to file: ", path_);
      out += ")";
      break;
    case Mode::kRead:
      describe(lastAssignment_, " (read from file: ", path_);
      out += ")";
      break;
    case Mode::kDelete:
      describe(CText(), "delete: ", path_);
      break;
    default:
      break;
  }
}

}  // namespace velmo
