#pragma once

// What the Search editor's list boxes, pages and window share.

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/actions/search_editor.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/row_object.h"

namespace velmo {

class CDSPref;

namespace search {

template <typename Row>
std::vector<Row*> RowsOf(const CObList& list) {
  std::vector<Row*> rows;
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    if (auto* row = dynamic_cast<Row*>(list.GetObjectAt(i))) rows.push_back(row);
  }
  return rows;
}

// The action's data source becomes the dropped one, but only a connected definition: a row
// dragged from another list carries a name alone.
void AdoptConnectedSource(CSearchActionWindow* window, const CDSPref* source);
bool ActionHasNoSource(CSearchActionWindow* window);

// The grids of the Search pages adopt a connected dropped data source like the list boxes.
template <typename Grid>
class SearchGrid : public Grid {
 public:
  SearchGrid(CSearchActionSheet* sheet, QWidget* parent) : Grid(parent), sheet_(sheet) {
    this->sheet = sheet;
  }
  void AdoptDroppedDataSource(const CDSPref* source, bool grid_was_empty) override {
    CSearchActionWindow* window = sheet_->Window();
    if (grid_was_empty || ActionHasNoSource(window)) AdoptConnectedSource(window, source);
  }

 private:
  CSearchActionSheet* sheet_;
};

}  // namespace search
}  // namespace velmo
