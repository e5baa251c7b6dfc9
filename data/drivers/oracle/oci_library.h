#pragma once

#include <string>

#include "data/drivers/oracle/oci_interface.h"

namespace velmo {

// The Oracle client library's entry points; each is null when the library lacks it.
struct TOCIEntryPoints {
  oci::UnusedCall orlon = nullptr;
  oci::OlogCall olog = nullptr;
  oci::LogonCall ologof = nullptr;
  oci::OopenCall oopen = nullptr;
  oci::CursorCall oclose = nullptr;
  oci::OparseCall oparse = nullptr;
  oci::CursorCall oexec = nullptr;
  oci::OdescrCall odescr = nullptr;
  oci::OdefinCall odefin = nullptr;
  oci::LogonCall ocom = nullptr;
  oci::LogonCall orol = nullptr;
  oci::OerhmsCall oerhms = nullptr;
  oci::CursorCall ofetch = nullptr;
  oci::ObndrvCall obndrv = nullptr;
  oci::OexfetCall oexfet = nullptr;
  oci::LogonCall onbset = nullptr;
  oci::UnusedCall onbtst = nullptr;
  oci::UnusedCall onbclr = nullptr;
};

// The name by which the Oracle driver loads the client library; the dynamic loader's search path
// decides where it is found.
inline constexpr const char* kOCILibraryName = "libociw32.so";

// One Oracle client library, loaded by name. Once loaded it stays loaded for the life of the
// object; the process's own (Process()) lives as long as the process.
class TOCILibrary {
 public:
  explicit TOCILibrary(std::string name) : name_(std::move(name)) {}
  ~TOCILibrary();
  TOCILibrary(const TOCILibrary&) = delete;
  TOCILibrary& operator=(const TOCILibrary&) = delete;

  // Loads the library unless it is loaded, then looks every entry point up again; false when it
  // cannot be loaded (LoadError says why).
  bool Load();
  bool IsLoaded() const { return module_ != nullptr; }
  const TOCIEntryPoints& Entries() const { return entries_; }
  const std::string& GetName() const { return name_; }
  const std::string& LoadError() const { return loadError_; }

  // The library named kOCILibraryName that every Oracle data source uses unless told otherwise.
  static TOCILibrary& Process();

 private:
  std::string name_;
  void* module_ = nullptr;
  TOCIEntryPoints entries_;
  std::string loadError_;
};

}  // namespace velmo
