#pragma once

#include "data/drivers/email_data_source.h"
#include "data/query_generator.h"

namespace velmo {

class TEmailSpecification;

// Runs a Mail action: BuildQuery takes the server, port and default sender from the configuration
// ("system" scope: mailServer, mailPort or "25", mailDefaultFrom), evaluates the action's texts
// once each, and assembles the message; Execute hands it to a TEmailDataSource, whose reply lines
// are the rows.
//
// Header values are kept to one line (CR and LF become blanks) and folded; only the body is
// wrapped at 72 characters. A BuildQuery that reported an error (the feature switched off, no
// sender, no recipient, a byte above 127) leaves nothing to send: Execute then fails at once.
class TEmailQueryGenerator : public TQueryGenerator {
 public:
  TEmailQueryGenerator(TQueryContext* context, TEmailSpecification* action,
                       TDataSource* dataSource);

  void BuildQuery() override;
  // DataSourceError without a built message or a mail data source.
  Status Execute() override;
  // "Server: <server> Port: <port> Message: [<message>]".
  void Describe(CText& out) override;

  const TMailDelivery& GetDelivery() const { return delivery_; }

 private:
  TEmailSpecification* mailAction_;
  TMailDelivery delivery_;
  CText to_, cc_, bcc_;
  CText subject_;
  CText body_;
  bool built_ = false;
};

}  // namespace velmo
