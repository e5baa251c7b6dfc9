#include "data/drivers/dll/dll_data_source.h"

#include <dlfcn.h>
#include <ffi.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include <fmt/printf.h>

#include "core/exception.h"

namespace velmo {
namespace {

constexpr uint32_t kNoLimit = UINT32_MAX;
constexpr unsigned kStopWaitMs = 3000;

const char* StepName(ExtSrcOperation operation) {
  switch (operation) {
    case ExtSrcOperation::Connect:
      return "ExtSrcConnect";
    case ExtSrcOperation::Disconnect:
      return "ExtSrcDisconnect";
    case ExtSrcOperation::ExecuteQuery:
      return "ExtSrcExecute";
    case ExtSrcOperation::FetchNextRow:
      return "ExtSrcNextRow";
    case ExtSrcOperation::GetNextColumn:
      return "ExtSrcNextColumn";
    default:
      return "Unknown";
  }
}

// ExtSrcExecuteQuery takes the context and then one text per value, however many there are.
int32_t CallVariadic(ExtSrcExecuteQueryCall function, ExtSrcContext* context,
                     std::vector<void*>& texts) {
  const unsigned count = static_cast<unsigned>(texts.size()) + 1;
  std::vector<ffi_type*> types(count, &ffi_type_pointer);
  std::vector<void*> arguments;
  arguments.reserve(count);
  arguments.push_back(&context);
  for (void*& text : texts) arguments.push_back(&text);
  ffi_cif cif;
  if (ffi_prep_cif_var(&cif, FFI_DEFAULT_ABI, 1, count, &ffi_type_sint, types.data()) != FFI_OK) {
    return -1;
  }
  ffi_sarg result = -1;
  ffi_call(&cif, FFI_FN(function), &result, arguments.data());
  return static_cast<int32_t>(result);
}

}  // namespace

// Shared by the executor and its thread; the thread keeps it alive after an abandoned call.
struct TExtEventExecutor::Channel {
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false;
  bool stop = false;     // the thread ends when it next looks
  bool pending = false;  // a call waits to be made
  bool busy = false;     // a call is handed over and not yet answered
  EntryPoints entries;
  ExtSrcContext context{};
  Request request;
  std::vector<char> buffer;
  uint32_t length = 0;
  int32_t result = -1;

  // Makes the pending call. Runs without the lock: the caller touches nothing of the request, the
  // context or the buffer while busy is set.
  int32_t MakeCall();
};

int32_t TExtEventExecutor::Channel::MakeCall() {
  int32_t answer = -1;
  ExtSrcContext* block = &context;
  const EntryPoints& e = entries;
  std::vector<void*> texts;
  if (request.operation == ExtSrcOperation::ExecuteQuery) {
    if (request.values.empty() || e.executeQuery == nullptr) return -1;
    for (const auto& value : request.values) {
      texts.push_back(value == nullptr ? nullptr : value->data());
    }
  }
  if (request.operation == ExtSrcOperation::GetNextColumn) {
    if (buffer.size() < request.bufferSize) buffer.resize(request.bufferSize);
    if (!buffer.empty()) buffer[0] = 0;
    length = 0;
  }
  char* data = buffer.data();
  const int32_t size = static_cast<int32_t>(request.bufferSize);
  uint32_t* lengthOut = &length;
  // Only the library's frames and this lambda's are abandoned by a fault; none owns anything.
  auto call = [&] {
    switch (request.operation) {
      case ExtSrcOperation::Connect:
        if (e.connect != nullptr) answer = e.connect(block);
        break;
      case ExtSrcOperation::Disconnect:
        if (e.disconnect != nullptr) answer = e.disconnect(block);
        break;
      case ExtSrcOperation::ExecuteQuery:
        answer = CallVariadic(e.executeQuery, block, texts);
        break;
      case ExtSrcOperation::FetchNextRow:
        if (e.fetchNextRow != nullptr) answer = e.fetchNextRow(block);
        break;
      case ExtSrcOperation::GetNextColumn:
        if (e.getNextColumn != nullptr) answer = e.getNextColumn(block, data, size, lengthOut);
        break;
      case ExtSrcOperation::ErrorCode:
        if (e.errorCode != nullptr) answer = e.errorCode(block);
        break;
    }
  };
  try {
    RunTranslatingFaults(call);
  } catch (TExError* fault) {
    delete fault;
    answer = -1;
  } catch (...) {
    answer = -1;
  }
  return answer;
}

TExtEventExecutor::TExtEventExecutor() : channel_(std::make_shared<Channel>()) {}

TExtEventExecutor::~TExtEventExecutor() { (void)Shutdown(); }

bool TExtEventExecutor::Launch() {
  if (running_) return true;
  {
    std::lock_guard lock(channel_->mutex);
    channel_->started = false;
    channel_->stop = false;
    channel_->pending = false;
    channel_->busy = false;
  }
  Start();
  if (!IsValid()) return false;
  // Run takes its own hold on the channel before anything here may go away.
  std::unique_lock lock(channel_->mutex);
  channel_->changed.wait(lock, [this] { return channel_->started; });
  running_ = true;
  return true;
}

bool TExtEventExecutor::IsRunning() const { return running_; }

void TExtEventExecutor::SetEntryPoints(const EntryPoints& entries) {
  std::lock_guard lock(channel_->mutex);
  if (!channel_->busy) channel_->entries = entries;
}

ExtSrcContext TExtEventExecutor::GetContext() const {
  std::lock_guard lock(channel_->mutex);
  return channel_->context;
}

int TExtEventExecutor::Run() {
  const std::shared_ptr<Channel> channel = channel_;
  std::unique_lock lock(channel->mutex);
  channel->context.threadId = static_cast<int32_t>(gettid());
  channel->started = true;
  channel->changed.notify_all();
  // From here on only the channel is used: the object may be gone after an abandoned call.
  for (;;) {
    channel->changed.wait(lock, [&] { return channel->pending || channel->stop; });
    if (channel->stop) {
      channel->busy = false;
      channel->changed.notify_all();
      return 0;
    }
    channel->pending = false;
    lock.unlock();
    const int32_t answer = channel->MakeCall();
    lock.lock();
    channel->result = answer;
    channel->busy = false;
    channel->changed.notify_all();
  }
}

TExtEventExecutor::Reply TExtEventExecutor::Call(Request request, uint32_t limitMs) {
  Reply reply;
  if (!running_) return reply;
  std::unique_lock lock(channel_->mutex);
  if (channel_->busy) return reply;
  const ExtSrcOperation operation = request.operation;
  const uint32_t size = request.bufferSize;
  channel_->context.row = request.row;
  channel_->context.column = request.column;
  channel_->request = std::move(request);
  channel_->result = -1;
  channel_->busy = true;
  channel_->pending = true;
  channel_->changed.notify_all();
  auto answered = [this] { return !channel_->busy; };
  if (limitMs == kNoLimit) {
    channel_->changed.wait(lock, answered);
  } else if (!channel_->changed.wait_for(lock, std::chrono::milliseconds(limitMs), answered)) {
    lock.unlock();
    Abandon();
    reply.outcome = Outcome::TimedOut;
    return reply;
  }
  reply.outcome = Outcome::Done;
  reply.result = channel_->result;
  if (operation == ExtSrcOperation::GetNextColumn && size > 0) {
    // A library that claims more than the buffer holds is cut to the buffer.
    reply.length = std::min(channel_->length, size);
    const uint32_t bytes = reply.length > 0 ? reply.length - 1 : 0;
    reply.value.assign(channel_->buffer.data(), bytes);
  }
  return reply;
}

void TExtEventExecutor::Abandon() {
  {
    std::lock_guard lock(channel_->mutex);
    channel_->stop = true;  // once the call returns, the thread ends
  }
  (void)Stop(-1);  // detaches the thread, which holds the channel
  running_ = false;
  // A new thread gets a new channel, with a context block of its own.
  channel_ = std::make_shared<Channel>();
}

bool TExtEventExecutor::Shutdown() {
  if (!running_) return true;
  {
    std::lock_guard lock(channel_->mutex);
    channel_->stop = true;
    channel_->changed.notify_all();
  }
  const bool ended = Wait(kStopWaitMs) == kWaitObject0;
  if (!ended) {
    Abandon();
    return false;
  }
  (void)Stop(0);
  running_ = false;
  return true;
}

TNTDataSource::TNTDataSource(TDataContext* context, const char* path)
    : TDataSource(context, path, ""), dllPath_(path) {
  Invalidate();
  (void)worker_.Launch();
}

TNTDataSource::~TNTDataSource() {
  const bool ended = worker_.Shutdown();
  if (module_ != nullptr && ended) dlclose(module_);
  module_ = nullptr;
}

bool TNTDataSource::ExternalSwitchOff() {
  TDataContext* context = GetRequestContext();
  if (context == nullptr || context->GetServer() == nullptr) return false;
  CText value;
  (void)context->GetServer()->GetVariableText("externalSwitch", "system", value);
  return value.EqualsEx(CText("off"), true) || value.EqualsEx(CText("OFF"), true);
}

int TNTDataSource::LoadDll() {
  if (loadCount_ > 0) {
    ++loadCount_;
    return 0;
  }
  Invalidate();
  std::string path = dllPath_.GetString();
  std::replace(path.begin(), path.end(), '\\', '/');
  module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module_ == nullptr) {
    errorText_ = fmt::sprintf("Unable to load target DLL (%s)", dllPath_.GetString()).c_str();
    return -1;
  }
  ++loadCount_;
  auto find = [this](const char* name) { return dlsym(module_, name); };
  entries_.connect = reinterpret_cast<ExtSrcSimpleCall>(find("ExtSrcConnect"));
  entries_.disconnect = reinterpret_cast<ExtSrcSimpleCall>(find("ExtSrcDisconnect"));
  entries_.getNextColumn = reinterpret_cast<ExtSrcGetNextColumnCall>(find("ExtSrcGetNextColumn"));
  entries_.fetchNextRow = reinterpret_cast<ExtSrcSimpleCall>(find("ExtSrcFetchNextRow"));
  entries_.executeQuery = reinterpret_cast<ExtSrcExecuteQueryCall>(find("ExtSrcExecuteQuery"));
  entries_.errorCode = reinterpret_cast<ExtSrcSimpleCall>(find("ExtSrcErrorCode"));
  if (entries_.connect == nullptr || entries_.disconnect == nullptr ||
      entries_.getNextColumn == nullptr || entries_.fetchNextRow == nullptr ||
      entries_.executeQuery == nullptr) {
    UnloadDll();
    errorText_ = "One or more of the target DLL functions is not exported properly.";
    return -1;
  }
  if (!worker_.Launch()) {
    UnloadDll();
    errorText_ = fmt::sprintf("Unable to load target DLL (%s)", dllPath_.GetString()).c_str();
    return -1;
  }
  worker_.SetEntryPoints(entries_);
  Validate();
  return 0;
}

void TNTDataSource::UnloadDll() {
  if (loadCount_ == 1) {
    const bool ended = worker_.Shutdown();
    if (module_ != nullptr && ended) dlclose(module_);
    module_ = nullptr;
    entries_ = {};
    Invalidate();
  }
  if (loadCount_ > 0) --loadCount_;
}

void TNTDataSource::AbandonLibrary() {
  // Code of the library may still run on the abandoned thread, so it stays loaded for good.
  module_ = nullptr;
  entries_ = {};
  loadCount_ = 0;
  Invalidate();
}

int32_t TNTDataSource::CallDll(TExtEventExecutor::Request request) {
  if (!IsValid()) return -1;
  request.row = rowsFetched_;
  request.column = columnsFetched_;
  const bool column = request.operation == ExtSrcOperation::GetNextColumn;
  TExtEventExecutor::Reply reply = worker_.Call(std::move(request), callTimeLimit_);
  if (reply.outcome == TExtEventExecutor::Outcome::TimedOut) {
    AbandonLibrary();
    return -1;
  }
  if (column) {
    columnValue_ = std::move(reply.value);
    columnLength_ = reply.length;
  }
  return reply.result;
}

int32_t TNTDataSource::CallDll(ExtSrcOperation operation) {
  TExtEventExecutor::Request request;
  request.operation = operation;
  return CallDll(std::move(request));
}

void TNTDataSource::RecordDllError(ExtSrcOperation operation) {
  const int32_t code = CallDll(ExtSrcOperation::ErrorCode);
  errorText_ =
      fmt::sprintf("External Action Error in %s. Error Code: %d", StepName(operation), code)
          .c_str();
}

Status TNTDataSource::OpenConnection(bool) {
  if (ExternalSwitchOff()) {
    if (IsAttached()) {
      GetRequestContext()->ReportError(Status::FeatureDisabled, "External action not available");
    }
    return Status::FeatureDisabled;
  }
  (void)LoadDll();
  if (IsValid()) {
    if (CallDll(ExtSrcOperation::Connect) != -1) return Status::Ok;
    RecordDllError(ExtSrcOperation::Connect);
    UnloadDll();
  }
  ReportErrors();
  return Status::ConnectFailed;
}

Status TNTDataSource::CloseConnection(bool) {
  if (!IsValid()) return Status::DataSourceError;
  if (CallDll(ExtSrcOperation::Disconnect) == -1) {
    RecordDllError(ExtSrcOperation::Disconnect);
    ReportErrors();
    UnloadDll();
    return Status::DataSourceError;
  }
  UnloadDll();
  return Status::Ok;
}

Status TNTDataSource::Execute(const TNTExternalParameterList& parameters) {
  parameters_ = &parameters;
  const Status status = TDataSource::Execute(CText());
  parameters_ = nullptr;
  return status;
}

Status TNTDataSource::ExecuteStatement(const CText&) {
  status_ = Status::DataSourceError;
  rowsFetched_ = 0;
  if (!IsValid()) return status_;
  TExtEventExecutor::Request request;
  request.operation = ExtSrcOperation::ExecuteQuery;
  if (parameters_ != nullptr) {
    for (const TNTExternalParameter& parameter : *parameters_) {
      const CText& value = parameter.value;
      request.values.push_back(
          value.GetData() == nullptr
              ? nullptr
              : std::make_unique<std::string>(value.GetString(), value.GetCharCount()));
    }
  }
  columnCount_ = CallDll(std::move(request));
  if (columnCount_ >= 0) {
    status_ = Status::Ok;
  } else {
    columnCount_ = 0;
    RecordDllError(ExtSrcOperation::ExecuteQuery);
    ReportErrors();
  }
  return status_;
}

Status TNTDataSource::FetchRow() {
  columnsFetched_ = 0;
  status_ = Status::DataSourceError;
  if (!IsValid()) return status_;
  const int32_t answer = CallDll(ExtSrcOperation::FetchNextRow);
  if (answer == -2) {
    status_ = Status::NoData;
  } else if (answer == 0) {
    status_ = Status::Ok;  // the base polls before it reads the values
    status_ = TDataSource::FetchRow();
  } else {
    RecordDllError(ExtSrcOperation::FetchNextRow);
    ReportErrors();
    status_ = Status::DataSourceError;
  }
  ++rowsFetched_;
  return status_;
}

Status TNTDataSource::GetNextColumn(char* buffer, uint32_t size, uint32_t* length) {
  if (length != nullptr) *length = 0;
  status_ = Status::DataSourceError;
  if (!IsValid() || buffer == nullptr || size == 0) return status_;
  TExtEventExecutor::Request request;
  request.operation = ExtSrcOperation::GetNextColumn;
  request.bufferSize = size;
  if (CallDll(std::move(request)) == -1) {
    RecordDllError(ExtSrcOperation::GetNextColumn);
    ReportErrors();
    return status_;
  }
  std::memcpy(buffer, columnValue_.data(), columnValue_.size());
  buffer[columnValue_.size()] = 0;
  if (length != nullptr) *length = columnLength_;
  ++columnsFetched_;
  status_ = Status::Ok;
  return status_;
}

Status TNTDataSource::GetNextError(TErrorRecord& out) {
  if (errorText_.IsEmpty()) return Status::DataSourceError;
  out.errorClass = ErrorClass::External;
  out.number = 0;
  out.subCode = 0;
  out.SetMessage(errorText_.GetString());
  errorText_.Empty();
  return Status::Ok;
}

}  // namespace velmo
