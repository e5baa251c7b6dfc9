#pragma once

#include <cstdint>
#include <vector>

#include "core/status.h"
#include "core/text.h"

namespace velmo {

class TExpressionHost;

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

  // What the run-time walk of conditions and loops needs.

  // Replaces the meta tags of text by their values, in place; an array variable's value is
  // written out as text when arraysAsText is set.
  virtual void SubstituteMetaTags(CText& text, bool arraysAsText) = 0;
  // The request's view for the expression evaluator, which substitutes each piece of an
  // expression as one value.
  virtual TExpressionHost& GetExpressionHost() = 0;
  // How the request reads numbers: its decimal character, currency text and thousands separator.
  virtual void GetNumberCharacters(CText& decimal, CText& currency, CText& thousands) = 0;
  // A variable's text in a scope of the request ("local" for loop counters); empty when missing.
  virtual void GetVariableText(const CText& name, const CText& scope, CText& out) = 0;
  virtual void SetVariableText(const CText& name, const CText& scope, const CText& value) = 0;
  // The request's log: its level (3 and above shows the walk's decisions) and one line of it.
  virtual int32_t GetLogLevel() = 0;
  virtual void LogMessage(const CText& line) = 0;

 protected:
  ~TActionContext() = default;
};

}  // namespace velmo
