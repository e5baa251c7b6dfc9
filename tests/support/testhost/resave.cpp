/*
 * Loads an application file into a document and writes that document to a second path, passing on
 * the first status that is not Ok.
 */
#include "tests/support/testhost/resave.h"

#include "model/data_file.h"
#include "model/query_document.h"
#include "model/query_specification_server.h"

namespace velmo::test {

Status Resave(const std::filesystem::path& in, const std::filesystem::path& out, bool runOnly) {
  TDataFile file;
  if (file.Open(in, TDataFile::kReadWhole) != Status::Ok) return Status::BadAppFile;
  TQuerySpecificationServer factory;
  TQueryDocument document;
  Status status = document.Load(&file, &factory, nullptr, true);
  (void)file.Close();
  // Checked only after the file is closed, so a failed load closes it too.
  if (status != Status::Ok) return status;
  return document.SaveFile(out, runOnly);
}

}  // namespace velmo::test
