#include "data/action_runtime.h"

#include <string_view>

#include "data/drivers/dal/dal_data_source.h"
#include "data/drivers/data_source.h"
#include "data/drivers/dll/dll_data_source.h"
#include "data/drivers/dll/dll_query_generator.h"
#include "data/drivers/email_data_source.h"
#include "data/drivers/email_query_generator.h"
#include "data/drivers/file_query_generator.h"
#include "data/drivers/java_data_source.h"
#include "data/drivers/java_query_generator.h"
#include "data/drivers/odbc_data_source.h"
#include "data/drivers/oracle/oci_data_source.h"
#include "data/drivers/script_query_generator.h"
#include "data/sql/change_generators.h"
#include "data/sql/select_generators.h"
#include "model/actions/change_actions.h"
#include "model/actions/custom_specification.h"
#include "model/actions/external_actions.h"
#include "model/actions/file_action.h"
#include "model/actions/mail_action.h"
#include "model/actions/script_action.h"
#include "model/actions/search_specification.h"
#include "model/actions/transaction_actions.h"

namespace velmo {
namespace {

constexpr FourCC kOdbc = "odbc"_cc;
constexpr FourCC kOracle = "oci "_cc;
constexpr FourCC kDal = "dal "_cc;
constexpr FourCC kMail = "mail"_cc;
constexpr FourCC kJava = "jvvt"_cc;
constexpr FourCC kFile = "flvt"_cc;

// Byte for byte and letter case counting; an empty text equals every other empty text, whatever
// its stored length.
bool SameBytes(const CText& a, const CText& b) {
  return std::string_view(a.GetString(), a.GetCharCount()) ==
         std::string_view(b.GetString(), b.GetCharCount());
}

void Substitute(TQueryContext& context, CText& text) {
  context.SubstituteMetaTags(text, -1, false, false, 1, false);
}

// Whether the administrator has switched off logins built from request data.
bool PassThroughOff(TQueryContext& context) {
  TDataServer* server = context.GetServer();
  if (server == nullptr) return false;
  CText value;
  (void)server->GetVariableText("passThroughSwitch", "system", value);
  return value.EqualsEx(CText("off"), true) || value.EqualsEx(CText("OFF"), true);
}

// The action's user and password with the request's meta tags substituted, and for a DAL host its
// DBMS and database logins; fromRequest tells whether substitution changed any of them, compared
// byte for byte.
struct Login {
  CText user;
  CText password;
  CText dbms;
  CText dbmsUser;
  CText dbmsPassword;
  CText databaseUser;
  CText databasePassword;
  bool fromRequest = false;
};

// Substitutes text, noting in changed whether that changed it.
void SubstituteNoting(TQueryContext& context, CText& text, bool& changed) {
  const CText stored = text;
  Substitute(context, text);
  if (!SameBytes(text, stored)) changed = true;
}

Login ReadLogin(const TSourceSpecification& action, TQueryContext& context) {
  Login login;
  action.GetUser(login.user);
  action.GetPassword(login.password);
  SubstituteNoting(context, login.user, login.fromRequest);
  SubstituteNoting(context, login.password, login.fromRequest);
  if (action.GetHostType(true) == kDal) {
    // The DAL credentials count too: any of them taken from the request is a pass-through login.
    action.GetDBMS(login.dbms);
    action.GetDBMSUser(login.dbmsUser);
    action.GetDBMSPassword(login.dbmsPassword);
    action.GetDatabaseUser(login.databaseUser);
    action.GetDatabasePassword(login.databasePassword);
    for (CText* credential :
         {&login.dbmsUser, &login.dbmsPassword, &login.databaseUser, &login.databasePassword}) {
      SubstituteNoting(context, *credential, login.fromRequest);
    }
  }
  return login;
}

// Whether a DAL host's DBMS and database logins are the action's, compared exactly.
bool SameDALLogins(TDataSource* source, const Login& login) {
  auto* dal = dynamic_cast<TDALDataSource*>(source);
  if (dal == nullptr) return false;
  CText brand, user, password, databaseUser, databasePassword;
  dal->GetDBMSLogin(brand, user, password);
  dal->GetDatabaseLogin(databaseUser, databasePassword);
  return SameBytes(brand, login.dbms) && SameBytes(user, login.dbmsUser) &&
         SameBytes(password, login.dbmsPassword) && SameBytes(databaseUser, login.databaseUser) &&
         SameBytes(databasePassword, login.databasePassword);
}

constexpr FourCC kDllAction = "adll"_cc;

// The DLL action's library path, its meta tags evaluated.
CText DllPath(TQuerySpecification& action, TQueryContext& context) {
  CText path;
  static_cast<TNTQuerySpecification&>(action).GetTarget(path);
  Substitute(context, path);
  return path;
}

std::unique_ptr<TDataSource> OpenDllSource(TQuerySpecification& action, TQueryContext* context) {
  if (context == nullptr) return nullptr;
  const CText path = DllPath(action, *context);
  auto source = std::make_unique<TNTDataSource>(context, path.GetString());
  if (uint32_t limit = 0; context->GetTimeoutLimit(limit) && limit > 0) {
    source->SetCallTimeLimit(limit);
  }
  return source;
}

bool DllSourceAccepts(TQuerySpecification& action, TDataSource* source, TQueryContext* context) {
  if (source == nullptr || context == nullptr || source->GetTypeCode() != "aevt"_cc) return false;
  auto* library = dynamic_cast<TNTDataSource*>(source);
  return library != nullptr && library->GetDllPath().EqualsEx(DllPath(action, *context), true);
}

TSourceSpecification* AsSource(TQuerySpecification& action) {
  return dynamic_cast<TSourceSpecification*>(&action);
}

std::unique_ptr<TDataSource> OpenSource(TSourceSpecification& action, TQueryContext* context) {
  if (context == nullptr) return nullptr;
  const Login login = ReadLogin(action, *context);
  if (login.fromRequest && PassThroughOff(*context)) {
    context->ReportError(Status::FeatureDisabled,
                         "Pass-Through data source security is not available");
    return nullptr;
  }
  CText host, database;
  action.GetHost(host);
  action.GetDatabase(database);
  const FourCC kind = action.GetHostType(true);
  std::unique_ptr<TDataSource> source;
  if (kind == kNoHostType) {
    context->ReportError(Status::NeedsDataSource, CText());
    return nullptr;
  }
  if (kind == kOdbc) {
    source = std::make_unique<TODBCDataSource>(context, host.GetString(), database.GetString());
  } else if (kind == kOracle) {
    auto oracle = std::make_unique<TOCIDataSource>(context, host.GetString(), database.GetString());
    if (!oracle->IsOCILibraryLoaded()) {
      context->ReportError(Status::ConnectFailed, oracle->GetLibraryLoadError().c_str());
      return nullptr;
    }
    source = std::move(oracle);
  } else if (kind == kDal) {
    // A library that cannot be loaded is reported as the data source is made.
    auto dal = std::make_unique<TDALDataSource>(context, host.GetString(), database.GetString());
    dal->SetDBMSLogin(login.dbms, login.dbmsUser, login.dbmsPassword);
    CText stored;
    action.GetDatabase(stored);
    dal->SetDatabaseLogin(login.databaseUser, login.databasePassword, stored);
    source = std::move(dal);
  } else {
    // No driver for this kind is built into this program.
    context->ReportError(Status::DataSourceNotFound, CText(kind.ToString().c_str()));
    return nullptr;
  }
  source->SetLogin(login.user, login.password);
  return source;
}

bool SourceAccepts(TSourceSpecification& action, TDataSource* source, TQueryContext* context) {
  if (source == nullptr || context == nullptr) return false;
  if (action.GetHostType(true) != source->GetTypeCode()) return false;
  if (source->GetTypeCode() == "FMPm"_cc) {
    CText theirs, ours;
    source->GetDatabaseName(theirs);
    action.GetDatabase(ours);
    if (!(theirs == ours)) return false;
  }
  CText name, user, password, host;
  source->GetDataSourceName(name);
  source->GetLogin(user, password);
  action.GetHost(host);
  const Login login = ReadLogin(action, *context);
  if (login.fromRequest && PassThroughOff(*context)) return false;
  if (!(name == host && SameBytes(user, login.user) && SameBytes(password, login.password))) {
    return false;
  }
  return source->GetTypeCode() != kDal || SameDALLogins(source, login);
}

}  // namespace

std::unique_ptr<TDataSource> OpenDataSource(TQuerySpecification& action, TQueryContext* context) {
  if (action.GetType() == kDllAction) return OpenDllSource(action, context);
  // Mail and Java actions make their own connection for each run.
  if (action.GetType() == kMail) return std::make_unique<TEmailDataSource>(context, "", "");
  if (action.GetType() == kJava) return std::make_unique<TJavaDataSource>(context, "", "");
  // The File action works on the server's file system, without a data source.
  if (action.GetType() == kFile) return nullptr;
  TSourceSpecification* source = AsSource(action);
  if (source == nullptr) return nullptr;
  std::unique_ptr<TDataSource> opened = OpenSource(*source, context);
  if (opened != nullptr && action.GetType() == "bgnt"_cc) {
    const auto& open = static_cast<const TTransOpenSpecification&>(action);
    (void)opened->BeginTransaction(open.GetRollbackOnError() != 0, open.GetIsolationLevel());
  }
  return opened;
}

bool AcceptsDataSource(TQuerySpecification& action, TDataSource* source, TQueryContext* context) {
  if (action.GetType() == kDllAction) return DllSourceAccepts(action, source, context);
  if (action.GetType() == kMail) return source != nullptr && source->GetTypeCode() == "EMAL"_cc;
  if (action.GetType() == kJava) return source != nullptr && source->GetTypeCode() == "java"_cc;
  if (action.GetType() == kFile) return source == nullptr;
  TSourceSpecification* spec = AsSource(action);
  if (spec == nullptr) return true;
  if (!SourceAccepts(*spec, source, context)) return false;
  if (action.GetType() == "bgnt"_cc) {
    if (!source->IsConnectionFree()) return false;
    const auto& open = static_cast<const TTransOpenSpecification&>(action);
    (void)source->BeginTransaction(open.GetRollbackOnError() != 0, open.GetIsolationLevel());
    source->ApplyTransactionMode();
  }
  return true;
}

void BindDataSource(TQuerySpecification& action, TDataSource* source, TQueryContext* context) {
  if (source == nullptr) return;
  source->SetInUse(true, context);
  TSourceSpecification* spec = AsSource(action);
  if (spec == nullptr) return;
  CText database;
  spec->GetDatabase(database);
  if (const Status status = source->UseDatabase(database);
      status != Status::Ok && context != nullptr) {
    context->ReportError(status, database);
  }
}

std::unique_ptr<TQueryGenerator> CreateGenerator(TQuerySpecification& action,
                                                 TQueryContext* context, TDataSource* source) {
  const FourCC type = action.GetType();
  if (type == kMail) {
    return std::make_unique<TEmailQueryGenerator>(
        context, &static_cast<TEmailSpecification&>(action), source);
  }
  if (type == kJava) {
    return std::make_unique<TJavaQueryGenerator>(
        context, &static_cast<TJavaQuerySpecification&>(action), source);
  }
  if (type == kFile) {
    return std::make_unique<TFileQueryGenerator>(
        context, &static_cast<TFileQuerySpecification&>(action), source);
  }
  if (type == "scrp"_cc) {
    return std::make_unique<TScriptQueryGenerator>(
        context, &static_cast<TScriptSpecification&>(action), source);
  }
  if (type == "srch"_cc) {
    auto& search = static_cast<TSearchSpecification&>(action);
    const FourCC kind = search.GetHostType(true);
    if (kind == kDal) return std::make_unique<TDALSelectGenerator>(context, &search, source);
    if (kind == kOracle) return std::make_unique<TOCISelectGenerator>(context, &search, source);
    if (kind == kOdbc) return std::make_unique<TODBCSelectGenerator>(context, &search, source);
    return std::make_unique<TSQLSelectGenerator>(context, &search, source);
  }
  if (type == "updt"_cc) {
    return std::make_unique<TSQLUpdateGenerator>(
        context, &static_cast<TInsertSpecification&>(action), source);
  }
  if (type == "insr"_cc) {
    return std::make_unique<TSQLInsertGenerator>(
        context, &static_cast<TInsertSpecification&>(action), source);
  }
  if (type == "dele"_cc) {
    return std::make_unique<TSQLDeleteGenerator>(
        context, &static_cast<TDeleteSpecification&>(action), source);
  }
  if (type == "cust"_cc) {
    return std::make_unique<TSQLCustomGenerator>(
        context, &static_cast<TCustomSpecification&>(action), source);
  }
  if (type == kDllAction) {
    return std::make_unique<TNTQueryGenerator>(
        context, &static_cast<TNTQuerySpecification&>(action), source);
  }
  if (type == "bgnt"_cc)
    return std::make_unique<TSQLTransactionGenerator>(context, &action, source);
  if (type == "endt"_cc) {
    auto generator = std::make_unique<TSQLTransactionGenerator>(
        context, &action, context != nullptr ? context->GetTransactionDataSource() : nullptr);
    generator->SetCommit(static_cast<const TTransCloseSpecification&>(action).IsCommit());
    return generator;
  }
  return nullptr;
}

}  // namespace velmo
