#pragma once

#include <cstdint>
#include <optional>

#include "core/lists.h"
#include "data/drivers/data_source.h"
#include "data/net/socket.h"

namespace velmo {

// One message to hand to an SMTP server: where to, the envelope, and the message text as it goes
// after DATA (CR LF line ends, dot-stuffed, without the final ".").
struct TMailDelivery {
  CText server;
  CText port;
  CText from;
  Lists<CText> recipients;
  CText message;
};

// Sends mail over SMTP. Each Execute opens a connection, holds the whole dialogue (HELO, MAIL
// FROM, RCPT TO for every recipient, DATA, QUIT) and closes it again; every reply line of the
// server is kept, in order, and becomes one row of one column for the fetch.
//
// Failures go straight to the request: SmtpConnectFailed (the server as detail) when it cannot be
// reached or does not greet, SmtpCommunication when it refuses HELO, the sender, every recipient
// or the message. Either is followed by DataSourceError, the answer, and the lines read so far stay
// as the rows. A single refused recipient does not stop the message.
class TEmailDataSource : public TDataSource {
 public:
  TEmailDataSource(TDataContext* context, const char* name, const char* database);
  ~TEmailDataSource() override;

  using TDataSource::Execute;
  // Runs the dialogue for one message. Ok when the server took it.
  Status Execute(const TMailDelivery& mail);

  Status GetNextColumn(char* buffer, uint32_t size, uint32_t* length) override;
  bool AtEndOfRow() override;
  // Moves to the next reply line; NoData after the last, and when the last dialogue did not get
  // as far as its end.
  Status FetchRow() override;
  void GetTypeName(CText& out) override;
  FourCC GetTypeCode() override;

  // The connection, for its time limit.
  Socket& GetSocket() { return socket_; }

 private:
  // Reads one reply to its last line, keeping every line. Accepted when the last line's code is
  // code or, unless exact, any code from 200 to 399.
  bool ReadReply(int code, bool exact = false);
  bool Command(const std::string& line, int code, bool exact = false);
  // Reports the error and then DataSourceError to the request, as a failed statement does.
  Status Fail(Status error, const CText& detail);
  int ConnectToServer(const CText& host, const CText& port);
  int DisconnectFromServer();

  SocClient socket_;
  int32_t rowsFetched_ = 0;
  int32_t columnsFetched_ = 0;
  Lists<CText> replies_;
  std::optional<ListIterators<CText>> cursor_;
  // Whether the dialogue reached its end, so that the rows may be fetched.
  bool completed_ = false;
};

// The address that HELO names: the local host's first IPv4 address, else the address of the
// connection's own end.
std::string LocalHostAddress(int descriptor);

}  // namespace velmo
