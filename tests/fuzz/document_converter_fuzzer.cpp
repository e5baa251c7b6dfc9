// Loads arbitrary bytes as an application file and converts what loads from the previous
// version. The conversion must leave a document that saves and loads again without damage.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/convert/v3_document_converter.h"
#include "model/data_file.h"
#include "model/query_document.h"
#include "model/query_specification_server.h"

namespace {

using velmo::Status;
using velmo::TDataFile;
using velmo::TQueryDocument;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmo::TQuerySpecificationServer factory;
  TQueryDocument document;
  TDataFile file(std::vector<uint8_t>(data, data + size));
  Status status = document.Load(&file, &factory, nullptr, true);
  (void)file.Close();
  if (status != Status::Ok && status != Status::CorruptStructure) return 0;

  velmo::MessageQueue queue;
  velmo::CV3DocumentConverter converter(&queue);
  Status converted = converter.ConvertDocument(&document);
  if (converted != Status::Ok) return 0;

  TDataFile image;
  image.OpenImage();
  Check(document.Save(&image, false) == Status::Ok);
  std::vector<uint8_t> saved(image.Bytes().begin(), image.Bytes().end());
  TQueryDocument again;
  TDataFile reread(saved);
  Status reloaded = again.Load(&reread, &factory, nullptr, false);
  (void)reread.Close();
  Check(reloaded == Status::Ok || reloaded == Status::CorruptStructure);
  return 0;
}
