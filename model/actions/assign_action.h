#pragma once

#include <vector>

#include "model/query_specification.h"
#include "model/record_layout.h"

namespace velmo {

// One variable that an Assign action sets.
struct TAssignItem {
  FixedText<256> name;
  CText value;             // may hold meta tags; line breaks stored as single CR
  FixedText<128> scope;    // as the editor shows it: "Default", "Cookie" or a store's scope name
  FixedText<128> expires;  // "Cookie": the lifetime in minutes as decimal text; empty for none
  FixedText<256> path;     // "Cookie"
  FixedText<256> domain;   // "Cookie"; empty for none
  int32_t secure = 0;      // "Cookie": 1 when the cookie needs a secure connection
};
using TAssignItemArray = std::vector<TAssignItem>;

// The results HTML that runs an Assign action's items: one <@ASSIGN> tag for each item with a
// name, in order.
void BuildAssignTags(const TAssignItemArray& items, CText& out);

// Sets request variables. What runs is the results HTML, one <@ASSIGN> tag per item, which is
// rebuilt from the items whenever one of them changes through a text field; the items are the
// editor's model of the action. They are not the result assignments of every action.
class TAssignSpecification : public TQuerySpecification {
 public:
  TAssignSpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }
  void Describe(CText& label, CText& detail) const override;

  // The action's own items, which the editor empties and refills; it then stores the results
  // HTML with RebuildResultsHTML.
  TAssignItemArray* GetAssignItems() { return &items_; }
  const TAssignItemArray& AssignItems() const { return items_; }
  void RebuildResultsHTML();

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  static Status ReadItems(TQuerySpecification& action, TDiskFile& file,
                          const TQuerySection& section);
  static Status WriteItems(const TQuerySpecification& action, TDiskFile& file, FourCC tag,
                           int32_t offset, int32_t& size);

  TAssignItemArray items_;  // 'agit'
};

}  // namespace velmo
