/*
 * Turns a Java action into a TJavaCall and passes it to the data source. BuildQuery has to come
 * first; it sets built_ only as its last step, so Execute refuses after a build that ended early.
 */
#include "data/drivers/java_query_generator.h"

#include "model/actions/external_actions.h"

namespace velmo {

TJavaQueryGenerator::TJavaQueryGenerator(TQueryContext* context, TJavaQuerySpecification* action,
                                         TDataSource* dataSource)
    : TQueryGenerator(context, action, dataSource), javaAction_(action) {}

void TJavaQueryGenerator::BuildQuery() {
  built_ = false;
  SetReady(false);
  // Emptied before the switches are checked, so a refused build cannot leave the call of an
  // earlier one behind.
  call_ = TJavaCall();
  TQueryContext* context = GetRequestContext();
  if (TDataServer* server = context != nullptr ? context->GetServer() : nullptr) {
    for (const char* name : {"javaSwitch", "externalSwitch"}) {
      CText value;
      (void)server->GetVariableText(name, "system", value);
      if (value.EqualsEx(CText("off"), true) || value.EqualsEx(CText("OFF"), true)) {
        context->ReportError(Status::FeatureDisabled, "Java action not available");
        return;
      }
    }
  }
  // Works on a copy, which leaves the action's own texts unevaluated for the next build. Without a
  // context the text is taken as it stands.
  auto evaluated = [context](const CText& text) {
    CText out = text;
    if (context != nullptr) context->SubstituteMetaTags(out, -1, false, false, 1, false);
    return out;
  };
  call_.className = evaluated(javaAction_->ClassName());
  call_.isBean = javaAction_->GetKind() == "bean"_cc;
  call_.host = evaluated(javaAction_->Host());
  call_.port = evaluated(javaAction_->Port());
  for (const CText& argument : javaAction_->Arguments()) {
    call_.arguments.push_back(evaluated(argument));
  }
  built_ = true;
  SetReady(true);
}

Status TJavaQueryGenerator::Execute() {
  // The cast gives null for a data source of another kind, which ends in the same failure as a
  // missing build.
  auto* source = dynamic_cast<TJavaDataSource*>(GetDataSource());
  if (!built_ || source == nullptr) return Status::DataSourceError;
  return source->Execute(call_);
}

}  // namespace velmo
