#pragma once

#include "core/text.h"
#include "data/query_generator.h"

namespace velmo {

class TScriptSpecification;

// Runs a Script action, without a data source. BuildQuery substitutes the meta tags of the script
// (arrays as text); Execute runs it through the request, in the action's scope, unless the
// administrator has switched scripts off (javaScriptSwitch of the "system" scope exactly "off" or
// "OFF") or the action's language is not JavaScript, both FeatureDisabled; FetchInto makes the
// script's result the single value of the result array.
class TScriptQueryGenerator : public TQueryGenerator {
 public:
  TScriptQueryGenerator(TQueryContext* context, TScriptSpecification* action,
                        TDataSource* dataSource);

  void BuildQuery() override;
  Status Execute() override;
  // The script as substituted, or its result once it has run.
  void Describe(CText& out) override { out = text_; }
  // One row of one column: the result, or no value when it is empty. A result that the store
  // refuses reports SubscriptOutOfRange and answers null.
  Array* FetchInto(Array* result) override;

 private:
  TScriptSpecification* scriptAction_;
  CText text_;
};

}  // namespace velmo
