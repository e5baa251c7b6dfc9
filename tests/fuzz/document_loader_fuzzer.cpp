// Loads arbitrary bytes as an application file, run-only allowed, and saves what loads. A load
// must end in a failure or in a document that saves and loads again the same.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/data_file.h"
#include "model/query_document.h"
#include "model/query_specification_server.h"

namespace {

using velmo::Status;
using velmo::TDataFile;
using velmo::TQueryDocument;
using velmo::TQuerySpecificationServer;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::vector<uint8_t> Save(TQueryDocument& document) {
  TDataFile file;
  file.OpenImage();
  Check(document.Save(&file, false) == Status::Ok);
  return {file.Bytes().begin(), file.Bytes().end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TQuerySpecificationServer factory;
  TQueryDocument document;
  TDataFile file(std::vector<uint8_t>(data, data + size));
  Status status = document.Load(&file, &factory, nullptr, true);
  (void)file.Close();
  if (status != Status::Ok && status != Status::CorruptStructure) return 0;

  std::vector<uint8_t> saved = Save(document);
  TQueryDocument again;
  TDataFile reread(saved);
  Status second = again.Load(&reread, &factory, nullptr, false);
  (void)reread.Close();
  Check(second == status);
  Check(Save(again) == saved);
  return 0;
}
