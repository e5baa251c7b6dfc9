#pragma once

#include <string>

#include "editor/common/row_object.h"
#include "model/actions/assign_action.h"

namespace velmo {

// One row of the Assign editor: a variable's scope, name and value, and for a cookie its expiry
// (minutes as a decimal text, empty until the browser quits), path, domain and secure flag. Texts
// are bytes; the value shows CR LF line ends.
class CAssignItem : public CObject {
 public:
  std::string name;
  std::string value;
  std::string scope = "default";
  std::string expires;
  std::string path = "/";
  std::string domain;
  bool secure = false;
};

// Fills rows (CAssignItem) from the action's items, in order.
void LoadAssignItems(const TAssignSpecification& spec, CObList& rows);

// The records the rows stand for, in order: rows without a name are left out, line ends become a
// single CR.
TAssignItemArray MakeAssignRecords(const CObList& rows);

// Stores the rows as the action's items and rebuilds its results HTML from them.
void StoreAssignItems(const CObList& rows, TAssignSpecification& spec);

// The parts of a dropped assignment text: NAME, VALUE and SCOPE keywords (upper case, capitalised
// or lower case) each followed by one separator and a value, quoted or up to a blank. False
// without a NAME keyword.
bool ParseAssignText(const std::string& text, std::string& name, std::string& value,
                     std::string& scope);
bool ParseAssignValue(const std::string& text, std::string& out);

// Cookie lifetimes. Units: 0 minutes, 1 hours, 2 days, 3 years.
enum ExpiryUnit : int { kMinutes = 0, kHours = 1, kDays = 2, kYears = 3 };
struct Expiry {
  std::string number;
  int unit = kMinutes;
};
// The largest unit that divides the minutes; 0 gives 0 years; a text that is no number stays.
Expiry SplitExpiryMinutes(const std::string& minutes);
// The number (read as atol does) in minutes, capped: 166440 hours, 6935 days and 19 years at
// most, 9986400 minutes otherwise.
std::string ApplyExpiry(const std::string& number, int unit);

}  // namespace velmo
