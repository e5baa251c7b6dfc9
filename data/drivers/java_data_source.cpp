/*
 * Carries one call per connection to a Java application server and streams the reply back as rows.
 * Execute lets Request connect, write the call piece by piece in wire order, and read the
 * acknowledgement and the two counts. From then on FetchRow counts rows off and GetNextColumn
 * reads each value straight from the socket, so nothing can be read twice or out of order.
 * Failures leave a code in lastError_, often with a text in errorText_, and GetNextError turns the
 * pair into one error record.
 */
#include "data/drivers/java_data_source.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>

namespace velmo {
namespace {

constexpr int32_t kMessageNumber = 258;
constexpr uint8_t kRequestCode = 2;
constexpr uint8_t kBean = 10;
constexpr uint8_t kClass = 11;
constexpr uint8_t kAcknowledged = 100;

// lastError_ values.
constexpr int32_t kConnectFailed = -1;
constexpr int32_t kSendFailed = -2;
constexpr int32_t kReceiveFailed = -3;
constexpr int32_t kServerError = -4;
constexpr int32_t kBadMagic = -5;

}  // namespace

TJavaDataSource::TJavaDataSource(TDataContext* context, const char* name, const char* database)
    : TDataSource(context, name, database) {}

TJavaDataSource::~TJavaDataSource() { (void)DisconnectFromServer(); }

// Returns 0 or -1. A host that does not resolve and a connection that is refused both end as
// kConnectFailed, so GetNextError reports them alike.
int TJavaDataSource::ConnectToServer(const CText& host, const CText& port) {
  char out[kHostAddressSize] = {};
  const char* address = ResolveHostName(host.GetString(), out, 0);
  if (address == nullptr || socket_.Connect(AF_INET, address, port.GetString()) != 0) {
    lastError_ = kConnectFailed;
    return -1;
  }
  return 0;
}

int TJavaDataSource::DisconnectFromServer() { return socket_.Close() == 0 ? 0 : -1; }

// Records the failure and drops the connection. After a failed send or receive it is unknown how
// much of a value has passed, so the stream cannot be picked up again; with the socket closed,
// GetNextColumn refuses to read on.
void TJavaDataSource::SetError(int32_t code, const char* text) {
  lastError_ = code;
  errorText_ = text;
  (void)DisconnectFromServer();
}

int TJavaDataSource::WriteInt(int32_t value) {
  // Only the upper end is tested: the values written here are the message number and string
  // lengths, and neither is negative.
  if (value > kMaxSentValue) return -1;
  const auto bits = static_cast<uint32_t>(value);
  // Lowest byte first, whatever the byte order of the machine: 258 is 0x0102 and goes out as 2, 1,
  // 0, 0.
  const std::array<char, 4> bytes{static_cast<char>(bits & 0xff), static_cast<char>(bits >> 8),
                                  static_cast<char>(bits >> 16), static_cast<char>(bits >> 24)};
  return socket_.SendBytes(bytes.data(), 4) == 0 ? 0 : -1;
}

int TJavaDataSource::WriteByte(uint8_t value) {
  const char byte = static_cast<char>(value);
  return socket_.SendBytes(&byte, 1) == 0 ? 0 : -1;
}

int TJavaDataSource::WriteString(const CText& text) {
  const uint32_t length = text.GetCharCount();
  // Compared as unsigned before the cast, so a huge length cannot turn negative and slip past the
  // limit in WriteInt. The length leaves out the terminating NUL, which is not sent.
  if (length > static_cast<uint32_t>(kMaxSentValue)) return -1;
  if (WriteInt(static_cast<int32_t>(length)) != 0) return -1;
  return socket_.SendBytes(text.GetString(), static_cast<int>(length)) == 0 ? 0 : -1;
}

// Gives -1 for a failed receive and for a negative number alike, so callers need a single test for
// less than zero.
int32_t TJavaDataSource::ReadInt() {
  std::array<unsigned char, 4> bytes{};
  if (socket_.ReceiveBytes(bytes.data(), 4) != 0) return -1;
  // The top byte is widened to unsigned before its shift; as an int, a byte of 128 or more would
  // be shifted into the sign bit.
  const uint32_t value =
      bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  const auto signedValue = static_cast<int32_t>(value);
  return signedValue < 0 ? -1 : signedValue;
}

// Here size is the number of bytes to keep, without room for a NUL. With size 255 and count 5000,
// 255 bytes are kept and the other 4745 are dropped in pieces of 4096 and 649.
bool TJavaDataSource::ReceiveKeeping(char* buffer, uint32_t size, uint32_t count) {
  const uint32_t kept = std::min(size, count);
  if (socket_.ReceiveBytes(reinterpret_cast<unsigned char*>(buffer), static_cast<int>(kept)) != 0)
    return false;
  std::array<unsigned char, 4096> dropped;
  for (uint32_t left = count - kept; left > 0;) {
    const uint32_t piece = std::min<uint32_t>(left, dropped.size());
    if (socket_.ReceiveBytes(dropped.data(), static_cast<int>(piece)) != 0) return false;
    left -= piece;
  }
  return true;
}

Status TJavaDataSource::Execute(const TJavaCall& call) {
  ResetResults();
  const Status status = Request(call);
  if (status == Status::DataSourceError) {
    ReportErrors();
    // The request context is asked for only when a request is attached; the call also works
    // without one.
    if (IsAttached()) GetRequestContext()->ReportError(Status::DataSourceError, CText());
  }
  return status;
}

Status TJavaDataSource::Request(const TJavaCall& call) {
  // Clears the failure of an earlier call, which GetNextError could otherwise hand out as if it
  // belonged to this one.
  lastError_ = 0;
  errorText_.Empty();
  // The count travels in one byte; more would send strings that the server does not expect.
  if (call.arguments.size() > kMaxArguments) {
    SetError(kSendFailed, "Unable to send argument number.");
    return Status::DataSourceError;
  }
  if (ConnectToServer(call.host, call.port) != 0) return Status::DataSourceError;
  // With all four counters at zero, a return before the counts arrive leaves FetchRow nothing to
  // hand out.
  rowCount_ = columnCount_ = rowsFetched_ = columnsFetched_ = 0;

  const bool named = !call.className.IsEmpty();
  if (WriteInt(kMessageNumber) != 0 || WriteByte(named ? 1 : 0) != 0) {
    SetError(kSendFailed, "Unable to send message number.");
    return Status::DataSourceError;
  }
  if (!named) return Status::DataSourceError;
  if (WriteInt(kMessageNumber) != 0 || WriteByte(kRequestCode) != 0 ||
      WriteByte(call.isBean ? kBean : kClass) != 0 || WriteString(call.className) != 0) {
    SetError(kSendFailed, "Unable to send Java action request.");
    return Status::DataSourceError;
  }
  // The number of arguments was held to kMaxArguments before connecting, so the cast loses
  // nothing; 256 would have become 0.
  if (WriteByte(static_cast<uint8_t>(call.arguments.size())) != 0) {
    SetError(kSendFailed, "Unable to send argument number.");
    return Status::DataSourceError;
  }
  for (const CText& argument : call.arguments) {
    if (WriteString(argument) != 0) {
      SetError(kSendFailed, "Unable to send argument.");
      return Status::DataSourceError;
    }
  }
  if (ReadAcknowledgement() != Status::Ok) return Status::DataSourceError;
  rowCount_ = ReadInt();
  // ReadInt has already folded a failed receive and a negative count into -1. The counter goes
  // back to 0 so that FetchRow ends at once instead of comparing with a negative count.
  if (rowCount_ < 0) {
    rowCount_ = 0;
    SetError(kReceiveFailed, "Unable to receive number of rows.");
    return Status::DataSourceError;
  }
  columnCount_ = ReadInt();
  if (columnCount_ < 0) {
    rowCount_ = columnCount_ = 0;
    SetError(kReceiveFailed, "Unable to receive number of column.");
    return Status::DataSourceError;
  }
  // Rows without columns hold nothing to fetch; a peer that announces billions of them must not
  // keep the request busy.
  if (columnCount_ == 0) rowCount_ = 0;
  return Status::Ok;
}

Status TJavaDataSource::ReadAcknowledgement() {
  if (!socket_.IsOpen()) return Status::DataSourceError;
  const int32_t magic = ReadInt();
  if (magic < 0) {
    SetError(kReceiveFailed, "Unable to receive magic number.");
    return Status::DataSourceError;
  }
  if (magic != kMessageNumber) {
    SetError(kBadMagic, nullptr);
    return Status::DataSourceError;
  }
  unsigned char answer = 0;
  if (socket_.ReceiveBytes(&answer, 1) != 0) {
    SetError(kReceiveFailed, "Unable to receive ACK/NACK.");
    return Status::DataSourceError;
  }
  if (answer == kAcknowledged) return Status::Ok;
  const int32_t length = ReadInt();
  if (length < 0) {
    SetError(kReceiveFailed, "Unable to receive length of error message.");
    return Status::DataSourceError;
  }
  // Only the first bytes of a longer message are kept; the rest is never read, so the
  // connection, out of step, is closed.
  std::array<char, kMaxServerMessage> message{};
  // Of a message of 2000 bytes, 511 are kept here and 1489 stay unread, which is why the
  // connection is closed further down.
  const auto kept = std::min<uint32_t>(static_cast<uint32_t>(length), kMaxServerMessage);
  if (socket_.ReceiveBytes(reinterpret_cast<unsigned char*>(message.data()),
                           static_cast<int>(kept)) != 0) {
    SetError(kReceiveFailed, "Unable to receive error message.");
    return Status::DataSourceError;
  }
  errorText_.AssignBytes(message.data(), kept);
  lastError_ = kServerError;
  if (static_cast<uint32_t>(length) > kept) (void)DisconnectFromServer();
  return Status::DataSourceError;
}

// Request has already waited for the reply's head, so no work is left to poll for.
Status TJavaDataSource::PollExecution() { return Status::Ok; }

// Itself moves only the counters; the row's values are still in the socket. A row has to be read
// to its last column before the next one starts, or the next row would begin in the middle of this
// one.
Status TJavaDataSource::FetchRow() {
  if (rowsFetched_ >= rowCount_) {
    (void)DisconnectFromServer();
    return Status::NoData;
  }
  ++rowsFetched_;
  columnsFetched_ = 0;
  return TDataSource::FetchRow();
}

Status TJavaDataSource::GetNextColumn(char* buffer, uint32_t size, uint32_t* length) {
  if (buffer == nullptr || length == nullptr || size == 0 || !socket_.IsOpen()) {
    return Status::DataSourceError;
  }
  if (columnsFetched_ > columnCount_) return Status::NoData;
  const int32_t n = ReadInt();
  *length = 0;
  if (n < 0) {
    SetError(kReceiveFailed, "Unable to receive length of column data.");
    return Status::DataSourceError;
  }
  // One byte is set aside for the NUL, and the reported length counts it. With size 256, "abc"
  // gives kept 3 and length 4, and an empty value gives length 1; with size 4, a value of 10 bytes
  // keeps 3 and drops 7.
  const uint32_t kept = std::min(static_cast<uint32_t>(n), size - 1);
  if (!ReceiveKeeping(buffer, kept, static_cast<uint32_t>(n))) {
    SetError(kReceiveFailed, "Unable to receive column value.");
    return Status::DataSourceError;
  }
  buffer[kept] = '\0';
  *length = kept + 1;
  ++columnsFetched_;
  return Status::Ok;
}

bool TJavaDataSource::AtEndOfRow() { return columnsFetched_ >= columnCount_; }

void TJavaDataSource::GetTypeName(CText& out) { out = "JAS"; }

FourCC TJavaDataSource::GetTypeCode() { return "java"_cc; }

// Clears lastError_ after filling the record, so a caller that loops until DataSourceError stops
// after one round.
Status TJavaDataSource::GetNextError(TErrorRecord& out) {
  if (lastError_ == 0) return Status::DataSourceError;
  out = TErrorRecord();
  out.errorClass = ErrorClass::External;
  switch (lastError_) {
    case kConnectFailed:
      out.SetMessage("Could not connect to Java server.");
      break;
    case kSendFailed:
    case kReceiveFailed:
      out.SetMessage("Error communicating with Java server.");
      out.SetDetail(errorText_.GetString());
      break;
    case kServerError:
      out.SetMessage("A Java server error has occurred.");
      out.SetDetail(errorText_.GetString());
      break;
    case kBadMagic:
      out.SetMessage("Error communicating with Java server.");
      out.SetDetail("Invalid magic number.");
      break;
    default:
      out.errorClass = ErrorClass::Internal;
      out.number = lastError_;
      out.SetMessage("Unidentified return code from Java server.");
      break;
  }
  lastError_ = 0;
  return Status::Ok;
}

}  // namespace velmo
