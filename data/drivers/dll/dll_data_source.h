#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/text.h"
#include "core/thread.h"
#include "data/drivers/data_source.h"
#include "data/drivers/dll/ext_src_interface.h"

namespace velmo {

// One parameter of a DLL action as the library receives it: the value, its meta tags evaluated.
struct TNTExternalParameter {
  CText name;
  CText value;
};
using TNTExternalParameterList = std::vector<TNTExternalParameter>;

// The calls of the external interface, by the codes that name them in error messages.
enum class ExtSrcOperation : int32_t {
  Connect = 0,
  Disconnect = 1,
  ExecuteQuery = 2,
  FetchNextRow = 3,
  GetNextColumn = 4,
  ErrorCode = 5,
};

// The thread on which every call into one external library is made, one call at a time, so that a
// library that faults or hangs cannot take the request's thread with it. A processor fault inside
// a call is translated on this thread and answers -1; the thread goes on serving.
//
// What the thread uses lives in a block that it shares with this object: the library's entry
// points, the context block, the call's inputs and the column buffer that the library writes. A
// call that does not end in time is abandoned: the thread is left to finish it (or never) on its
// own, keeps the shared block alive, and ends once the call returns. The object then stands for
// no thread and can be launched afresh.
class TExtEventExecutor : public TWin32Thread {
 public:
  struct EntryPoints {
    ExtSrcSimpleCall connect = nullptr;
    ExtSrcSimpleCall disconnect = nullptr;
    ExtSrcExecuteQueryCall executeQuery = nullptr;
    ExtSrcSimpleCall fetchNextRow = nullptr;
    ExtSrcGetNextColumnCall getNextColumn = nullptr;
    ExtSrcSimpleCall errorCode = nullptr;  // optional
  };

  // One call's inputs. A value that is absent reaches the library as a null pointer.
  struct Request {
    ExtSrcOperation operation = ExtSrcOperation::ErrorCode;
    int32_t row = 0;
    int32_t column = 0;
    std::vector<std::unique_ptr<std::string>> values;
    uint32_t bufferSize = 0;
  };

  enum class Outcome { Done, Refused, TimedOut };

  struct Reply {
    Outcome outcome = Outcome::Refused;
    int32_t result = -1;  // -1 unless Done
    std::string value;    // GetNextColumn: the bytes before the terminating NUL
    uint32_t length = 0;  // GetNextColumn: what the library set, cut to the buffer
  };

  TExtEventExecutor();
  ~TExtEventExecutor() override;

  // Starts the thread, when it is not running, and waits until it has entered its loop; false when
  // no thread could be made.
  bool Launch();
  bool IsRunning() const;
  void SetEntryPoints(const EntryPoints& entries);

  // Makes one call on the thread and waits for it, at most limitMs milliseconds (all ones: no
  // limit). Refused while the thread is not running; TimedOut abandons the thread.
  Reply Call(Request request, uint32_t limitMs);

  // Tells the thread to end and waits up to 3 s for it. True when it ended (or none ran); false
  // when it was still inside a call and has been abandoned.
  bool Shutdown();

  // The context block the library sees, as it stands between calls.
  ExtSrcContext GetContext() const;

  int Run() override;

 private:
  struct Channel;

  void Abandon();

  std::shared_ptr<Channel> channel_;
  bool running_ = false;
};

// A data source whose "database" is an external library loaded by path: it is connected, given
// the action's parameter values and asked for rows of texts, which become the action's result.
// Every call into the library goes through its own TExtEventExecutor. Opens are counted: the
// library is loaded by the first and released by the close of the last.
//
// A library whose call hangs past the time limit is never released: code of it may still be
// running on the abandoned thread. The data source then stands unloaded and fails its steps, and
// a later open loads the library again with a new thread.
class TNTDataSource : public TDataSource, public TValidator {
 public:
  TNTDataSource(TDataContext* context, const char* path);
  ~TNTDataSource() override;

  // Loads the library and calls ExtSrcConnect. The administrator's externalSwitch is read first:
  // while it is "off" or "OFF" nothing is loaded and the answer is FeatureDisabled.
  Status OpenConnection(bool inTransaction) override;
  Status CloseConnection(bool force) override;
  // Runs ExtSrcExecuteQuery with the parameters that Execute(parameters) handed over; the text
  // is not used. Without parameters the library is not called and the step fails.
  Status ExecuteStatement(const CText& statement) override;
  Status PollExecution() override { return status_; }
  Status GetNextColumn(char* buffer, uint32_t size, uint32_t* length) override;
  bool AtEndOfRow() override { return columnsFetched_ >= columnCount_; }
  Status FetchRow() override;
  FourCC GetTypeCode() override { return "aevt"_cc; }
  // The pending error, once: class External, both codes 0.
  Status GetNextError(TErrorRecord& out) override;

  using TDataSource::Execute;
  // Runs the query with these parameter values, as Execute runs a statement.
  Status Execute(const TNTExternalParameterList& parameters);

  // How long one library call may take, in milliseconds, before it is abandoned; all ones (the
  // default) waits without limit.
  void SetCallTimeLimit(uint32_t milliseconds) { callTimeLimit_ = milliseconds; }
  uint32_t GetCallTimeLimit() const { return callTimeLimit_; }
  const CText& GetDllPath() const { return dllPath_; }
  int32_t GetLoadCount() const { return loadCount_; }
  // Rows fetched since the last ExecuteStatement, the one that answered no more included.
  int32_t GetRowsFetched() const { return rowsFetched_; }
  const TExtEventExecutor& GetWorker() const { return worker_; }

 private:
  int LoadDll();
  void UnloadDll();
  // The library's answer to the call, or -1 when it was not made, faulted or timed out.
  int32_t CallDll(ExtSrcOperation operation);
  int32_t CallDll(TExtEventExecutor::Request request);
  void RecordDllError(ExtSrcOperation operation);
  // Forgets the library after a call that did not return, leaving it loaded.
  void AbandonLibrary();
  bool ExternalSwitchOff();

  uint32_t callTimeLimit_ = UINT32_MAX;
  void* module_ = nullptr;
  CText dllPath_;
  int32_t loadCount_ = 0;
  TExtEventExecutor worker_;
  TExtEventExecutor::EntryPoints entries_;
  CText errorText_;
  Status status_ = Status::Ok;
  int32_t rowsFetched_ = 0;
  int32_t columnsFetched_ = 0;
  int32_t columnCount_ = 0;
  const TNTExternalParameterList* parameters_ = nullptr;
  // GetNextColumn's answer, copied out of the thread's buffer.
  std::string columnValue_;
  uint32_t columnLength_ = 0;
};

}  // namespace velmo
