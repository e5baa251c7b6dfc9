#include "core/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

namespace velmo {
namespace {

namespace fs = std::filesystem;

Status FromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return Status::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return Status::FilePermission;
    default:
      return Status::FileOpenFailed;
  }
}

// The file that a path finally names, through any chain of symbolic links; the path itself when
// it names nothing yet.
fs::path FollowLinks(fs::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    fs::path target = fs::read_symlink(path, error);
    if (error) return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The new file beside the old one; removed unless it was renamed into place.
class SiblingFile {
 public:
  explicit SiblingFile(const fs::path& target) {
    std::string pattern = target.string() + ".XXXXXX";
    descriptor_ = mkstemp(pattern.data());
    if (descriptor_ >= 0) path_ = pattern;
    error_ = errno;
  }
  ~SiblingFile() {
    if (file_ != nullptr)
      std::fclose(file_);
    else if (descriptor_ >= 0)
      close(descriptor_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  SiblingFile(const SiblingFile&) = delete;
  SiblingFile& operator=(const SiblingFile&) = delete;

  bool Opened() const { return descriptor_ >= 0; }
  int Error() const { return error_; }
  int Descriptor() const { return descriptor_; }
  const std::string& Path() const { return path_; }

  std::FILE* Stream() {
    if (file_ == nullptr) file_ = fdopen(descriptor_, "wb");
    return file_;
  }

  // Flushes and closes the file; false, with the error, when anything did not reach the disk.
  bool Finish() {
    bool ok = std::fflush(file_) == 0 && fsync(descriptor_) == 0;
    error_ = errno;
    int closed = std::fclose(file_);
    file_ = nullptr;
    descriptor_ = -1;
    if (closed != 0 && ok) {
      ok = false;
      error_ = errno;
    }
    return ok;
  }

  void Keep() { path_.clear(); }

 private:
  std::string path_;
  int descriptor_ = -1;
  std::FILE* file_ = nullptr;
  int error_ = 0;
};

}  // namespace

Status ReplaceFile(const fs::path& path, const std::function<Status(std::FILE*)>& write) {
  if (path.empty()) return Status::NoFileName;
  fs::path target = FollowLinks(path);

  struct stat old {};
  bool exists = stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return Status::FileOpenFailed;

  SiblingFile sibling(target);
  if (!sibling.Opened()) return FromErrno(sibling.Error());
  std::FILE* stream = sibling.Stream();
  if (stream == nullptr) return FromErrno(errno);

  if (exists) {
    if (fchmod(sibling.Descriptor(), old.st_mode & 07777) != 0) return FromErrno(errno);
    // Only the owner or a privileged process may give the file away; failing that it stays ours.
    (void)fchown(sibling.Descriptor(), old.st_uid, old.st_gid);
  } else if (fchmod(sibling.Descriptor(), NewFileMode()) != 0) {
    return FromErrno(errno);
  }

  if (Status status = write(stream); status != Status::Ok) return status;
  if (std::ferror(stream) != 0) return FromErrno(errno ? errno : EIO);
  if (!sibling.Finish()) return FromErrno(sibling.Error());

  if (rename(sibling.Path().c_str(), target.c_str()) != 0) return FromErrno(errno);
  sibling.Keep();

  // Make the rename itself durable.
  int folder = open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return Status::Ok;
}

Status ReplaceFile(const fs::path& path, std::string_view contents) {
  return ReplaceFile(path, [contents](std::FILE* file) {
    if (!contents.empty() &&
        std::fwrite(contents.data(), 1, contents.size(), file) != contents.size())
      return Status::FileOpenFailed;
    return Status::Ok;
  });
}

}  // namespace velmo
