#include "data/drivers/email_data_source.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>

namespace velmo {
namespace {

constexpr int kReady = 220;
constexpr int kOk = 250;
constexpr int kStartInput = 354;
constexpr int kClosing = 221;

// Envelope lines stay one line each.
std::string WithoutLineBreaks(const CText& text) {
  std::string out;
  for (const char c : std::string_view(text.GetString(), text.GetCharCount())) {
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

}  // namespace

std::string LocalHostAddress(int descriptor) {
  char name[256] = {};
  char out[kHostAddressSize] = {};
  if (gethostname(name, sizeof name - 1) == 0 && name[0] != '\0') {
    if (const char* address = ResolveHostName(name, out, 0);
        address != nullptr && address[0] != '\0') {
      return address;
    }
  }
  sockaddr_in own{};
  socklen_t size = sizeof own;
  if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&own), &size) == 0 &&
      own.sin_family == AF_INET && inet_ntop(AF_INET, &own.sin_addr, out, sizeof out) != nullptr) {
    return out;
  }
  return "127.0.0.1";
}

TEmailDataSource::TEmailDataSource(TDataContext* context, const char* name, const char* database)
    : TDataSource(context, name, database) {}

TEmailDataSource::~TEmailDataSource() { (void)DisconnectFromServer(); }

Status TEmailDataSource::Fail(Status error, const CText& detail) {
  if (IsAttached()) {
    GetRequestContext()->ReportError(error, detail);
    GetRequestContext()->ReportError(Status::DataSourceError, CText());
  }
  return Status::DataSourceError;
}

int TEmailDataSource::ConnectToServer(const CText& host, const CText& port) {
  char out[kHostAddressSize] = {};
  const char* address = ResolveHostName(host.GetString(), out, 0);
  if (address == nullptr) return -1;
  if (socket_.Connect(AF_INET, address, port.GetString()) != 0) return -1;
  return 0;
}

int TEmailDataSource::DisconnectFromServer() { return socket_.Close() == 0 ? 0 : -1; }

bool TEmailDataSource::ReadReply(int code, bool exact) {
  for (;;) {
    const int count = socket_.ReceiveUntil('\n');
    if (count <= 0) return false;
    std::string line(socket_.GetBuffer(), static_cast<size_t>(count));
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return false;
    replies_.Append(CText(line.c_str()));
    size_t digits = 0;
    int number = 0;
    while (digits < line.size() && digits < 9 &&
           std::isdigit(static_cast<unsigned char>(line[digits])) != 0) {
      number = number * 10 + (line[digits] - '0');
      ++digits;
    }
    if (digits == 0) return false;
    // "250-..." announces more lines of the same reply; the last one has a blank or nothing.
    if (digits < line.size() && line[digits] == '-') continue;
    return number == code || (!exact && number >= 200 && number <= 399);
  }
}

bool TEmailDataSource::Command(const std::string& line, int code, bool exact) {
  if (socket_.SendBytes(line.data(), static_cast<int>(line.size())) != 0) return false;
  return ReadReply(code, exact);
}

Status TEmailDataSource::Execute(const TMailDelivery& mail) {
  ResetResults();
  rowsFetched_ = 0;
  columnsFetched_ = 0;
  replies_.RemoveAll();
  cursor_.reset();
  completed_ = false;

  if (ConnectToServer(mail.server, mail.port) != 0) {
    return Fail(Status::SmtpConnectFailed, mail.server);
  }
  if (!ReadReply(kReady)) {
    (void)DisconnectFromServer();
    return Fail(Status::SmtpConnectFailed, mail.server);
  }

  // A refusal ends the dialogue at once; only refused recipients let it go on.
  bool refused = true;
  if (Command("HELO " + LocalHostAddress(socket_.GetDescriptor()) + "\r\n", kOk) &&
      Command("MAIL FROM: " + WithoutLineBreaks(mail.from) + "\r\n", kOk)) {
    int accepted = 0;
    for (const CText& recipient : mail.recipients) {
      if (Command("RCPT TO: " + WithoutLineBreaks(recipient) + "\r\n", kOk)) ++accepted;
      if (!socket_.IsOpen()) break;
    }
    if (accepted > 0) {
      const std::string end = "\r\n.\r\n";
      if (Command("DATA\r\n", kStartInput, true) &&
          socket_.SendBytes(mail.message.GetString(),
                            static_cast<int>(mail.message.GetCharCount())) == 0 &&
          Command(end, kOk)) {
        refused = false;
        (void)Command("QUIT\r\n", kClosing);
      }
    } else if (socket_.IsOpen()) {
      (void)Command("QUIT\r\n", kClosing);
    }
  }

  if (DisconnectFromServer() != 0) {
    return Fail(Status::SmtpConnectFailed, mail.server);
  }
  completed_ = true;
  if (refused) return Fail(Status::SmtpCommunication, CText());
  return Status::Ok;
}

Status TEmailDataSource::FetchRow() {
  if (!completed_ || rowsFetched_ >= static_cast<int32_t>(replies_.GetCount())) {
    return Status::NoData;
  }
  if (!cursor_.has_value()) {
    cursor_.emplace(replies_);
  } else {
    cursor_->Next();
  }
  ++rowsFetched_;
  columnsFetched_ = 0;
  return TDataSource::FetchRow();
}

Status TEmailDataSource::GetNextColumn(char* buffer, uint32_t size, uint32_t* length) {
  if (buffer == nullptr || length == nullptr || size == 0 || !cursor_.has_value()) {
    return Status::DataSourceError;
  }
  if (columnsFetched_ > 0) return Status::NoData;
  const CText& line = cursor_->Current();
  const uint32_t n = std::min(line.GetCharCount(), size - 1);
  std::memcpy(buffer, line.GetString(), n);
  buffer[n] = '\0';
  *length = n + 1;
  columnsFetched_ = 1;
  return Status::Ok;
}

bool TEmailDataSource::AtEndOfRow() { return columnsFetched_ > 0; }

void TEmailDataSource::GetTypeName(CText& out) { out = "EMail"; }

FourCC TEmailDataSource::GetTypeCode() { return "EMAL"_cc; }

}  // namespace velmo
