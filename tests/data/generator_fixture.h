#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/encodings.h"
#include "data/drivers/data_source.h"
#include "data/query_context.h"
#include "data/variables/array.h"
#include "data/variables/variable_heap_store.h"
#include "model/actions/search_records.h"

namespace velmo::test {

// A request as the generators see it. "<@ARG name>" (and POSTARG, SEARCHARG) gives args[name],
// "<@VAR name>" vars[name]; a "<@VAR name>" of an array gives its reference "<@__REF name=name>"
// when arrays are not substituted as text, else its cells joined by ",".
class FakeQueryRequest : public TQueryContext {
 public:
  std::map<std::string, std::string> args;
  std::map<std::string, std::string> vars;
  std::map<std::string, std::string> config;  // configuration variables and formats
  std::vector<int32_t> errors;
  std::vector<std::string> log;
  std::string startRow;
  std::string lastStatement;
  bool inTransaction = true;
  TDataSource* transactionSource = nullptr;
  int logLevel = 0;
  // What the request was asked to set, by "scope:name": scalars, and arrays row by row.
  std::map<std::string, std::string> assigned;
  std::map<std::string, std::vector<std::vector<std::string>>> assignedArrays;
  // The scripts run, with their scope and block flag; each becomes "result of " and its text.
  struct ScriptRun {
    std::string script;
    std::string scope;
    bool block;
  };
  std::vector<ScriptRun> scripts;

  void DeclareArray(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
    std::unique_ptr<Variable> handle;
    (void)store_.DeclareArray(&handle, name.c_str(), "local", static_cast<uint32_t>(rows.size()),
                              rows.empty() ? 0 : static_cast<uint32_t>(rows[0].size()));
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size(); ++c) {
        (void)store_.SetElement(handle.get(), static_cast<uint32_t>(r + 1),
                                static_cast<uint32_t>(c + 1), rows[r][c].data(),
                                static_cast<int32_t>(rows[r][c].size()));
      }
    }
    arrays_[name] = rows;
  }

  void ReportError(Status status, const CText&) override { errors.push_back(ErrorNumber(status)); }
  void Yield(int32_t) override {}
  bool HasFileProvider() override { return false; }
  bool ReadProvidedFile(const CText&, std::vector<uint8_t>&) override { return false; }
  void SubstituteMetaTags(CText& text, bool arraysAsText) override {
    SubstituteMetaTags(text, -1, false, false, arraysAsText ? 1 : 0, false);
  }
  TExpressionHost& GetExpressionHost() override { std::abort(); }
  void GetNumberCharacters(CText& decimal, CText& currency, CText& thousands) override {
    decimal = ".";
    currency = "$";
    thousands = ",";
  }
  void GetVariableText(const CText& name, const CText&, CText& out) override {
    (void)server_.GetVariableText(name, CText(), out);
  }
  void SetVariableText(const CText& name, const CText& scope, const CText& value) override {
    assigned[std::string(scope.GetString()) + ":" + name.GetString()] =
        std::string(value.GetString(), value.GetCharCount());
  }
  Status SetArrayVariable(const CText& name, const CText& scope, const Array& value) override {
    auto& rows = assignedArrays[std::string(scope.GetString()) + ":" + name.GetString()];
    rows.assign(value.GetRows(), std::vector<std::string>(value.GetColumns()));
    for (uint32_t r = 1; r <= value.GetRows(); ++r) {
      for (uint32_t c = 1; c <= value.GetColumns(); ++c) {
        const char* data = value.GetElementData(r, c);
        if (data != nullptr) rows[r - 1][c - 1].assign(data, value.GetElementLength(r, c));
      }
    }
    return Status::Ok;
  }
  int GetLogLevel() override { return logLevel; }
  void LogMessage(const CText& line) override { log.push_back(line.GetString()); }

  TDataServer* GetServer() override { return &server_; }
  void AddError(const TErrorRecord& record) override { errors.push_back(record.number); }
  void ClearErrors() override { errors.clear(); }
  void Wait(int32_t) override {}
  void BeginBlockingCall() override {}
  void EndBlockingCall() override {}
  void SubstituteMetaTags(CText& text, int32_t, bool, bool, int arrayAsText,
                          bool sqlEncode) override {
    std::string s = text.GetString();
    std::string out;
    for (size_t at = 0; at < s.size();) {
      const size_t open = s.find("<@", at);
      const size_t close = open == std::string::npos ? open : s.find('>', open);
      if (close == std::string::npos) {
        out += s.substr(at);
        break;
      }
      out += s.substr(at, open - at);
      const std::string tag = s.substr(open + 2, close - open - 2);
      const size_t blank = tag.find(' ');
      const std::string name = tag.substr(0, blank);
      const std::string argument = blank == std::string::npos ? "" : tag.substr(blank + 1);
      std::string value;
      if (name == "ARG" || name == "POSTARG" || name == "SEARCHARG") {
        value = args[argument];
      } else if (name == "VAR" && arrays_.count(argument) != 0) {
        if (arrayAsText == 0) {
          value = "<@__REF name=" + argument + ">";
        } else {
          for (const auto& row : arrays_[argument]) {
            for (const std::string& cell : row) value += (value.empty() ? "" : ",") + cell;
          }
        }
      } else if (name == "VAR") {
        value = vars[argument];
      } else {
        value = "<@" + tag + ">";
      }
      out += sqlEncode ? encoding::DoubleSingleQuotes(value) : value;
      at = close + 1;
    }
    text = out.c_str();
  }
  void GetDecimalChar(CText& out) override { out = "."; }
  void GetDBDecimalChar(CText& out) override { out = config["DBdecimalChar"].c_str(); }
  void GetDateFormat(CText& out) override { out = config["dateFormat"].c_str(); }
  void GetTimeFormat(CText& out) override { out = config["timeFormat"].c_str(); }
  void GetTimestampFormat(CText& out) override { out = config["timestampFormat"].c_str(); }
  TQuerySpecification* GetCurrentAction() override { return nullptr; }

  std::unique_ptr<Variable> ResolveVariableReference(const CText& reference) override {
    const std::string s = reference.GetString();
    const size_t at = s.find("name=");
    if (s.rfind("<@__REF", 0) != 0 || at == std::string::npos) return nullptr;
    const std::string name = s.substr(at + 5, s.find('>', at) - at - 5);
    std::unique_ptr<Variable> out;
    if (!store_.FindSubscripted(name.c_str(), "local", &out)) return nullptr;
    return out;
  }
  void SetStartRow(const CText& start) override {
    startRow = start.IsEmpty() ? "1" : start.GetString();
  }
  void SetLastStatement(const CText& sql) override { lastStatement = sql.GetString(); }
  void SetInTransaction(bool open) override {
    inTransaction = open;
    if (!open) transactionSource = nullptr;
  }
  TDataSource* GetTransactionDataSource() override { return transactionSource; }
  void RunScript(CText& script, const CText& scope, bool block) override {
    scripts.push_back({script.GetString(), scope.GetString(), block});
    script = ("result of " + std::string(script.GetString())).c_str();
  }

 private:
  class Server : public TDataServer {
   public:
    explicit Server(FakeQueryRequest& request) : request_(request) {}
    Status GetVariableText(const CText& name, const CText&, CText& out) override {
      out.Empty();
      auto found = request_.config.find(name.GetString());
      if (found == request_.config.end()) return Status::NotFound;
      out = found->second.c_str();
      return Status::Ok;
    }
    uint32_t GetDataSourceLife() override { return 0; }
    bool IsMemoryLow() override { return false; }

   private:
    FakeQueryRequest& request_;
  };

  Server server_{*this};

  VariableHeapStore store_{-1};
  std::map<std::string, std::vector<std::vector<std::string>>> arrays_;
};

// A data source that records what it is asked to run and answers as an ODBC data source of the
// given DBMS would: "?" for bound values, ODBC escapes for dates, NULL. An empty DBMS name is one
// not known yet.
class FakeSource : public TDataSource {
 public:
  explicit FakeSource(const char* dbms = "", TDataContext* context = nullptr)
      : TDataSource(context, "fake", ""), dbms_(dbms) {}

  std::vector<std::string> executed;
  std::vector<std::string> counted;
  int commits = 0;
  std::string startRow, maxRows;

  std::vector<std::string> Parameters() const {
    std::vector<std::string> values;
    for (const CText& value : parameterValues_) values.emplace_back(value.GetString());
    return values;
  }

  Status ExecuteStatement(const CText& sql) override {
    executed.emplace_back(sql.GetString());
    return Status::Ok;
  }
  Status ExecuteCountStatement(const CText& sql) override {
    counted.emplace_back(sql.GetString());
    return Status::Ok;
  }
  Status CommitWork() override {
    ++commits;
    return Status::Ok;
  }
  void ClearParameters(Status) override {}
  bool IsDorvikSQL() override { return DbmsNameStarts(dbms_, "Dorvik SQL"); }
  bool IsAccess() override { return DbmsNameStarts(dbms_, "ACCESS"); }
  bool IsMicrosoftSQLServer() override { return DbmsNameStarts(dbms_, "Microsoft SQL Server"); }
  bool IsSQLServer() override { return DbmsNameStarts(dbms_, "SQL Server"); }
  bool IsOracle() override { return DbmsNameStarts(dbms_, "Oracle"); }
  bool IsDBMSKnown() override { return !dbms_.IsEmpty(); }
  bool BeginTransaction(bool rollbackOnError, int32_t level) override {
    return Transaction().Begin(rollbackOnError, level);
  }
  void SetRowLimits(const CText& start, const CText& max) override {
    startRow = start.GetString();
    maxRows = max.GetString();
  }
  void AppendNullLiteral(CText& sql) override { sql.AppendString("NULL"); }
  bool BindParameter(CText& value, FourCC type) override {
    if (!g_bindParameters || value.IsEmpty()) return false;
    parameterTypes_.push_back(type);
    parameterValues_.push_back(value);
    value = "?";
    return true;
  }
  void FormatDateLiteral(CText& value, const CText& format) override {
    if (!format.IsEmpty()) value = ("{ d '" + std::string(value.GetString()) + "' }").c_str();
  }
  void ApplyDecimalChar(CText& value, const CText& decimal) override {
    if (!decimal.IsEmpty()) value.ReplaceAll(".", decimal, true);
  }
  FourCC GetTypeCode() override { return "odbc"_cc; }

 private:
  CText dbms_;
};

inline TCriteriaRecord Criterion(const char* column, const char* op, const char* value,
                                 const char* quote = "true", const char* conjunction = "and",
                                 const char* includeEmpty = "false", const char* table = "") {
  TCriteriaRecord record;
  record.column = column;
  record.op = op;
  record.value = value;
  record.quote = quote;
  record.conjunction = conjunction;
  record.includeEmpty = includeEmpty;
  record.nullFlag = "false";
  record.table = table;
  return record;
}

inline TColumnInfoRecord ColumnInfo(const char* table, const char* column, FourCC type) {
  TColumnInfoRecord record;
  record.table = table;
  record.column = column;
  record.dataType = type;
  return record;
}

}  // namespace velmo::test
