/*
 * Gives the model tests their common ground: documents built from a short list or taken from and
 * to bytes in memory, small file helpers, a limit on file size to provoke failed writes, and an
 * action context that records what it is told. RecordingContext and its inner Host share one list
 * of errors and one set of variables, so a test can set a variable, run an action or expression,
 * and read both from the same object.
 */
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "metatags/expression.h"
#include "model/action_context.h"
#include "model/data_file.h"
#include "model/query_document.h"
#include "model/query_specification.h"
#include "model/query_specification_server.h"
#include "tests/support/test_paths.h"

namespace velmo::test {

// While it lives, no file of the process may grow beyond limit bytes, as on a full disk; a write
// past it fails (for the superuser too) instead of raising a signal.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered. The hard limit stays, which lets the destructor raise the soft
  // one again without special rights. SIGXFSZ is ignored because its default action ends the
  // process.
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
    handler_ = signal(SIGXFSZ, SIG_IGN);
  }
  // The limit goes back first, so the old signal handling never meets the lowered limit.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, handler_);
  }
  // A copy would restore the saved settings a second time, perhaps while another limit is in
  // force.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t handler_;
};

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Keeps what the model reports, as "number detail" lines.
class RecordingContext : public TActionContext {
 public:
  // For example, an error with number 5 and detail "x" is kept as "5 x".
  void ReportError(Status status, const CText& detail) override {
    errors.push_back(std::to_string(ErrorNumber(status)) + " " + detail.GetString());
  }
  void Yield(int32_t) override { ++yields; }
  // There is a provider as soon as a test has put an entry into files.
  bool HasFileProvider() override { return !files.empty(); }
  // Compares whole paths exactly, and the first entry wins if a path occurs twice. When none
  // matches, data is left as it was.
  bool ReadProvidedFile(const CText& path, std::vector<uint8_t>& data) override {
    for (auto& [name, bytes] : files) {
      if (name == path.GetString()) {
        data = bytes;
        return true;
      }
    }
    return false;
  }

  // The run-time walk: "<@VAR name>" stands for a variable of the scope "local", any other text
  // for itself.
  void SubstituteMetaTags(CText& text, bool) override { text = Substitute(text); }
  TExpressionHost& GetExpressionHost() override { return host_; }
  void GetNumberCharacters(CText& decimal, CText& currency, CText& thousands) override {
    decimal = ".";
    currency = "$";
    thousands = ",";
  }
  void GetVariableText(const CText& name, const CText& scope, CText& out) override {
    auto found = variables.find(Key(name, scope));
    // A variable that was never set reads as empty text, not as an error.
    out = found != variables.end() ? found->second.c_str() : "";
  }
  void SetVariableText(const CText& name, const CText& scope, const CText& value) override {
    // Copies by length, so a zero byte inside the value does not end it.
    variables[Key(name, scope)] = std::string(value.GetString(), value.GetCharCount());
  }
  int32_t GetLogLevel() override { return logLevel; }
  void LogMessage(const CText& line) override { log.emplace_back(line.GetString()); }

  // The variable name of the scope "local".
  std::string& Local(const std::string& name) { return variables[Key(name.c_str(), "local")]; }

  std::vector<std::string> errors;
  int yields = 0;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::map<std::string, std::string> variables;  // "scope.name"
  int32_t logLevel = 0;
  std::vector<std::string> log;

 private:
  // Lets expressions report and substitute through the surrounding context, so their errors join
  // those of the actions and they see the same variables. Every array reference resolves to null.
  class Host : public TExpressionHost {
   public:
    explicit Host(RecordingContext& ctx) : ctx_(ctx) {}
    void ReportError(Status error, std::string_view detail) override {
      ctx_.errors.push_back(std::to_string(ErrorNumber(error)) + " " + std::string(detail));
    }
    std::shared_ptr<const TArrayView> ResolveArrayReference(std::string_view) override {
      return nullptr;
    }
    void SubstitutePiece(CText& value, std::shared_ptr<const TArrayView>&) override {
      value = ctx_.Substitute(value);
    }

   private:
    RecordingContext& ctx_;
  };

  // Scope and name are lowered together, which makes lookups ignore letter case: name "X" in scope
  // "Local" gives "local.x". The cast to unsigned char is needed because tolower is not defined
  // for negative values.
  static std::string Key(const CText& name, const CText& scope) {
    std::string key = std::string(scope.GetString()) + "." + name.GetString();
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
  }
  // Goes over the text once and does not scan inserted values again. With x set to 1, "a<@VAR x>b"
  // becomes "a1b". A tag without a closing bracket matches nothing and is copied character by
  // character.
  CText Substitute(const CText& text) {
    std::string in(text.GetString(), text.GetCharCount()), out;
    for (size_t i = 0; i < in.size();) {
      size_t close = in.find('>', i);
      if (in.compare(i, 6, "<@VAR ") == 0 && close != std::string::npos) {
        CText value;
        // The tag opening is 6 characters long. For "<@VAR x>" at position 0 the bracket is at 7,
        // so the name has 7 - 0 - 6 = 1 character.
        GetVariableText(in.substr(i + 6, close - i - 6).c_str(), "local", value);
        out.append(value.GetString(), value.GetCharCount());
        i = close + 1;
      } else {
        out += in[i++];
      }
    }
    CText result;
    result.AssignBytes(out.data(), static_cast<uint32_t>(out.size()));
    return result;
  }

  Host host_{*this};
};

// Saves to memory and returns an empty vector if saving fails, so callers check for that. The
// bytes are copied because the span does not own them and file ends with this function.
inline std::vector<uint8_t> SaveImage(TQueryDocument& document, bool runOnly = false) {
  TDataFile file;
  file.OpenImage();
  if (document.Save(&file, runOnly) != Status::Ok) return {};
  std::span<const uint8_t> bytes = file.Bytes();
  return {bytes.begin(), bytes.end()};
}

inline Status LoadImage(const std::vector<uint8_t>& bytes, TQueryDocument& document,
                        bool allowRunOnly = false, TActionContext* ctx = nullptr) {
  TDataFile file(bytes);
  TQuerySpecificationServer factory;
  // The status is kept so that the file is closed whether or not loading worked.
  Status status = document.Load(&file, &factory, ctx, allowRunOnly);
  (void)file.Close();
  return status;
}

// An action of the factory's class for type, named and placed under parent.
inline std::unique_ptr<TQuerySpecification> MakeAction(FourCC type, const char* name,
                                                       const char* parent) {
  std::unique_ptr<TQuerySpecification> action =
      TQuerySpecificationServer().CreateSpecification(type);
  // The parent is given by name, since BuildActionTree receives a flat list and needs the names to
  // place each action.
  action->SetName(name);
  action->SetParentName(parent);
  return action;
}

// A document whose tree is built from actions given in pre-order as (type, name, parent).
struct TreeAction {
  // An empty parent marks the root, as in the "_top" entries of the tests.
  FourCC type;
  const char* name;
  const char* parent;
};

// Each action is released into a plain pointer for BuildActionTree. If no tree can be built, the
// actions still belong to this function, which deletes them and returns null; otherwise the
// document receives the root and with it the whole tree.
inline std::unique_ptr<TQueryDocument> MakeDocument(std::initializer_list<TreeAction> actions) {
  auto document = std::make_unique<TQueryDocument>();
  std::vector<TQuerySpecification*> list;
  for (const TreeAction& action : actions) {
    list.push_back(MakeAction(action.type, action.name, action.parent).release());
  }
  TQueryNode* root = BuildActionTree(list);
  if (root == nullptr) {
    for (TQuerySpecification* action : list) delete action;
    return nullptr;
  }
  document->SetRootNode(root);
  return document;
}

}  // namespace velmo::test
