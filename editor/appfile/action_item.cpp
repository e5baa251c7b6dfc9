/*
 * Implements one action of the tree and the lists that carry actions through copy and drag. An
 * item owns its specification and containers, while the editor and HTML windows are only pointers
 * that it tells to commit, refresh, retitle or close. Its data source lives in the specification:
 * the methods build a CDSPref from it to look at the source and write one back to change it. Clone
 * gives a copy without document or windows, and CActionDragList keeps such copies until a drop or
 * paste takes them.
 */
#include "editor/appfile/action_item.h"

#include <algorithm>

#include "editor/appfile/pages/action_pages.h"
#include "editor/common/catalog.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "model/actions/builder_groups.h"
#include "model/actions/search_specification.h"
#include "model/actions/source_specification.h"
#include "model/query_specification.h"

namespace velmo {

// Ignores the case of the letters A to Z only: "Q", 81, becomes 113, "q". Other bytes must be
// equal, and names of different length never match.
bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

CActionItem::CActionItem(int kind, std::string name) : kind_(kind), name_(std::move(name)) {}

// Windows are closed by their owners before an item goes; the item owns only its model objects.
CActionItem::~CActionItem() = default;

void CActionItem::SetName(const std::string& name) {
  // Kept before the name is overwritten; it holds one step back, not a history.
  previous_name_ = name_;
  name_ = name;
  if (spec_ != nullptr) spec_->SetName(CText(name_.c_str()));
  // Comes last, so the windows build their titles from the new name.
  RetitleWindows();
}

// Empty for a kind that the catalog does not know.
std::string CActionItem::KindName() const {
  const ActionKindInfo* info = FindActionKind(kind_);
  return info != nullptr ? info->name : std::string();
}

// Takes ownership and frees the specification held before. Null is allowed and leaves the flags as
// they are.
void CActionItem::SetSpecification(std::unique_ptr<TQuerySpecification> spec) {
  spec_ = std::move(spec);
  UpdateFlags();
}

TQuerySpecification* CActionItem::Container(size_t index) const {
  return index < containers_.size() ? containers_[index].get() : nullptr;
}

void CActionItem::AddContainer(std::unique_ptr<TQuerySpecification> container) {
  // Null is never stored, so SetDocument and Clone can use each container without a test.
  if (container != nullptr) containers_.push_back(std::move(container));
}

void CActionItem::RemoveLastContainer() {
  if (!containers_.empty()) containers_.pop_back();
}

// The specification and its containers get the same document; null detaches them, as Clone does
// with its copies.
void CActionItem::SetDocument(TQueryDocument* document) {
  if (spec_ != nullptr) spec_->SetDocument(document);
  for (auto& container : containers_) container->SetDocument(document);
}

void CActionItem::UpdateFlags() {
  if (spec_ == nullptr) return;
  CText html;
  spec_->GetResultsHTML(html);
  // An assignment's results text does not count as results HTML, so that kind never gets this flag
  // here.
  if (!html.IsEmpty() && kind_ != kActionAssign) flags_ |= kFlagResultsHtml;
  spec_->GetNoResultsHTML(html);
  if (!html.IsEmpty()) flags_ |= kFlagNoResultsHtml;
  spec_->GetErrorHTML(html);
  if (!html.IsEmpty()) flags_ |= kFlagErrorHtml;
  if (spec_->GetPush()) flags_ |= kFlagPush;
  // The type code is tested first, as the static_cast below relies on it.
  if (spec_->GetType() == "srch"_cc &&
      !static_cast<const TSearchSpecification*>(spec_.get())->GetJoinArray()->empty()) {
    flags_ |= kFlagJoins;
  }
  // A Search Builder's joins show as a Search's do.
  if (spec_->GetType() == "sgrp"_cc) {
    CJoinInfoArray joins;
    static_cast<const TSearchGroupSpecification*>(spec_.get())->GetJoins(joins);
    if (!joins.empty()) flags_ |= kFlagJoins;
  }
}

// An empty code means that the action uses no data source or that its specification cannot hold
// one.
FourCC CActionItem::HostType() const {
  if (!UsesDataSource()) return FourCC();
  auto* source = dynamic_cast<const TSourceSpecification*>(spec_.get());
  return source != nullptr ? source->GetHostType(false) : FourCC();
}

std::string CActionItem::DataSourceName() const {
  if (!UsesDataSource() || spec_ == nullptr) return {};
  auto* source = dynamic_cast<const TSourceSpecification*>(spec_.get());
  // The default source has no name to show, so it gives an empty string like an action without a
  // source.
  if (source == nullptr || source->GetHostType(false) == "dflt"_cc) return {};
  CText name;
  source->GetDataSourceName(name);
  return name.GetString();
}

std::string CActionItem::Comment() const {
  if (spec_ == nullptr) return {};
  CText comment;
  spec_->GetComment(comment);
  return comment.GetString();
}

void CActionItem::SetDataSource(CDSPref* definition) {
  auto* source = dynamic_cast<TSourceSpecification*>(spec_.get());
  if (!UsesDataSource() || source == nullptr) return;
  // The file's default data source is no node of the data-source view; it is taken as it is.
  const bool usable =
      definition != nullptr && (definition->TypeCode() == kDefaultSource ||
                                (g_pApp != nullptr && g_pApp->IsDataSourceOpen(definition)));
  // A definition that is null or cannot be opened is replaced by an empty one, which is applied in
  // its place; the old source is not kept.
  CDSPref empty;
  const CDSPref& applied = usable ? *definition : empty;
  ApplyDSPrefToSpecification(applied, *source);
  if (g_pApp != nullptr) g_pApp->SetCurrentDataSource(&applied);
}

// Returns 1 when the action has a source at the end and 0 when it cannot have one or the chooser
// was cancelled. With 1 as argument a source already set is kept without asking; with any other
// value the chooser always runs.
int CActionItem::ChooseDataSource(int only_if_unset) {
  auto* source = dynamic_cast<TSourceSpecification*>(spec_.get());
  if (!UsesDataSource() || source == nullptr) return 0;
  if (only_if_unset == 1 && !MakeDSPrefFromSpecification(*source)->IsEmpty()) return 1;
  // The chooser runs the selection dialog and stores the answer in the action.
  if (!RunDataSourceChooser(this)) return 0;
  // Built again from the specification, since the chooser has just stored its answer there.
  std::unique_ptr<CDSPref> chosen = MakeDSPrefFromSpecification(*source);
  // The chosen source must be the current one before tables are matched against it.
  if (g_pApp != nullptr) g_pApp->OpenActionDataSource(source);
  RebindColumns(chosen.get());
  return 1;
}

// Matches the tables of a Search to those of the current data source. A table is compared by its
// bare name without regard to case, so ORDERS finds Orders and takes over its qualified name, and
// the columns of that table are added to the search's column records. It does nothing while the
// current source has no tables loaded.
void CActionItem::RebindColumns(CDSPref* definition) {
  auto* search = dynamic_cast<TSearchSpecification*>(spec_.get());
  if (definition == nullptr || search == nullptr || kind_ < 1 || kind_ > 4 || g_pApp == nullptr)
    return;
  CDSInfo* current = g_pApp->GetCurrentDataSource();
  if (current == nullptr || current->Tables() == nullptr || current->Tables()->GetCount() == 0)
    return;
  std::vector<CText> tables;
  search->GetTables(tables);
  CColumnInfoArray* columns = search->GetColumnInfoArray();
  for (CText& table_name : tables) {
    std::string bare = table_name.GetString();
    std::string owner;
    // Splits in place: bare keeps the table name, and the owner is not compared.
    SplitQualifiedName(bare, owner);
    for (uint32_t i = 0; i < current->Tables()->GetCount(); ++i) {
      const auto* table = dynamic_cast<const CTableInfo*>(current->Tables()->GetObjectAt(i));
      if (table == nullptr || !SameName(table->GetName(), bare)) continue;
      // table_name refers into the tables list, so this changes the entry that SetTables stores at
      // the end.
      table_name = table->GetQualifiedName().c_str();
      for (uint32_t c = 0; c < table->Columns().GetCount(); ++c) {
        const CColumnInfo* column = table->Columns().GetObjectAt(c);
        if (column == nullptr) continue;
        AddColumnInfoRecord(*columns, column->GetQualifiedName(), column->GetName(),
                            FourCC(static_cast<uint32_t>(column->GetDataType())));
      }
      // The first table that matches wins.
      break;
    }
  }
  // Stores the whole list; a table without a match keeps the name it had.
  search->SetTables(&tables);
}

// An action that uses no data source also counts as empty.
int CActionItem::IsDataSourceEmpty() const {
  const auto* source = dynamic_cast<const TSourceSpecification*>(spec_.get());
  if (!UsesDataSource() || source == nullptr) return 1;
  std::unique_ptr<CDSPref> definition = MakeDSPrefFromSpecification(*source);
  return definition == nullptr || definition->IsEmpty() ? 1 : 0;
}

bool CActionItem::IsAncestorOf(const CActionItem* item) const {
  // Starts at the parent, so an item is not its own ancestor, and null gives false. With A over B
  // over C, A is an ancestor of C, but C is not one of A.
  for (const CActionItem* up = item != nullptr ? item->parent_ : nullptr; up != nullptr;
       up = up->parent_) {
    if (up == this) return true;
  }
  return false;
}

void CActionItem::SetExpanded(bool on) {
  // Set on the item and in its specification, so the two agree.
  expanded = on;
  if (spec_ != nullptr) spec_->SetExpanded(on);
}

IActionItemWindow* CActionItem::FindWindow(int html_kind) const {
  auto found = html_windows_.find(html_kind);
  return found == html_windows_.end() ? nullptr : found->second;
}

void CActionItem::AddWindow(int html_kind, IActionItemWindow* window) {
  // Null is left out, so the loops over the windows need no test.
  if (window != nullptr) html_windows_.emplace(html_kind, window);
}

void CActionItem::RemoveWindow(int html_kind) { html_windows_.erase(html_kind); }

// Has the editor and then each HTML window write its pending edits, so that the item holds what
// the user sees.
void CActionItem::CommitEdits() {
  if (editor_ != nullptr) editor_->CommitEdits();
  for (auto& [kind, window] : html_windows_) window->CommitEdits();
}

void CActionItem::CommitForSave() {
  if (editor_ != nullptr) editor_->CommitForSave();
  for (auto& [kind, window] : html_windows_) window->CommitForSave();
}

void CActionItem::CloseWindows() {
  // The pointer is cleared before the frame closes, so a call that comes back to the item
  // meanwhile no longer finds the editor.
  if (IActionItemWindow* editor = std::exchange(editor_, nullptr)) editor->CloseFrame();
  // A closing window removes itself from the item; close from a copy of the list.
  auto windows = std::exchange(html_windows_, {});
  for (auto& [kind, window] : windows) window->CloseFrame();
}

// The way back from CommitEdits: the windows show again what the action holds.
void CActionItem::RefreshWindows() {
  if (editor_ != nullptr) editor_->RefreshFromAction();
  for (auto& [kind, window] : html_windows_) window->RefreshFromAction();
}

void CActionItem::RetitleWindows() {
  if (editor_ != nullptr) editor_->UpdateTitle();
  for (auto& [kind, window] : html_windows_) window->UpdateTitle();
}

// Makes a deep copy that shares no model object with this item. Parent, windows and previous name
// are not taken over.
std::unique_ptr<CActionItem> CActionItem::Clone() const {
  auto copy = std::make_unique<CActionItem>(kind_, name_);
  copy->flags_ = flags_;
  copy->frame_rect = frame_rect;
  copy->changed = changed;
  copy->fresh = fresh;
  copy->expanded = expanded;
  if (spec_ != nullptr) {
    copy->spec_ = spec_->Clone();
    // The copy belongs to no document until it is put into one with SetDocument.
    copy->spec_->SetDocument(nullptr);
  }
  for (const auto& container : containers_) {
    auto clone = container->Clone();
    clone->SetDocument(nullptr);
    copy->containers_.push_back(std::move(clone));
  }
  return copy;
}

// Keeps a clone, so later changes to the item do not reach the list. The two arrays run side by
// side: the parent at an index belongs to the item at the same index.
void CActionDragList::AddCopy(const CActionItem& item, int parent) {
  items_.push_back(item.Clone());
  parents_.push_back(parent);
}

void CActionDragList::AddTool(int kind, const std::string& name) {
  items_.push_back(std::make_unique<CActionItem>(kind, name));
  // A new tool from the palette has no parent in the list, which -1 says.
  parents_.push_back(-1);
}

void CActionDragList::RemoveAll() {
  x = y = 0;
  open = false;
  // Destroys the copies; both arrays are cleared together to stay in step.
  items_.clear();
  parents_.clear();
}

// One list for the whole program, made on first use, so a pointer to it stays valid while a posted
// drop is on its way.
CActionDragList& CopiedActions() {
  static CActionDragList list;
  return list;
}

// A list apart from CopiedActions, so filling one leaves the other as it was.
CActionDragList& PalettePayload() {
  static CActionDragList list;
  return list;
}

}  // namespace velmo
