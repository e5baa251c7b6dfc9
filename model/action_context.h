#pragma once

#include <cstdint>
#include <vector>

#include "core/status.h"
#include "core/text.h"

namespace velmo {

// What the application-file model needs of the request that loads or runs a file. The request
// engine's TRequestContext implements it; hosts that provide files answer the file operations.
class TActionContext {
 public:
  // Adds an error to the request's list: its number and a detail text (often an action's name).
  virtual void ReportError(Status status, const CText& detail) = 0;
  // Lets the host do other work between steps of a long operation.
  virtual void Yield(int32_t) = 0;
  // Whether application files are obtained through ReadProvidedFile instead of the file system.
  virtual bool HasFileProvider() = 0;
  // The bytes of the file at path (leading separators removed, '\' separators); false when the
  // host has no such file.
  virtual bool ReadProvidedFile(const CText& path, std::vector<uint8_t>& data) = 0;

 protected:
  ~TActionContext() = default;
};

}  // namespace velmo
