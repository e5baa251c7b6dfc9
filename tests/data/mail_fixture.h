#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/data/data_source_fixture.h"
#include "tests/data/generator_fixture.h"

namespace velmo::test {

// A request that also keeps what each error said: "number detail" for numbers reported with a
// detail, "number message|detail" for records that drivers add.
class RecordingRequest : public FakeQueryRequest {
 public:
  std::vector<std::string> reported;

  void ReportError(Status status, const CText& detail) override {
    FakeQueryRequest::ReportError(status, detail);
    reported.push_back(std::to_string(ErrorNumber(status)) + " " + detail.GetString());
  }
  void AddError(const TErrorRecord& record) override {
    FakeQueryRequest::AddError(record);
    reported.push_back(std::to_string(record.number) + " " + record.message.GetString() + "|" +
                       record.detail.GetString());
  }
};

}  // namespace velmo::test
