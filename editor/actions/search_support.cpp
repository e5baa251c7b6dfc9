/*
 * Lets a data source dropped on the Search editor become the source of its action, and tells
 * whether the action still lacks one. The drop goes from the definition to the specification and
 * from there to the window.
 */
#include "editor/actions/search_support.h"

#include "editor/common/column_rows.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/controls/drag_protocol.h"
#include "model/actions/search_specification.h"

namespace velmo::search {

void AdoptConnectedSource(CSearchActionWindow* window, const CDSPref* source) {
  // Rows of a list or grid bring the data source that their name stands for.
  source = DroppedDataSource(source);
  TSearchSpecification* spec = window != nullptr ? window->Spec() : nullptr;
  // Checked before the first write, so a refused drop changes nothing.
  if (spec == nullptr || source == nullptr || g_pApp == nullptr ||
      !g_pApp->IsDataSourceOpen(const_cast<CDSPref*>(source))) {
    return;
  }
  // The specification is filled first, so the window hears of the change when the new source is in
  // place.
  ApplyDSPrefToSpecification(*source, *spec);
  window->DataSourceChanged();
  window->SetDataSourceName(ToQString(source->GetName()));
}

// Without a window or an item the answer is false: there is no action that could lack a source.
bool ActionHasNoSource(CSearchActionWindow* window) {
  CActionItem* item = window != nullptr ? window->GetActionItem() : nullptr;
  return item != nullptr && item->IsDataSourceEmpty() != 0;
}

}  // namespace velmo::search
