#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/object_array.h"
#include "editor/common/row_object.h"

namespace velmo {

class CDSPref;
class CRegistry;

// What a registry operation reports, as the callers have always read it.
enum class RegStatus : int32_t {
  kOk = 0,
  kNotFound = 2,       // no such value or key
  kWriteFault = 29,    // the store could not be written
  kInvalidName = 123,  // an empty name; the store was not touched
};

// One data source as a type manager lists it: its name and a description (the ODBC driver's, or
// empty for the registry's definitions).
class CDSBasicInfo : public CObject {
 public:
  CDSBasicInfo() = default;
  CDSBasicInfo(std::string name, std::string description)
      : name_(std::move(name)), description_(std::move(description)) {}

  const std::string& GetName() const { return name_; }
  const std::string& GetDescription() const { return description_; }

 private:
  std::string name_;
  std::string description_;
};

using CDSBasicInfoArray = CObjectArray<CDSBasicInfo>;

// The stored definitions of one data-source type, under
// "SOFTWARE\Nordwick\Velmo3\3.0\Editor\DataSources\<type>" of the user's store: the key
// "Data Sources" lists the names (one empty string value each), and one key per definition holds
// its values (HostType, HostName, UID, PWD ...; passwords enciphered, an empty one stored empty).
//
// A definition's key is named by its name with '%', '\' and '/' written as %25, %5C and %2F, and
// the name "Data Sources" (in any case) with its first letter written so, so that no name reaches
// another key. Values have no length limit.
class TDSrcRegistry {
 public:
  // typeName is "ODBC", "Oracle" or "DAL"; the store is the user's unless another is given.
  explicit TDSrcRegistry(std::string typeName, CRegistry* store = nullptr);

  // Fills the definition from the stored values. Texts that are missing become empty, except the
  // host and the database, which keep the definition's; the type code and the host are taken only
  // when HostType is stored, each flag only when its value is. kOk when a stored definition exists
  // (its DEPLOYMENT value is there), kNotFound otherwise.
  RegStatus Read(std::string_view name, CDSPref* out) const;
  // Lists the name, then writes every value; the first failure is answered and the values written
  // before it stay.
  RegStatus Write(std::string_view name, const CDSPref& definition) const;
  // Puts the name into the list with the value as its description.
  RegStatus Register(std::string_view name, std::string_view value) const;
  // Removes the definition's key and its name from the list; the status of removing the name.
  RegStatus Delete(std::string_view name) const;
  // Appends one entry for each listed name, in the order of the store.
  void List(CDSBasicInfoArray& out) const;

  // The key name that a definition's name is stored under.
  static std::string KeyName(std::string_view name);

 private:
  std::string TypeKey() const;
  std::string ListKey() const;
  std::string DefinitionKey(std::string_view name) const;
  CRegistry& Store() const;

  std::string typeName_;
  CRegistry* store_;
};

}  // namespace velmo
