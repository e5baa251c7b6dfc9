#pragma once

#include <cstdint>
#include <vector>

#include "data/drivers/data_source.h"
#include "data/net/socket.h"

namespace velmo {

// One call of a class or a bean on a Java application server.
struct TJavaCall {
  CText className;
  CText host;
  CText port;
  bool isBean = false;
  std::vector<CText> arguments;
};

// Calls a Java application server over TCP. Every integer on the wire is 32 bits, little-endian; a
// string is its length as such an integer and its bytes. The request is the message number 258, a
// byte that says whether a name follows, 258 again, the request code 2, the kind (10 bean, 11
// class), the name, a byte with the number of arguments and the arguments. The reply is 258, 100
// for acknowledged (anything else refuses, with the server's message as a string), the row and
// column counts, and the values row by row, each a string.
//
// The connection opened by Execute stays open while the rows are fetched and closes after the
// last, at a failure, or with the object. A failure is recorded and handed out once through
// GetNextError. Nothing the server says can overrun a buffer: its message is kept to 511 bytes and
// a value longer than the fetch buffer is cut, its rest read and dropped so that the next value
// stays in step.
class TJavaDataSource : public TDataSource {
 public:
  // The most arguments a request can carry: their number travels in one byte.
  static constexpr size_t kMaxArguments = 255;
  // The most bytes of a length or value that the client sends.
  static constexpr int32_t kMaxSentValue = 65535;
  static constexpr size_t kMaxServerMessage = 511;

  TJavaDataSource(TDataContext* context, const char* name, const char* database);
  ~TJavaDataSource() override;

  using TDataSource::Execute;
  // Connects, sends the call and reads the reply's head. A failure is reported to the request with
  // DataSourceError after it.
  Status Execute(const TJavaCall& call);

  Status PollExecution() override;
  Status GetNextColumn(char* buffer, uint32_t size, uint32_t* length) override;
  bool AtEndOfRow() override;
  // The next row, or NoData (closing the connection) after the last.
  Status FetchRow() override;
  void GetTypeName(CText& out) override;
  FourCC GetTypeCode() override;
  // The last failure, once; DataSourceError when there is none.
  Status GetNextError(TErrorRecord& out) override;

  Socket& GetSocket() { return socket_; }

 private:
  Status Request(const TJavaCall& call);
  Status ReadAcknowledgement();
  int ConnectToServer(const CText& host, const CText& port);
  int DisconnectFromServer();
  int WriteInt(int32_t value);
  int WriteByte(uint8_t value);
  int WriteString(const CText& text);
  int32_t ReadInt();
  // Receives count bytes, keeping the first size of them in buffer.
  bool ReceiveKeeping(char* buffer, uint32_t size, uint32_t count);
  void SetError(int32_t code, const char* text);

  SocClient socket_;
  int32_t lastError_ = 0;
  CText errorText_;
  int32_t rowsFetched_ = 0;
  int32_t rowCount_ = 0;
  int32_t columnsFetched_ = 0;
  int32_t columnCount_ = 0;
};

}  // namespace velmo
