#include "data/drivers/email_query_generator.h"

#include <string>

#include "core/clock.h"
#include "data/drivers/mail_format.h"
#include "model/actions/mail_action.h"

namespace velmo {
namespace {

std::string_view View(const CText& text) { return {text.GetString(), text.GetCharCount()}; }

}  // namespace

TEmailQueryGenerator::TEmailQueryGenerator(TQueryContext* context, TEmailSpecification* action,
                                           TDataSource* dataSource)
    : TQueryGenerator(context, action, dataSource), mailAction_(action) {}

void TEmailQueryGenerator::BuildQuery() {
  built_ = false;
  SetReady(false);
  delivery_ = TMailDelivery();
  TQueryContext* context = GetRequestContext();
  TDataServer* server = context != nullptr ? context->GetServer() : nullptr;
  auto config = [server](const char* name, CText& out) {
    out.Empty();
    if (server != nullptr) (void)server->GetVariableText(name, "system", out);
  };
  auto evaluate = [context](CText& text) {
    if (context != nullptr) context->SubstituteMetaTags(text, -1, false, false, 1, false);
  };
  auto fail = [context](Status status, const CText& detail) {
    if (context != nullptr) context->ReportError(status, detail);
  };

  CText mailSwitch;
  config("mailSwitch", mailSwitch);
  if (mailSwitch.EqualsEx(CText("off"), true) || mailSwitch.EqualsEx(CText("OFF"), true)) {
    fail(Status::FeatureDisabled, "email action not available");
    return;
  }
  config("mailServer", delivery_.server);
  config("mailPort", delivery_.port);
  if (delivery_.port.IsEmpty()) delivery_.port = "25";

  // Each text is evaluated once, so that what request data brings in stays as it came.
  delivery_.from = mailAction_->From();
  evaluate(delivery_.from);
  if (delivery_.from.IsEmpty()) {
    config("mailDefaultFrom", delivery_.from);
    evaluate(delivery_.from);
  }
  if (delivery_.from.IsEmpty()) {
    fail(Status::MailNoFrom, CText());
    return;
  }
  const std::string date = mail::FormatDate(LocalTime(WallClockNow()));

  to_ = mailAction_->To();
  cc_ = mailAction_->Cc();
  bcc_ = mailAction_->Bcc();
  subject_ = mailAction_->Subject();
  body_ = mailAction_->Body();
  for (CText* text : {&to_, &cc_, &bcc_, &subject_, &body_}) evaluate(*text);

  for (const CText* list : {&to_, &cc_, &bcc_}) mail::SplitAddresses(*list, delivery_.recipients);
  if (delivery_.recipients.IsEmpty()) {
    fail(Status::MailNoDestination, CText());
    return;
  }

  std::string message;
  const std::pair<const char*, std::string_view> headers[] = {{"Subject: ", View(subject_)},
                                                              {"Date: ", date},
                                                              {"From: ", View(delivery_.from)},
                                                              {"To: ", View(to_)},
                                                              {"CC: ", View(cc_)}};
  for (const auto& [name, value] : headers) {
    message += mail::FoldHeader(name + mail::HeaderValue(value));
    message += "\r\n";
  }
  message += "\r\n";
  const std::string body = mail::WrapBody(View(body_));
  message += mail::ToWireLines(body);
  for (const char c : message) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      fail(Status::MailNotAscii, CText());
      return;
    }
  }
  delivery_.message.AssignBytes(message.data(), static_cast<uint32_t>(message.size()));
  built_ = true;
  SetReady(true);
}

Status TEmailQueryGenerator::Execute() {
  auto* source = dynamic_cast<TEmailDataSource*>(GetDataSource());
  if (!built_ || source == nullptr) return Status::DataSourceError;
  return source->Execute(delivery_);
}

void TEmailQueryGenerator::Describe(CText& out) {
  out = "Server: ";
  out += delivery_.server;
  out += " Port: ";
  out += delivery_.port;
  out += " Message: [";
  out += delivery_.message;
  out += "]";
}

}  // namespace velmo
