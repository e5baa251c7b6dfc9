#pragma once

#include "data/drivers/java_data_source.h"
#include "data/query_generator.h"

namespace velmo {

class TJavaQuerySpecification;

// Runs a Java External action: BuildQuery evaluates the class or bean name, the host, the port and
// every argument once; Execute hands the call to a TJavaDataSource, whose values are the rows.
// While the administrator has switched javaSwitch or externalSwitch off, BuildQuery reports
// FeatureDisabled and Execute fails without a connection.
class TJavaQueryGenerator : public TQueryGenerator {
 public:
  TJavaQueryGenerator(TQueryContext* context, TJavaQuerySpecification* action,
                      TDataSource* dataSource);

  void BuildQuery() override;
  // DataSourceError without a built call or a Java data source.
  Status Execute() override;

 private:
  TJavaQuerySpecification* javaAction_;
  TJavaCall call_;
  bool built_ = false;
};

}  // namespace velmo
