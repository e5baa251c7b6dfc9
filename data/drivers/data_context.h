#pragma once

#include <cstdint>

#include "core/error_table.h"
#include "core/status.h"
#include "core/text.h"
#include "model/action_context.h"

namespace velmo {

class TQuerySpecification;

// What the data sources and generators need of the server that runs a request. The request
// engine's TQueryServer implements it.
class TDataServer {
 public:
  // Empties out, then copies the value of the variable name of scope into it (an array gives its
  // reference text): Ok, or NotFound (out empty).
  virtual Status GetVariableText(const CText& name, const CText& scope, CText& out) = 0;
  // The configuration variable dataSourceLife of the "system" scope, in hours.
  virtual uint32_t GetDataSourceLife() = 0;
  // Whether the server is short of memory; a fetch stops then.
  virtual bool IsMemoryLow() = 0;

 protected:
  ~TDataServer() = default;
};

// What the data sources and generators need of a request. The request engine's TRequestContext
// implements it; a data source without one (the editor's) reports nothing, substitutes nothing
// and never yields.
//
// ReportError (of TActionContext) with an empty detail gives the error table's detail.
class TDataContext : public TActionContext {
 public:
  using TActionContext::SubstituteMetaTags;

  // The request's server; null when it has none.
  virtual TDataServer* GetServer() = 0;

  // Appends a copy of the record to the request's error list.
  virtual void AddError(const TErrorRecord& record) = 0;
  virtual void ClearErrors() = 0;

  // Between two connection attempts, with the caller's wait value.
  virtual void Wait(int32_t wait) = 0;
  // Around a driver call that may block for long.
  virtual void BeginBlockingCall() = 0;
  virtual void EndBlockingCall() = 0;

  // Evaluates the meta tags of text, up to endOffset (-1: to the end), in place.
  virtual void SubstituteMetaTags(CText& text, int32_t endOffset, bool handlerFlag, bool htmlEncode,
                                  int arrayAsText, bool sqlEncode) = 0;

  // The request's configuration values (empty when not set); the formats fall back to the
  // server's defaults.
  virtual void GetDecimalChar(CText& out) = 0;
  virtual void GetDBDecimalChar(CText& out) = 0;
  virtual void GetDateFormat(CText& out) = 0;
  virtual void GetTimeFormat(CText& out) = 0;
  virtual void GetTimestampFormat(CText& out) = 0;

  // The action being executed; null when none.
  virtual TQuerySpecification* GetCurrentAction() = 0;

 protected:
  ~TDataContext() = default;
};

}  // namespace velmo
