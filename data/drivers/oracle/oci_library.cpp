#include "data/drivers/oracle/oci_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace velmo {

TOCILibrary::~TOCILibrary() {
  if (module_ != nullptr) dlclose(module_);
}

TOCILibrary& TOCILibrary::Process() {
  // Never destroyed: data sources may outlive static destruction at the end of the process.
  static auto* library = new TOCILibrary(kOCILibraryName);
  return *library;
}

bool TOCILibrary::Load() {
  if (module_ == nullptr) {
    module_ = dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) {
      const char* error = dlerror();
      loadError_ = error != nullptr ? error : name_ + ": cannot be loaded";
      return false;
    }
    loadError_.clear();
  }
  auto find = [this](auto& entry, const char* symbol) {
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(module_, symbol));
  };
  find(entries_.orlon, "orlon");
  find(entries_.olog, "olog");
  find(entries_.ologof, "ologof");
  find(entries_.oopen, "oopen");
  find(entries_.oclose, "oclose");
  find(entries_.oparse, "oparse");
  find(entries_.oexec, "oexec");
  find(entries_.odescr, "odescr");
  find(entries_.odefin, "odefin");
  find(entries_.ocom, "ocom");
  find(entries_.orol, "orol");
  find(entries_.oerhms, "oerhms");
  find(entries_.ofetch, "ofetch");
  find(entries_.obndrv, "obndrv");
  find(entries_.oexfet, "oexfet");
  find(entries_.onbset, "onbset");
  find(entries_.onbtst, "onbtst");
  find(entries_.onbclr, "onbclr");
  return true;
}

}  // namespace velmo
