#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/action_context.h"
#include "model/data_file.h"
#include "model/query_document.h"
#include "model/query_specification.h"
#include "model/query_specification_server.h"

namespace velmo::test {

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("velmo-model-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
    std::filesystem::remove_all(path_, error);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// While it lives, no file of the process may grow beyond limit bytes, as on a full disk; a write
// past it fails (for the superuser too) instead of raising a signal.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
    handler_ = signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t handler_;
};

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
  void ReportError(Status status, const CText& detail) override {
    errors.push_back(std::to_string(ErrorNumber(status)) + " " + detail.GetString());
  }
  void Yield(int32_t) override { ++yields; }
  bool HasFileProvider() override { return !files.empty(); }
  bool ReadProvidedFile(const CText& path, std::vector<uint8_t>& data) override {
    for (auto& [name, bytes] : files) {
      if (name == path.GetString()) {
        data = bytes;
        return true;
      }
    }
    return false;
  }

  std::vector<std::string> errors;
  int yields = 0;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
};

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
  Status status = document.Load(&file, &factory, ctx, allowRunOnly);
  (void)file.Close();
  return status;
}

// An action of the factory's class for type, named and placed under parent.
inline std::unique_ptr<TQuerySpecification> MakeAction(FourCC type, const char* name,
                                                       const char* parent) {
  std::unique_ptr<TQuerySpecification> action =
      TQuerySpecificationServer().CreateSpecification(type);
  action->SetName(name);
  action->SetParentName(parent);
  return action;
}

// A document whose tree is built from actions given in pre-order as (type, name, parent).
struct TreeAction {
  FourCC type;
  const char* name;
  const char* parent;
};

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
