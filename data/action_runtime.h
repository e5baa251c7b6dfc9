#pragma once

#include <memory>

#include "data/query_context.h"
#include "data/query_generator.h"

namespace velmo {

class TDataSource;
class TQuerySpecification;

// Running an action: the data source it needs, whether one already open will do, and the
// generator that runs it. Each operation is chosen by the action's type, as the request engine and
// the editor call them:
//   source = AcceptsDataSource(action, open, ctx) ? open : OpenDataSource(action, ctx);
//   BindDataSource(action, source, ctx);
//   generator = CreateGenerator(action, ctx, source);  then BuildQuery, Execute, FetchInto.
// Actions that need no data source answer null and accept any; flow-control actions have no
// generator.

// A new data source for the action, not yet connected, with the login that the request gives the
// action's user and password (and, for a DAL host, its DBMS and database logins); null without a
// request. An Oracle data source whose client library cannot be loaded reports ConnectFailed with
// the loader's reason. A login built from request data while the
// administrator has switched pass-through off reports FeatureDisabled; an action without a data
// source reports NeedsDataSource; a kind of data source that this program cannot make reports
// DataSourceNotFound. A Begin Transaction begins its transaction on the new data source.
std::unique_ptr<TDataSource> OpenDataSource(TQuerySpecification& action, TQueryContext* context);

// Whether the open data source can serve the action: the same kind, name and login (user and
// password compared exactly, and a DAL host's DBMS and database logins too). A Begin Transaction
// accepts only a connection that no other data source uses, and begins its transaction on it.
bool AcceptsDataSource(TQuerySpecification& action, TDataSource* source, TQueryContext* context);

// Attaches the data source to the request and makes it use the action's database; a failure to do
// so is reported and the run goes on.
void BindDataSource(TQuerySpecification& action, TDataSource* source, TQueryContext* context);

// The generator of the action for the data source; null for actions without one. The SELECT
// generator follows the action's host type; End Transaction runs on the request's transaction data
// source, whatever source is given.
std::unique_ptr<TQueryGenerator> CreateGenerator(TQuerySpecification& action,
                                                 TQueryContext* context, TDataSource* source);

}  // namespace velmo
