#pragma once

#include <optional>
#include <vector>

#include "core/status.h"
#include "core/text.h"
#include "model/convert/converter.h"
#include "model/find/search_engine.h"

namespace velmo {

// One entry of the select list of the action whose texts are converted: an old @COL tag names its
// columns by number.
struct SelectColumn {
  CText column;
  CText table;
  CText alias;
};

// Rewrites texts from the meta-tag syntax of the previous major version into the current one:
// every old tag is converted through a fixed table, from the innermost out, and references to old
// query documents (".qry") become references to application files (".vaf"). What does not carry
// over is reported as a message.
class CV3TagsConverter : public CConverter {
 public:
  explicit CV3TagsConverter(MessageQueue* queue);

  // Converts text in place. It never fails.
  Status ConvertText(CText& text);

  // The select list against which old @COL tags are resolved, for the texts of an action that has
  // one; none for any other action.
  void SetColumnList(std::optional<std::vector<SelectColumn>> columns) {
    columns_ = std::move(columns);
  }

  // Converts one old tag into out and answers true, or answers false when the tag stays as it is.
  // It may change both arguments.
  bool ConvertTag(const CText& name, CText& first, CText& second, CText& out);

 private:
  // Converts every old tag of text, each tag once, the tags nested in a tag's arguments before it.
  void ConvertTags(CText& text);
  // The quoted column reference of an old column number; false when it does not resolve.
  bool ResolveColumnReference(const CText& number, CText& reference) const;

  std::optional<std::vector<SelectColumn>> columns_;
  CSearchEngine fileReferences_;
};

}  // namespace velmo
