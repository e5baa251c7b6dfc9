#pragma once

#include <cstdint>
#include <memory>

#include "core/four_cc.h"
#include "core/status.h"
#include "core/text.h"
#include "model/data_file.h"

namespace velmo {

class TActionContext;
class TQueryDocument;
class TQuerySpecification;

// The action factory: turns type codes into action objects, checks the structure of a loaded
// tree, and loads an application file in one call for the server.
class TQuerySpecificationServer {
 public:
  explicit TQuerySpecificationServer(int32_t = 0) {}
  virtual ~TQuerySpecificationServer() = default;

  // A new action of the type's class (action_types.h); any other code, 'glob' among them, makes
  // a plain Results action of type 'null'.
  std::unique_ptr<TQuerySpecification> CreateSpecification(FourCC type) const;

  // Ok when the tree is sound, else Status::CorruptStructure; every fault is reported to ctx
  // (when given) with its own number and the action's name. Every node is examined.
  static Status ValidateDocument(TQueryDocument& document, TActionContext* ctx);

  // The file to load from, read whole into memory: the host's copy when the host provides files,
  // else the file on disk. Null when there is none; nothing is reported.
  std::unique_ptr<TDataFile> OpenDocumentFile(const CText& path, TActionContext* ctx) const;

  // Loads a file for running: null on failure, which is reported to ctx (Status::BadAppFile for a
  // missing or damaged file, Status::BadFileVersion also for a file that must be converted first,
  // Status::CorruptStructure for an action whose parent is not found). A tree that fails
  // validation is dropped and the document is answered without actions; validation has reported
  // the details.
  std::unique_ptr<TQueryDocument> LoadDocument(const CText& path, TActionContext& ctx) const;
};

}  // namespace velmo
