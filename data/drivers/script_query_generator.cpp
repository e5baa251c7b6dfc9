#include "data/drivers/script_query_generator.h"

#include "core/mutex.h"
#include "data/variables/array.h"
#include "data/variables/variable_store.h"
#include "model/actions/script_action.h"

namespace velmo {

TScriptQueryGenerator::TScriptQueryGenerator(TQueryContext* context, TScriptSpecification* action,
                                             TDataSource* dataSource)
    : TQueryGenerator(context, action, dataSource), scriptAction_(action) {}

void TScriptQueryGenerator::BuildQuery() {
  text_.Empty();
  if (scriptAction_ == nullptr) return;
  scriptAction_->GetScript(text_);
  if (TQueryContext* context = GetRequestContext(); context != nullptr) {
    context->SubstituteMetaTags(text_, -1, false, false, 1, false);
  }
}

Status TScriptQueryGenerator::Execute() {
  if (scriptAction_ == nullptr) return Status::Ok;
  TQueryContext* context = GetRequestContext();
  CText scriptSwitch;
  if (context != nullptr && context->GetServer() != nullptr) {
    (void)context->GetServer()->GetVariableText("javaScriptSwitch", "system", scriptSwitch);
  }
  if (scriptAction_->GetLanguage() != "jscr"_cc) return Status::FeatureDisabled;
  if (scriptSwitch.EqualsEx(CText("OFF"), true) || scriptSwitch.EqualsEx(CText("off"), true)) {
    return Status::FeatureDisabled;
  }
  if (!text_.IsEmpty() && context != nullptr) {
    CText scope;
    scriptAction_->GetScope(scope);
    context->RunScript(text_, scope, scriptAction_->GetBlock());
  }
  return Status::Ok;
}

Array* TScriptQueryGenerator::FetchInto(Array* result) {
  if (result == nullptr || result->GetStore() == nullptr) return result;
  VariableStore& store = *result->GetStore();
  {
    TWin32MutexLock lock(&store.GetMutex());
    (void)store.AddColumn(result);
  }
  {
    TWin32MutexLock lock(&store.GetMutex());
    (void)store.AddRow(result);
  }
  if (text_.IsEmpty()) return result;
  StoreResult stored;
  {
    TWin32MutexLock lock(&store.GetMutex());
    stored = store.SetElement(result, 1, 1, text_.GetString(),
                              static_cast<int32_t>(text_.GetCharCount()));
  }
  if (stored == StoreResult::OutsideArray) {
    if (TQueryContext* context = GetRequestContext(); context != nullptr) {
      context->ReportError(Status::SubscriptOutOfRange, "row = 1 col = 1");
    }
    return nullptr;
  }
  return result;
}

}  // namespace velmo
