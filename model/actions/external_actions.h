#pragma once

#include <vector>

#include "model/query_specification.h"

namespace velmo {

struct CExternalParameter {
  CText name;
  CText value;
};
using CExternalParameterArray = std::vector<CExternalParameter>;

// The common base of the External actions: a target (an Apple event's application, a DLL's path
// or a command line, which may hold meta tags), an Apple event's class and code, the platform
// that says which kind of call it is, and name/value parameters. It is stored three times, once
// in each parameter-list layout; a reader takes the first it finds.
class TExternalQuerySpecification : public TQuerySpecification {
 public:
  TExternalQuerySpecification() : TExternalQuerySpecification("aevt"_cc) {}

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }
  void Describe(CText& label, CText& detail) const override;

  // The four characters of each code in text order.
  FourCC GetEventClass() const { return eventClass_; }
  void SetEventClass(FourCC code) { eventClass_ = code; }
  FourCC GetEventCode() const { return eventCode_; }
  void SetEventCode(FourCC code) { eventCode_ = code; }
  void GetTarget(CText& out) const { out = target_; }
  void SetTarget(const CText& target) { target_ = target; }
  // 'exev' a DLL, 'aevt' an Apple event, 'aevx' a command line.
  FourCC GetPlatform() const { return platform_; }
  void SetPlatform(FourCC platform) { platform_ = platform; }
  void GetParameters(CExternalParameterArray& out) const { out = parameters_; }
  void SetParameters(const CExternalParameterArray& parameters) { parameters_ = parameters; }

 protected:
  explicit TExternalQuerySpecification(FourCC type);
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  static Status ReadParameterList(TQuerySpecification& action, TDiskFile& file,
                                  const TQuerySection& section);
  static Status WriteParameterList(const TQuerySpecification& action, TDiskFile& file, FourCC tag,
                                   int32_t offset, int32_t& size);

  FourCC eventClass_{"????"_cc};
  FourCC eventCode_{"????"_cc};
  CText target_;                // stored cut to 63 characters
  FourCC platform_{"mac "_cc};  // 'plat'
  CExternalParameterArray parameters_;
};

// The External action of an Apple event or a command line; running it does nothing but its HTML.
class TUnixQuerySpecification : public TExternalQuerySpecification {
 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }
};

// The External action that calls a DLL; the data layer runs it from its parameters.
class TNTQuerySpecification : public TExternalQuerySpecification {
 public:
  TNTQuerySpecification() : TExternalQuerySpecification("adll"_cc) {}
  void Describe(CText& label, CText& detail) const override;

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }
};

// Calls a class or a bean on a Java application server.
class TJavaQuerySpecification : public TQuerySpecification {
 public:
  TJavaQuerySpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }
  void Describe(CText& label, CText& detail) const override;

  // The class or bean; may hold meta tags.
  const CText& ClassName() const { return className_; }
  void SetClassName(const CText& name) { className_ = name; }
  // 'bean' or 'jcls'; any value but 'bean' runs as a class.
  FourCC GetKind() const { return kind_; }
  void SetKind(FourCC kind) { kind_ = kind; }
  const CText& Host() const { return host_; }
  void SetHost(const CText& host) { host_ = host; }
  const CText& Port() const { return port_; }
  void SetPort(const CText& port) { port_ = port; }
  const std::vector<CText>& Arguments() const { return arguments_; }
  void SetArguments(const std::vector<CText>& arguments) { arguments_ = arguments; }

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  CText className_;               // 'name'
  FourCC kind_{"jcls"_cc};        // 'type'
  CText host_;                    // 'host'
  CText port_;                    // 'port'
  std::vector<CText> arguments_;  // 'argu'
};

}  // namespace velmo
