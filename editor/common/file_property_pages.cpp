/*
 * Keeps the installed page factory and calls it for each request.
 */
#include "editor/common/file_property_pages.h"

namespace velmo {
namespace {

FilePropertyPagesFactory& Factory() {
  // Built at first use, so even another file's static initializer may install a factory.
  static FilePropertyPagesFactory factory;
  return factory;
}

}  // namespace

void SetFilePropertyPagesFactory(FilePropertyPagesFactory factory) {
  Factory() = std::move(factory);
}

std::unique_ptr<IFilePropertyPages> MakeFilePropertyPages() {
  return Factory() ? Factory()() : nullptr;
}

}  // namespace velmo
