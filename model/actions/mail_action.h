#pragma once

#include "model/query_specification.h"

namespace velmo {

// Sends one e-mail message each time the request reaches it. Every text may hold meta tags. The
// server and port are stored and read back only: sending takes them from the configuration.
class TEmailSpecification : public TQuerySpecification {
 public:
  TEmailSpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }
  void Describe(CText& label, CText& detail) const override;

  const CText& Server() const { return server_; }
  void SetServer(const CText& text) { server_ = text; }
  const CText& Port() const { return port_; }
  void SetPort(const CText& text) { port_ = text; }
  const CText& From() const { return from_; }
  void SetFrom(const CText& text) { from_ = text; }
  const CText& To() const { return to_; }
  void SetTo(const CText& text) { to_ = text; }
  const CText& Cc() const { return cc_; }
  void SetCc(const CText& text) { cc_ = text; }
  const CText& Bcc() const { return bcc_; }
  void SetBcc(const CText& text) { bcc_ = text; }
  const CText& Subject() const { return subject_; }
  void SetSubject(const CText& text) { subject_ = text; }
  const CText& Body() const { return body_; }
  void SetBody(const CText& text) { body_ = text; }

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  CText server_;   // 'srvr'
  CText port_;     // 'port'
  CText from_;     // 'from'; empty: the configured sender
  CText to_;       // 'to  '
  CText cc_;       // 'cc  '
  CText bcc_;      // 'bcc '
  CText subject_;  // 'subj'
  CText body_;     // 'body'; line breaks stored as single CR
};

}  // namespace velmo
