#pragma once

#include <cstdint>
#include <memory>

#include "core/text.h"
#include "data/drivers/data_context.h"

namespace velmo {

class Array;
class TDataSource;
class Variable;

// What running an action's query needs of a request beyond what its data source needs: the
// generators and the data-source actions' run-time operations call these. The request engine's
// TRequestContext implements it.
class TQueryContext : public TDataContext {
 public:
  // The variable that a reference text names (an "@__REF" tag, which substituting an array
  // variable with arrayAsText 0 gives; the text may go on behind it), looked up in the local store
  // and then in the shared one; null when there is none.
  virtual std::unique_ptr<Variable> ResolveVariableReference(const CText& reference) = 0;

  // Sets or creates the array variable name in scope with value's shape and cells; Ok when done.
  virtual Status SetArrayVariable(const CText& name, const CText& scope, const Array& value) = 0;

  // Stores the start row of the current search; an empty text stores "1".
  virtual void SetStartRow(const CText& start) = 0;
  // The SQL text of the statement that a generator is about to run, which <@SQL> shows.
  virtual void SetLastStatement(const CText& sql) = 0;

  // Runs the script as server-side JavaScript in the scope (empty, "local" or "immed") and
  // replaces it by its result; block is the Script action's flag, which spares the host the
  // notices of a blocking call. Errors are reported to the request; the script is empty then.
  virtual void RunScript(CText& script, const CText& scope, bool block) = 0;

  // Marks the request's transaction open or closed; closing also forgets its data source.
  virtual void SetInTransaction(bool open) = 0;
  // The data source on which a Begin Transaction opened the request's transaction; null when none.
  virtual TDataSource* GetTransactionDataSource() = 0;

  // The milliseconds that the server's timeout provider answers for the request; false when the
  // request has no server or the server no provider.
  virtual bool GetTimeoutLimit(uint32_t& milliseconds) {
    (void)milliseconds;
    return false;
  }

 protected:
  ~TQueryContext() = default;
};

}  // namespace velmo
