#include "data/query_generator.h"

#include "data/drivers/data_source.h"

namespace velmo {

Array* TQueryGenerator::FetchInto(Array* result) {
  if (dataSource_ == nullptr) return result;
  dataSource_->SetResultVariable(result);
  const Status status = dataSource_->FetchAllRows();
  Array* fetched = dataSource_->GetResultVariable();
  dataSource_->SetResultVariable(nullptr);
  // A fetch that ran out of memory has reported that already.
  if (status != Status::Ok && status != Status::NoMemory && context_ != nullptr) {
    context_->ReportError(Status::DataSourceError, "The result was cut short by a failed fetch.");
  }
  return fetched;
}

void TSQLQueryGenerator::BuildQuery() {
  sql_.Empty();
  if (TDataSource* source = GetDataSource(); source != nullptr) {
    // Values bound for a statement built before and never run would precede this one's.
    source->ClearParameters(Status::Ok);
    source->SetCountRequested(false);
  }
}

Status TSQLQueryGenerator::Execute() {
  if (TQueryContext* context = GetRequestContext(); context != nullptr) {
    context->SetLastStatement(sql_);
  }
  TDataSource* source = GetDataSource();
  if (source == nullptr) return Status::DataSourceError;
  return source->Execute(sql_);
}

}  // namespace velmo
