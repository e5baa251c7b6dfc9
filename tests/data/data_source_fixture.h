#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/drivers/data_context.h"
#include "data/drivers/data_source.h"
#include "data/variables/array.h"
#include "data/variables/variable_heap_store.h"

namespace velmo::test {

// A request as the data sources see it: it records what they report and answers configuration
// values from a map.
class FakeRequest : public TDataContext {
 public:
  struct Reported {
    int32_t number;
    std::string message;
    std::string detail;
  };

  std::vector<Reported> errors;
  std::map<std::string, std::string> config;  // stripChars, decimalChar, DBdecimalChar, formats
  int yields = 0;
  int blockingCalls = 0;
  int waits = 0;
  int clears = 0;
  bool memoryLow = false;
  uint32_t dataSourceLife = 1;

  void ReportError(Status status, const CText& detail) override {
    TErrorRecord record;
    FillErrorRecord(status, record);
    if (!detail.IsEmpty()) record.SetDetail(detail.GetString());
    AddError(record);
  }
  void Yield(int32_t) override { ++yields; }
  bool HasFileProvider() override { return false; }
  bool ReadProvidedFile(const CText&, std::vector<uint8_t>&) override { return false; }
  TDataServer* GetServer() override { return &server_; }
  void AddError(const TErrorRecord& record) override {
    errors.push_back({record.number, record.message.GetString(), record.detail.GetString()});
  }
  void ClearErrors() override {
    ++clears;
    errors.clear();
  }
  void Wait(int32_t) override { ++waits; }
  void BeginBlockingCall() override { ++blockingCalls; }
  void EndBlockingCall() override {}
  // "<@VAR dsn>" stands for the value of config["dsn"]; nothing else is a tag here.
  void SubstituteMetaTags(CText& text, int32_t, bool, bool, int, bool) override {
    std::string s = text.GetString();
    const std::string tag = "<@VAR dsn>";
    if (size_t at = s.find(tag); at != std::string::npos) s.replace(at, tag.size(), config["dsn"]);
    text = s.c_str();
  }
  void GetDecimalChar(CText& out) override { out = config["decimalChar"].c_str(); }
  void GetDBDecimalChar(CText& out) override { out = config["DBdecimalChar"].c_str(); }
  void GetDateFormat(CText& out) override { out = config["dateFormat"].c_str(); }
  void GetTimeFormat(CText& out) override { out = config["timeFormat"].c_str(); }
  void GetTimestampFormat(CText& out) override { out = config["timestampFormat"].c_str(); }
  TQuerySpecification* GetCurrentAction() override { return nullptr; }
  int GetLogLevel() override { return 0; }
  void LogMessage(const CText&) override {}

  // What the actions' walk asks of a request; the data sources never call these.
  void SubstituteMetaTags(CText& text, bool) override { SubstituteMetaTags(text, -1, 0, 0, 1, 0); }
  TExpressionHost& GetExpressionHost() override { std::abort(); }
  void GetNumberCharacters(CText& decimal, CText& currency, CText& thousands) override {
    decimal = config["decimalChar"].c_str();
    currency = config["currencyChar"].c_str();
    thousands = config["thousandsChar"].c_str();
  }
  void GetVariableText(const CText& name, const CText& scope, CText& out) override {
    (void)server_.GetVariableText(name, scope, out);
  }
  void SetVariableText(const CText& name, const CText&, const CText& value) override {
    config[name.GetString()] = value.GetString();
  }

  bool HasError(int32_t number) const {
    for (const Reported& error : errors) {
      if (error.number == number) return true;
    }
    return false;
  }

 private:
  class Server : public TDataServer {
   public:
    explicit Server(FakeRequest& request) : request_(request) {}
    Status GetVariableText(const CText& name, const CText&, CText& out) override {
      out.Empty();
      auto found = request_.config.find(name.GetString());
      if (found == request_.config.end()) return Status::NotFound;
      out = found->second.c_str();
      return Status::Ok;
    }
    uint32_t GetDataSourceLife() override { return request_.dataSourceLife; }
    bool IsMemoryLow() override { return request_.memoryLow; }

   private:
    FakeRequest& request_;
  };
  Server server_{*this};
};

// An array variable of a store of its own, for a data source to fetch into.
class ResultVariable {
 public:
  ResultVariable() { Declare(); }

  // Points the data source at a new, empty result.
  void AttachTo(TDataSource& source) {
    Declare();
    source.SetResultVariable(Get());
  }
  Array* Get() { return handle_->AsArray(); }
  uint32_t Rows() { return Get()->GetRows(); }
  uint32_t Columns() { return Get()->GetColumns(); }
  std::string Cell(uint32_t row, uint32_t column) {
    const char* data = Get()->GetElementData(row, column);
    return data == nullptr ? std::string()
                           : std::string(data, Get()->GetElementLength(row, column));
  }
  // Row r, its cells joined by "|".
  std::string Row(uint32_t row) {
    std::string text;
    for (uint32_t c = 1; c <= Columns(); ++c) text += (c > 1 ? "|" : "") + Cell(row, c);
    return text;
  }

 private:
  void Declare() {
    handle_.reset();
    (void)store_.DeleteVariable("result", "test");
    (void)store_.DeclareArray(&handle_, "result", "test", 0, 0);
  }

  VariableHeapStore store_{-1};
  std::unique_ptr<Variable> handle_;
};

// Runs a statement on the source and fetches it into a result of its own: the rows from first on
// (0 is the row of names), cells joined by "|". The fetch is expected to answer fetched.
inline std::vector<std::string> FetchedRows(TDataSource& source, const std::string& statement,
                                            uint32_t first = 1, Status fetched = Status::Ok) {
  ResultVariable result;
  result.AttachTo(source);
  EXPECT_EQ(source.Execute(statement.c_str()), Status::Ok) << statement;
  EXPECT_EQ(source.FetchAllRows(), fetched) << statement;
  std::vector<std::string> rows;
  for (uint32_t r = first; r <= result.Rows(); ++r) rows.push_back(result.Row(r));
  source.SetResultVariable(nullptr);
  return rows;
}

// Every pending error of a data source, as "state: message".
inline std::vector<std::string> DrainErrors(TDataSource& source) {
  std::vector<std::string> errors;
  TErrorRecord record;
  while (source.GetNextError(record) == Status::Ok) {
    errors.push_back(std::string(record.detail.GetString()) + ": " + record.message.GetString());
    record = TErrorRecord();
  }
  return errors;
}

}  // namespace velmo::test
