/*
 * Keeps an editable tree of actions, loads it from a document's node tree and builds such a tree
 * again for saving. Items are owned by live_, or by deleted_ once removed, with the root held
 * apart; parent_ and children_ are plain pointers that give the tree its shape. An edit that can
 * be undone checks its conditions, calls TakeSnapshot before touching a link, changes links
 * through Adopt, Link, Unlink or RemoveBranches, and ends with Changed. Undo goes one step back:
 * it puts the recorded links in place and sorts items between live_ and deleted_ to match.
 */
#include "editor/appfile/action_tree_model.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include <fmt/format.h>

#include "editor/appfile/appfile_strings.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/framework/user_interface.h"
#include "model/actions/branch_actions.h"
#include "model/actions/source_specification.h"
#include "model/query_document.h"
#include "model/query_specification.h"
#include "model/query_specification_server.h"

namespace velmo {
namespace {

// Longest name that MakeUniqueName hands out, counted with the number it may append.
constexpr size_t kMaxName = 31;
constexpr const char* kContainerPrefix = "ContainerSpecif_";
// A container's number follows its prefix and one separator.
constexpr size_t kContainerNumberAt = 17;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 127 can have.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// ContainerName(12) gives "ContainerSpecif__12": the prefix has 16 characters and ends in an
// underscore, and the format adds a second one, so the digits begin at index 17, where
// ContainerNumberOf starts to read.
std::string ContainerName(int number) { return fmt::format("{}_{}", kContainerPrefix, number); }

// The number of a container named by the editor; 0 for any other name.
int ContainerNumberOf(const std::string& name) {
  if (name.size() <= kContainerNumberAt) return 0;
  int number = 0;
  for (size_t i = kContainerNumberAt; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    // Checked before multiplying, so that int can't overflow: the largest value let through is
    // 100000000, which becomes at most 1000000009. A longer run of digits counts as no number.
    if (number > 100000000) return 0;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

// An empty target file means that the Branch points at an action of this same file. Both the kind
// and the real type are tested, so a true result also makes the static_casts in BranchTarget and
// Rename valid.
bool IsBranchIntoThisFile(const CActionItem* item) {
  if (item->Kind() != kActionBranch || item->Specification() == nullptr) return false;
  auto* branch = dynamic_cast<const TBranchSpecification*>(item->Specification());
  return branch != nullptr && branch->TargetFile().IsEmpty();
}

// Call it after IsBranchIntoThisFile has returned true for the item; the cast itself checks
// nothing.
std::string BranchTarget(const CActionItem* item) {
  return static_cast<const TBranchSpecification*>(item->Specification())
      ->TargetAction()
      .GetString();
}

}  // namespace

CActionTreeModel::CActionTreeModel() { Reset({}); }

CActionTreeModel::~CActionTreeModel() = default;

// Returns the model to a lone root and raises reset_count_. The new root gets no container here;
// LoadFromModel adds it, and BuildModelTree reads it as Container(0).
void CActionTreeModel::Reset(const std::string& title) {
  for (auto& [key, item] : live_) item->CloseWindows();
  for (auto& [key, item] : deleted_) item->CloseWindows();
  // The selection and the snapshot hold plain pointers to items, so they are emptied before the
  // maps destroy what they point to.
  selection_.clear();
  snapshot_.clear();
  live_.clear();
  deleted_.clear();
  undo_ = kUndoNone;
  container_number_ = 0;
  ++reset_count_;
  root_ = std::make_unique<CActionItem>(kActionRoot, std::string());
  SetRootTitle(title);
}

void CActionTreeModel::SetRootTitle(const std::string& title) {
  std::string name = title;
  std::replace(name.begin(), name.end(), ' ', '_');
  root_->name_ = name;
}

// Items waiting in deleted_ are not told of the new document. Undo makes up for that by setting
// document_ on each item it revives.
void CActionTreeModel::SetDocument(TQueryDocument* document) {
  document_ = document;
  root_->SetDocument(document);
  for (auto& [key, item] : live_) item->SetDocument(document);
}

// Gives the rows in display order, without the root. Children are pushed in reverse so that the
// first one is popped first: for A with child A1, followed by B, the stack starts as B, A and the
// result is A, A1, B.
std::vector<CActionItem*> CActionTreeModel::Items() const {
  std::vector<CActionItem*> items;
  items.reserve(live_.size());
  // Pre-order without recursion: a stack of the children still to visit.
  std::vector<CActionItem*> stack(root_->children_.rbegin(), root_->children_.rend());
  while (!stack.empty()) {
    CActionItem* item = stack.back();
    stack.pop_back();
    items.push_back(item);
    stack.insert(stack.end(), item->children_.rbegin(), item->children_.rend());
  }
  return items;
}

// Looks the pointer up without following it, so it can be asked about an item that is no longer in
// the tree. Null and items in deleted_ give false.
bool CActionTreeModel::Contains(const CActionItem* item) const {
  return item == root_.get() || live_.count(item) != 0;
}

// Looks at live items only, so the name of a deleted action is free to be used again. Pass the
// item being named as skip, or it would clash with itself.
bool CActionTreeModel::NameExists(const std::string& name, const CActionItem* skip) const {
  for (const auto& [key, item] : live_) {
    if (item.get() != skip && SameName(item->name_, name)) return true;
  }
  return false;
}

// Turns spaces into underscores, cuts the name to kMaxName and, if it is taken, replaces its
// trailing digits with the lowest free number. With Search1 and Search2 in the tree, "Search1"
// loses its digit and becomes "Search3". Names are checked against live_, so an item that has not
// been adopted yet doesn't reserve its name.
void CActionTreeModel::MakeUniqueName(std::string& name) const {
  std::replace(name.begin(), name.end(), ' ', '_');
  if (name.size() > kMaxName) name.resize(kMaxName);
  if (!NameExists(name)) return;
  // Many names may share a stem ("Search1" ... "Search900"): look candidates up in one set.
  std::unordered_set<std::string> taken;
  taken.reserve(live_.size());
  for (const auto& [key, item] : live_) taken.insert(Lower(item->name_));
  std::string base = name;
  bool stripped = false;
  // At least one character stays as the stem, even in a name made of digits: "123" is cut to "1"
  // and then tried as "11", "12" and so on.
  while (base.size() > 1 && std::isdigit(static_cast<unsigned char>(base.back()))) {
    base.pop_back();
    stripped = true;
  }
  if (!stripped && taken.count(Lower(base)) == 0) return;
  for (long number = 1;; ++number) {
    std::string digits = std::to_string(number);
    std::string candidate = base;
    // The stem gives way to the number, not the other way round: a taken name of 31 letters is cut
    // to 30 before "1" is added, and to 29 once the number has two digits.
    if (candidate.size() + digits.size() > kMaxName) candidate.resize(kMaxName - digits.size());
    candidate += digits;
    if (taken.count(Lower(candidate)) == 0) {
      name = candidate;
      return;
    }
  }
}

// Compares names exactly and returns the first match in display order, or null for an empty name.
// NameExists goes by SameName instead.
CActionItem* CActionTreeModel::FindItem(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (CActionItem* item : Items()) {
    if (item->name_ == name) return item;
  }
  return nullptr;
}

// Makes an item that is not part of the tree yet; the caller owns it until Adopt. An empty name
// gives null. The specification gets the name after MakeUniqueName has settled it, so item and
// specification agree.
std::unique_ptr<CActionItem> CActionTreeModel::CreateItem(int kind, std::string name) {
  if (name.empty()) return nullptr;
  MakeUniqueName(name);
  auto item = std::make_unique<CActionItem>(kind, name);
  if (auto spec = CreateSpecification(kind, document_)) {
    spec->SetName(CText(name.c_str()));
    item->SetSpecification(std::move(spec));
  }
  AddContainers(*item);
  return item;
}

// Wraps a finished specification in an item. A specification without a name takes the name of its
// kind, and either way the unique name is written back to it. As with CreateItem, the result still
// has to be adopted.
std::unique_ptr<CActionItem> CActionTreeModel::CreateItemForSpec(
    std::unique_ptr<TQuerySpecification> spec) {
  if (spec == nullptr) return nullptr;
  int kind = KindOfType(spec->GetType());
  std::string name = spec->Name().IsEmpty() ? std::string(FindActionKind(kind)->name)
                                            : std::string(spec->Name().GetString());
  MakeUniqueName(name);
  auto item = std::make_unique<CActionItem>(kind, name);
  spec->SetName(CText(name.c_str()));
  spec->SetDocument(document_);
  item->SetSpecification(std::move(spec));
  AddContainers(*item);
  return item;
}

// The root gets one container, other items as many as their kind's table entry says, and none if
// the kind is unknown.
void CActionTreeModel::AddContainers(CActionItem& item) {
  const ActionKindInfo* info = FindActionKind(item.kind_);
  int count = item.kind_ == kActionRoot ? 1 : info != nullptr ? info->containers : 0;
  for (int i = 0; i < count; ++i) AddBlockContainer(item);
}

void CActionTreeModel::AddBlockContainer(CActionItem& item) {
  std::unique_ptr<TQuerySpecification> container =
      TQuerySpecificationServer().CreateSpecification("cntr"_cc);
  container->SetDocument(document_);
  container->SetName(CText(ContainerName(NextContainerNumber()).c_str()));
  container->SetParentName(CText(item.name_.c_str()));
  item.AddContainer(std::move(container));
}

// Gives each container a newly numbered name. InsertCopies needs this because a clone starts with
// the container names of its source.
void CActionTreeModel::RenameContainers(CActionItem& item) {
  for (auto& container : item.containers_) {
    container->SetName(CText(ContainerName(NextContainerNumber()).c_str()));
  }
}

// --- Loading and saving ------------------------------------------------------------------------

void CActionTreeModel::LoadFromModel(const TQueryDocument& document, const std::string& title) {
  Reset(title);
  TQueryNode* top = document.GetRootNode();
  // The item that stands for each node: an action's own item, or for a container the item that
  // owns it.
  std::unordered_map<const TQueryNode*, CActionItem*> owners;
  // For each container node, its place among its owner's containers.
  std::unordered_map<const TQueryNode*, size_t> places;
  size_t count = 0;
  // A first pass over the nodes only counts them, so that the maps can reserve their room once.
  for (TQueryNode* node = top; node != nullptr; node = node->NextInSubtree(top)) ++count;
  owners.reserve(count);
  places.reserve(count);
  live_.reserve(count);
  if (top != nullptr) owners[top] = root_.get();
  for (TQueryNode* node = top != nullptr ? top->NextInSubtree(top) : nullptr; node != nullptr;
       node = node->NextInSubtree(top)) {
    if (node->spec == nullptr) continue;
    // Finding the owner relies on a parent being visited before its children. A node whose parent
    // was not recorded, for example because that parent has no specification, goes below the root.
    auto found = owners.find(node->parent);
    CActionItem* owner = found != owners.end() ? found->second : root_.get();
    if (node->spec->GetType() == "cntr"_cc) {
      // Keeps the counter at the highest number seen in the file, so that containers made later
      // are numbered from there.
      container_number_ =
          std::max(container_number_, ContainerNumberOf(node->spec->Name().GetString()));
      // The root item keeps the container that it gets below.
      if (owner != root_.get()) {
        auto copy = node->spec->Clone();
        copy->SetDocument(document_);
        owner->AddContainer(std::move(copy));
        places[node] = owner->ContainerCount() - 1;
      }
      // Mapping the container to its owner makes the actions inside it children of the owning
      // action; containers never become rows themselves.
      owners[node] = owner;
      continue;
    }
    auto spec = node->spec->Clone();
    spec->SetDocument(document_);
    int kind = KindOfType(spec->GetType());
    auto item = std::make_unique<CActionItem>(kind, spec->Name().GetString());
    item->expanded = spec->GetExpanded();
    item->SetSpecification(std::move(spec));
    CActionItem* parent = owner;
    // An Elseif or Else in the else-part of an If or Elseif shows as the next row beside it.
    if ((kind == kActionElseif || kind == kActionElse) &&
        (owner->kind_ == kActionIf || owner->kind_ == kActionElseif) && owner->parent_ != nullptr &&
        places.count(node->parent) != 0 && places[node->parent] >= 1) {
      parent = owner->parent_;
    }
    // Recorded before the move below, which leaves the local pointer empty.
    owners[node] = item.get();
    Adopt(std::move(item), parent, parent->children_.size());
  }
  // The root keeps the file's top container, name and all, so that saving what was loaded writes
  // the same file again.
  if (top != nullptr && top->spec != nullptr && top->spec->GetType() == "cntr"_cc &&
      !top->spec->Name().IsEmpty()) {
    auto copy = top->spec->Clone();
    copy->SetDocument(document_);
    // The loop above starts after the top node, so that node's number has to be counted here.
    container_number_ = std::max(container_number_, ContainerNumberOf(copy->Name().GetString()));
    root_->AddContainer(std::move(copy));
  } else {
    AddContainers(*root_);
  }
}

// Writes copies of the specifications as a flat list in which each names its parent, then lets
// BuildActionTree form the nodes. The order is: an action, its first container, its children, its
// remaining containers. The caller receives the new tree, or null if none could be built.
TQueryNode* CActionTreeModel::BuildModelTree() {
  std::vector<std::unique_ptr<TQuerySpecification>> entries;
  std::unordered_set<std::string> used;
  // Action names are reserved first, so a container that shares a name with an action is the one
  // that gets renamed.
  for (const auto& [key, item] : live_) used.insert(Lower(item->name_));
  // A container keeps its name unless another already has it; actions find their container by
  // name, so two of one name would misplace them.
  auto add_container = [&](const TQuerySpecification& container, const std::string& parent) {
    auto copy = container.Clone();
    std::string name = copy->Name().GetString();
    // The insert both tests and claims the name. An empty or claimed name is replaced by numbered
    // ones until one is free, and the name finally used is returned so that children can refer to
    // it.
    while (name.empty() || !used.insert(Lower(name)).second) {
      name = ContainerName(NextContainerNumber());
    }
    copy->SetName(CText(name.c_str()));
    copy->SetParentName(CText(parent.c_str()));
    entries.push_back(std::move(copy));
    return name;
  };

  std::string top = add_container(*root_->Container(0), std::string());
  entries.back()->SetParentName(CText());
  // Each frame: an item whose children are being written, the name they hang below, and the
  // names of the second containers of its children, for the Elseif and Else that follow them.
  struct Frame {
    CActionItem* item;
    std::string parent_name;
    size_t next = 0;
    std::string else_part;     // of the previous child, when it is an If or Elseif
    // Starts at 1 because container 0 is written before the children, when the frame is pushed.
    size_t trailing_from = 1;  // containers written after the children
  };
  std::vector<Frame> stack{{root_.get(), top}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.item->children_.size()) {
      // Item and index are copied out first, since pop_back destroys the frame that the reference
      // points to.
      CActionItem* done = frame.item;
      size_t from = frame.trailing_from;
      stack.pop_back();
      if (done == root_.get()) break;
      for (size_t i = from; i < done->ContainerCount(); ++i) {
        std::string name = add_container(*done->Container(i), done->name_);
        // After the pop, the top frame is that of the parent, so the name of the else container is
        // left where the next sibling will look for it.
        if (i == 1 && (done->kind_ == kActionIf || done->kind_ == kActionElseif)) {
          stack.back().else_part = name;
        }
      }
      continue;
    }
    CActionItem* child = frame.item->children_[frame.next++];
    // Taking the name also clears it, so it serves the very next sibling only. In If, Elseif,
    // Else, the Elseif hangs below the If's second container and the Else below the Elseif's. With
    // another action in between, a later Else hangs below the ordinary parent.
    std::string else_part = std::exchange(frame.else_part, std::string());
    if (child->spec_ == nullptr) {
      child->SetSpecification(CreateSpecification(child->kind_, document_));
    }
    // An item that still has no specification is left out together with everything below it.
    if (child->spec_ == nullptr) continue;
    // The item's name is the one that counts; it is copied into the specification and into the
    // containers' parent names before they are cloned.
    child->spec_->SetName(CText(child->name_.c_str()));
    for (auto& container : child->containers_) {
      container->SetParentName(CText(child->name_.c_str()));
    }
    auto copy = child->spec_->Clone();
    bool chained =
        (child->kind_ == kActionElseif || child->kind_ == kActionElse) && !else_part.empty();
    copy->SetParentName(CText((chained ? else_part : frame.parent_name).c_str()));
    entries.push_back(std::move(copy));
    std::string below = child->name_;
    // Children hang below the first container, or directly below the action if it has none.
    if (child->ContainerCount() > 0) below = add_container(*child->Container(0), child->name_);
    // The push may move the stack's storage, so the frame reference must not be used after it.
    stack.push_back({child, below});
  }

  std::vector<TQuerySpecification*> actions;
  actions.reserve(entries.size());
  for (auto& entry : entries) actions.push_back(entry.get());
  TQueryNode* root = BuildActionTree(actions);
  // Ownership is given up only after success. On null the unique_ptrs still hold the copies and
  // free them on return.
  if (root == nullptr) return nullptr;
  // The tree owns the actions now.
  for (auto& entry : entries) (void)entry.release();
  return root;
}

// --- Links -------------------------------------------------------------------------------------

void CActionTreeModel::Adopt(std::unique_ptr<CActionItem> item, CActionItem* parent, size_t index) {
  CActionItem* raw = item.get();
  raw->SetDocument(document_);
  live_.emplace(raw, std::move(item));
  Link(raw, parent, index);
}

// Detaches the item from its parent's list but leaves its own children attached, so a branch moves
// as a whole. Ownership doesn't change. An item without a parent is left alone.
void CActionTreeModel::Unlink(CActionItem* item) {
  if (item->parent_ == nullptr) return;
  auto& siblings = item->parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), item));
  item->parent_ = nullptr;
}

// An index past the end appends: 9 among three siblings becomes 3. The old parent's list is not
// touched, so an item that has a parent must go through Unlink first.
void CActionTreeModel::Link(CActionItem* item, CActionItem* parent, size_t index) {
  auto& siblings = parent->children_;
  siblings.insert(siblings.begin() + static_cast<ptrdiff_t>(std::min(index, siblings.size())),
                  item);
  item->parent_ = parent;
}

// Marks the ancestors, not the item itself. Call it before Unlink, which clears parent_ and would
// leave nothing to climb, and again after linking to a new parent.
void CActionTreeModel::MarkParentsModified(CActionItem* item) {
  for (CActionItem* up = item != nullptr ? item->parent_ : nullptr; up != nullptr;
       up = up->parent_) {
    up->changed = true;
  }
}

void CActionTreeModel::Changed() {
  if (on_structure_changed) on_structure_changed();
  if (on_changed) on_changed();
}

// --- Selection and enabling --------------------------------------------------------------------

void CActionTreeModel::SetSelection(const std::vector<CActionItem*>& items) {
  selection_.clear();
  for (CActionItem* item : items) {
    if (Contains(item) && std::find(selection_.begin(), selection_.end(), item) == selection_.end())
      selection_.push_back(item);
  }
}

CActionItem* CActionTreeModel::SelectedItem() const {
  return selection_.size() == 1 ? selection_.front() : nullptr;
}

bool CActionTreeModel::IsSelectedOrBelow(const CActionItem* item) const {
  for (; item != nullptr; item = item->parent_) {
    if (std::find(selection_.begin(), selection_.end(), item) != selection_.end()) return true;
  }
  return false;
}

// The selected branches in display order, whatever order they were selected in. If A and its child
// A1 are both selected, the result is A alone, so no returned item lies below another;
// RemoveBranches depends on that. The walk starts at the root's children, so the root is never
// returned.
std::vector<CActionItem*> CActionTreeModel::SelectedTops() const {
  std::unordered_set<const CActionItem*> selected(selection_.begin(), selection_.end());
  std::vector<CActionItem*> tops;
  // Pre-order; a selected item's branch is skipped whole.
  std::vector<CActionItem*> stack(root_->children_.rbegin(), root_->children_.rend());
  while (!stack.empty()) {
    CActionItem* item = stack.back();
    stack.pop_back();
    if (selected.count(item) != 0) {
      tops.push_back(item);
      continue;
    }
    stack.insert(stack.end(), item->children_.rbegin(), item->children_.rend());
  }
  return tops;
}

bool CActionTreeModel::CanDeleteSelection() const {
  // Several selected items may include the root, since SelectedTops leaves it out of what is
  // deleted.
  return selection_.size() > 1 || (selection_.size() == 1 && selection_[0] != root_.get());
}

bool CActionTreeModel::CanPaste() const {
  return CopiedActions().Count() > 0 && selection_.size() == 1;
}

bool CActionTreeModel::CanRename() const {
  return selection_.size() == 1 && selection_[0] != root_.get();
}

// CanRename comes first because it makes sure that selection_[0] exists.
bool CActionTreeModel::CanOpen() const { return CanRename() && HasEditor(selection_[0]->kind_); }

bool CActionTreeModel::IsSqlQueryEnabled() const {
  return selection_.size() == 1 && IsSqlKind(selection_[0]->kind_);
}

// Unlike SelectedTops, this includes selected items that lie below other selected ones, also in
// display order and without the root.
std::vector<CActionItem*> CActionTreeModel::SelectedActions() const {
  std::unordered_set<const CActionItem*> selected(selection_.begin(), selection_.end());
  std::vector<CActionItem*> items = Items();
  std::erase_if(items, [&](const CActionItem* item) { return selected.count(item) == 0; });
  return items;
}

bool CActionTreeModel::CanSetDataSource() const {
  std::vector<CActionItem*> selected = SelectedActions();
  return !selected.empty() && selected.front()->UsesDataSource();
}

// The first selected action in display order asks for the data source, and the others that use one
// take over its choice. If nothing is chosen, the others keep theirs.
bool CActionTreeModel::SetDataSourceOfSelection() {
  std::vector<CActionItem*> selected = SelectedActions();
  if (selected.empty()) return false;
  // A window would write its old tables back over the rebound ones.
  for (CActionItem* item : selected) item->CommitEdits();
  CActionItem* first = selected.front();
  if (first->ChooseDataSource(0) == 0) return false;
  auto* source = dynamic_cast<TSourceSpecification*>(first->Specification());
  if (source == nullptr) return true;
  // The file's default has no definition of its own: the others get the default too.
  std::unique_ptr<CDSPref> chosen = MakeDSPrefFromSpecification(*source);
  if (source->GetHostType(false) == kDefaultHost) chosen->SetTypeCode(kDefaultSource);
  MarkParentsModified(first);
  for (CActionItem* item : selected) {
    auto* spec = dynamic_cast<TSourceSpecification*>(item->Specification());
    if (item == first || !item->UsesDataSource() || spec == nullptr) continue;
    // Each selected action takes the choice as the first did, even when the tree could not load
    // the data source; binding through SetDataSource would clear their data sources then.
    ApplyDSPrefToSpecification(*chosen, *spec);
    item->RebindColumns(chosen.get());
    MarkParentsModified(item);
  }
  for (CActionItem* item : selected) item->RefreshWindows();
  return true;
}

bool CActionTreeModel::CanUngroup() const {
  return selection_.size() == 1 && selection_[0] != root_.get() &&
         IsContainerKind(selection_[0]->kind_);
}

bool CActionTreeModel::CanGroup() const {
  if (selection_.empty()) return false;
  if (std::find(selection_.begin(), selection_.end(), root_.get()) != selection_.end()) {
    return false;
  }
  std::unordered_set<const CActionItem*> selected(selection_.begin(), selection_.end());
  auto is_selected = [&](const CActionItem* item) { return selected.count(item) != 0; };
  std::vector<CActionItem*> order = Items();
  auto first = std::find_if(order.begin(), order.end(), is_selected);
  if (first == order.end()) return false;
  // Among the siblings after the first selected row, an unselected one may only be followed by
  // unselected rows: the group takes one run of siblings.
  CActionItem* head = *first;
  // With siblings A, B, C and D, selecting B and C passes: the gap is D and nothing selected
  // follows it. Selecting A and C fails, because C comes after the gap B. A selected child of an
  // unselected sibling fails in the same way, as it follows that sibling in display order.
  auto& siblings = head->parent_->children_;
  auto at = std::find(siblings.begin(), siblings.end(), head);
  auto gap = std::find_if_not(at + 1, siblings.end(), is_selected);
  if (gap != siblings.end()) {
    auto pos = std::find(first, order.end(), *gap);
    if (std::any_of(pos + 1, order.end(), is_selected)) return false;
  }
  // Selected rows before the first's later siblings and outside its parent are not groupable.
  return std::all_of(selection_.begin(), selection_.end(), [&](CActionItem* item) {
    CActionItem* top = item;
    while (top->parent_ != nullptr && top->parent_ != head->parent_) top = top->parent_;
    // Climbing ends either at a sibling of the first selected row or at the root, whose parent is
    // null. The second case means that the item lies outside the first row's parent, so the
    // selection can't be grouped.
    return top->parent_ == head->parent_;
  });
}

// --- Undo ---------------------------------------------------------------------------------------

void CActionTreeModel::FreeDeleted() {
  for (auto& [key, item] : deleted_) item->CloseWindows();
  deleted_.clear();
}

// Records the child list of each item and of the root, and drops what the previous operation kept,
// so one step can be undone. It must run before the first link changes and before new items are
// adopted, since Undo takes an item missing from the record for an inserted one. Names and
// specifications are not recorded.
void CActionTreeModel::TakeSnapshot(UndoCode code) {
  FreeDeleted();
  snapshot_.clear();
  snapshot_.reserve(live_.size() + 1);
  snapshot_.push_back({root_.get(), root_->children_});
  for (const auto& [key, item] : live_) snapshot_.push_back({item.get(), item->children_});
  undo_ = code;
}

// After a copy there is nothing to take back, so the record is just dropped. In other cases items
// are sorted by whether the snapshot knows them, links are restored, and then the inserted items
// are destroyed.
void CActionTreeModel::Undo() {
  UndoCode code = std::exchange(undo_, kUndoNone);
  if (code == kUndoNone || code == kUndoCopy || snapshot_.empty()) {
    snapshot_.clear();
    return;
  }
  std::unordered_set<const CActionItem*> before;
  for (const auto& link : snapshot_) before.insert(link.item);
  // Items inserted since go; items deleted since come back.
  std::vector<std::unique_ptr<CActionItem>> inserted;
  for (auto it = live_.begin(); it != live_.end();) {
    if (before.count(it->first) == 0) {
      inserted.push_back(std::move(it->second));
      it = live_.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<CActionItem*> revived;
  for (auto it = deleted_.begin(); it != deleted_.end();) {
    if (before.count(it->first) != 0) {
      revived.push_back(it->second.get());
      live_.emplace(it->first, std::move(it->second));
      it = deleted_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& link : snapshot_) {
    // Replacing whole child lists also removes the inserted items from them, so these need no
    // Unlink before they are destroyed.
    link.item->children_ = link.children;
    for (CActionItem* child : link.children) child->parent_ = link.item;
  }
  root_->parent_ = nullptr;
  for (auto& item : inserted) {
    item->CloseWindows();
    // The callback runs while the item still exists, but after the old links are back.
    if (on_removed) on_removed(item.get());
  }
  inserted.clear();
  FreeDeleted();
  // A name given since to another action keeps it; the restored one moves aside.
  for (CActionItem* item : revived) {
    // Rename keeps the snapshot, so this can happen: delete A, rename B to A, undo. The revived
    // action then becomes A1.
    if (NameExists(item->name_, item)) {
      std::string name = item->name_;
      MakeUniqueName(name);
      item->SetName(name);
    }
    item->SetDocument(document_);
  }
  snapshot_.clear();
  // The selection may point to items just destroyed, as Paste and Drop select what they inserted.
  selection_.clear();
  Changed();
}

// --- Delete, copy, cut -------------------------------------------------------------------------

bool CActionTreeModel::CheckBranchDestinations(const std::vector<CActionItem*>& tops,
                                               bool with_branches) const {
  auto goes = [&](const CActionItem* item) {
    for (const CActionItem* top : tops) {
      if (item == top || (with_branches && top->IsAncestorOf(item))) return true;
    }
    return false;
  };
  for (const auto& [key, owned] : live_) {
    const CActionItem* branch = owned.get();
    if (!IsBranchIntoThisFile(branch) || goes(branch)) continue;
    std::string target = BranchTarget(branch);
    CActionItem* destination = FindItem(target);
    if (destination == nullptr || !goes(destination)) continue;
    ShowMessage(LoadString(kStrBranchDestination)
                    .arg(QString::fromStdString(target), QString::fromStdString(branch->name_)),
                MessageButtons::kOk, MessageIcon::kError);
    return false;
  }
  return true;
}

// Moves whole branches from live_ to deleted_. Inside a branch the links stay as they are. No item
// in tops may lie below another, or it would already have left live_ when its turn came.
void CActionTreeModel::RemoveBranches(const std::vector<CActionItem*>& tops) {
  for (CActionItem* top : tops) {
    MarkParentsModified(top);
    Unlink(top);
    std::vector<CActionItem*> stack{top};
    while (!stack.empty()) {
      CActionItem* item = stack.back();
      stack.pop_back();
      stack.insert(stack.end(), item->children_.begin(), item->children_.end());
      // Edits are stored before the windows close, so an action brought back by Undo still has
      // them.
      item->CommitEdits();
      item->CloseWindows();
      if (on_removed) on_removed(item);
      auto found = live_.find(item);
      deleted_.emplace(item, std::move(found->second));
      live_.erase(found);
    }
  }
}

bool CActionTreeModel::EditDelete(bool ask) {
  if (!CanDeleteSelection()) return false;
  if (ask && ShowMessage(LoadString(kStrDeleteActions), MessageButtons::kYesNo,
                         MessageIcon::kWarning) != Answer::kYes) {
    return false;
  }
  return DeleteSelection();
}

bool CActionTreeModel::DeleteSelection() {
  std::vector<CActionItem*> tops = SelectedTops();
  // Checked before the snapshot is taken, so a refused delete leaves the previous operation
  // undoable.
  if (tops.empty() || !CheckBranchDestinations(tops)) return false;
  TakeSnapshot(kUndoDelete);
  RemoveBranches(tops);
  selection_.clear();
  Changed();
  return true;
}

void CActionTreeModel::CopySelection() {
  CActionDragList& list = CopiedActions();
  list.RemoveAll();
  for (CActionItem* top : SelectedTops()) {
    // The branch in pre-order, each copy below the copy of its parent.
    std::vector<std::pair<CActionItem*, int>> stack{{top, -1}};
    while (!stack.empty()) {
      auto [item, parent] = stack.back();
      stack.pop_back();
      // A copy takes what an open editor holds, not what it last stored.
      item->CommitEdits();
      list.AddCopy(*item, parent);
      int index = static_cast<int>(list.Count()) - 1;
      for (auto it = item->children_.rbegin(); it != item->children_.rend(); ++it) {
        stack.push_back({*it, index});
      }
    }
  }
  snapshot_.clear();
  undo_ = kUndoCopy;
}

bool CActionTreeModel::CutSelection() {
  // Without this check an empty cut would wipe the copied actions, because CopySelection clears
  // the list first.
  if (SelectedTops().empty()) return false;
  CopySelection();
  if (!DeleteSelection()) return false;
  // DeleteSelection has set the code for a delete; the record it made serves the cut as it is.
  undo_ = kUndoCut;
  return true;
}

// --- Paste, drop, insert -----------------------------------------------------------------------

std::vector<CActionItem*> CActionTreeModel::InsertCopies(const CActionDragList& list,
                                                         CActionItem* parent, size_t index,
                                                         std::vector<CActionItem*>* to_open) {
  // Runs parallel to the list, so parent indexes can be used directly. A skipped entry stays null,
  // and its children are then inserted as tops.
  std::vector<CActionItem*> made(list.Count(), nullptr);
  std::vector<CActionItem*> inserted;
  bool open = list.open;
  for (size_t i = 0; i < list.Count(); ++i) {
    const CActionItem* source = list.GetAt(i);
    std::unique_ptr<CActionItem> copy;
    if (source->Specification() != nullptr) {
      copy = source->Clone();
      std::string name = copy->name_;
      MakeUniqueName(name);
      copy->SetName(name);
      // Copies get containers of their own: actions find their container by its name.
      RenameContainers(*copy);
    } else {
      copy = CreateItem(source->kind_, source->name_);
      if (copy == nullptr) continue;
      copy->fresh = true;
    }
    int parent_index = list.ParentIndex(i);
    CActionItem* into = parent;
    size_t at = index;
    if (parent_index >= 0 && made[static_cast<size_t>(parent_index)] != nullptr) {
      into = made[static_cast<size_t>(parent_index)];
      at = into->children_.size();
    } else {
      ++index;
    }
    made[i] = copy.get();
    // From the first Else on, nothing more is offered for opening: of If, Elseif and Else, the
    // first two are listed.
    if (copy->kind_ == kActionElse) open = false;
    if (open && to_open != nullptr && parent_index < 0) to_open->push_back(copy.get());
    inserted.push_back(copy.get());
    // Adopting within the loop lets MakeUniqueName see this copy's name when it names the next
    // one.
    Adopt(std::move(copy), into, at);
    MarkParentsModified(inserted.back());
  }
  return inserted;
}

std::vector<CActionItem*> CActionTreeModel::Paste() {
  // Without a selection the copies go to the end of the file.
  if (CopiedActions().Count() == 0 || selection_.size() > 1) return {};
  CActionItem* target = selection_.empty() ? root_.get() : selection_.front();
  CActionItem* parent = target;
  size_t index = target->children_.size();
  // A container takes the copies at the end of its children. Next to any other action they go in
  // front of it: with A, B, C and B selected, the index is 1 and the result is A, copy, B, C.
  if (target != root_.get() && !IsContainerKind(target->kind_)) {
    parent = target->parent_;
    auto& siblings = parent->children_;
    index =
        static_cast<size_t>(std::find(siblings.begin(), siblings.end(), target) - siblings.begin());
  }
  TakeSnapshot(kUndoPaste);
  std::vector<CActionItem*> inserted = InsertCopies(CopiedActions(), parent, index, nullptr);
  if (!inserted.empty()) selection_ = {inserted.front()};
  Changed();
  return inserted;
}

std::vector<CActionItem*> CActionTreeModel::Drop(const CActionDragList& payload,
                                                 CActionItem* parent, size_t index,
                                                 std::vector<CActionItem*>* to_open) {
  if (payload.Count() == 0) return {};
  if (!Contains(parent)) parent = root_.get();
  TakeSnapshot(kUndoDrop);
  std::vector<CActionItem*> inserted = InsertCopies(payload, parent, index, to_open);
  if (!inserted.empty()) selection_ = {inserted.back()};
  Changed();
  return inserted;
}

CActionItem* CActionTreeModel::InsertNew(int kind, std::string name, CActionItem* parent,
                                         size_t index) {
  if (!Contains(parent)) parent = root_.get();
  std::unique_ptr<CActionItem> item = CreateItem(kind, std::move(name));
  if (item == nullptr) return nullptr;
  item->fresh = true;
  CActionItem* raw = item.get();
  // The tree changed under the last operation's record; Undo has nothing left to take back.
  FreeDeleted();
  snapshot_.clear();
  undo_ = kUndoNone;
  Adopt(std::move(item), parent, index);
  MarkParentsModified(raw);
  selection_ = {raw};
  Changed();
  return raw;
}

// --- Move, group, ungroup ----------------------------------------------------------------------

bool CActionTreeModel::MoveSelection(CActionItem* parent, size_t index) {
  if (!Contains(parent)) return false;
  std::vector<CActionItem*> tops = SelectedTops();
  if (tops.empty() || IsSelectedOrBelow(parent)) return false;
  // The row before which the branches go, unless it moves itself.
  auto& siblings = parent->children_;
  // The index counts rows before the move, so a row that stays is remembered instead. Moving A to
  // index 2 in A, B, C, D anchors on C; once A is unlinked C is at 1, which gives B, A, C, D.
  // Without such a row the branches go to the end.
  CActionItem* anchor = nullptr;
  for (size_t i = std::min(index, siblings.size()); i < siblings.size(); ++i) {
    if (std::find(tops.begin(), tops.end(), siblings[i]) == tops.end()) {
      anchor = siblings[i];
      break;
    }
  }
  TakeSnapshot(kUndoMove);
  for (CActionItem* top : tops) {
    MarkParentsModified(top);
    Unlink(top);
  }
  size_t at = anchor == nullptr
                  ? siblings.size()
                  : static_cast<size_t>(std::find(siblings.begin(), siblings.end(), anchor) -
                                        siblings.begin());
  for (CActionItem* top : tops) {
    Link(top, parent, at++);
    MarkParentsModified(top);
  }
  selection_ = {tops.front()};
  Changed();
  return true;
}

CActionItem* CActionTreeModel::GroupSelection() {
  if (!CanGroup()) return nullptr;
  std::vector<CActionItem*> tops = SelectedTops();
  CActionItem* first = tops.front();
  CActionItem* parent = first->parent_;
  auto& siblings = parent->children_;
  size_t at =
      static_cast<size_t>(std::find(siblings.begin(), siblings.end(), first) - siblings.begin());
  std::unique_ptr<CActionItem> group = CreateItem(kActionGroup, "Group");
  CActionItem* raw = group.get();
  TakeSnapshot(kUndoGroup);
  // The group takes the place of the first selected row, then the rows move into it one by one: A,
  // B, C with B and C selected becomes A, Group with B and C inside.
  Adopt(std::move(group), parent, at);
  for (CActionItem* top : tops) {
    MarkParentsModified(top);
    Unlink(top);
    Link(top, raw, raw->children_.size());
  }
  raw->SetExpanded(true);
  selection_.clear();
  Changed();
  return raw;
}

bool CActionTreeModel::UngroupSelection() {
  if (!CanUngroup()) return false;
  CActionItem* group = selection_.front();
  // Only the container itself goes; its children, Branches among them, stay in the file.
  std::vector<CActionItem*> alone{group};
  if (!CheckBranchDestinations(alone, false)) return false;
  TakeSnapshot(kUndoUngroup);
  MarkParentsModified(group);
  CActionItem* parent = group->parent_;
  auto& siblings = parent->children_;
  size_t at =
      static_cast<size_t>(std::find(siblings.begin(), siblings.end(), group) - siblings.begin());
  // The children go in front of the group, which is removed afterwards: A, G with x and y, B
  // becomes A, x, y, G, B and then A, x, y, B. Emptying the group's list first keeps
  // RemoveBranches from taking the children along.
  for (CActionItem* child : std::exchange(group->children_, {})) {
    child->parent_ = nullptr;
    Link(child, parent, at++);
  }
  RemoveBranches(alone);
  selection_.clear();
  Changed();
  return true;
}

// --- Rename and builders -----------------------------------------------------------------------

bool CActionTreeModel::Rename(CActionItem* item, const std::string& name) {
  if (item == nullptr || item == root_.get() || name.empty() || NameExists(name, item)) {
    return false;
  }
  std::string old = item->name_;
  item->SetName(name);
  // Only Branches into this file point at this action; others name an action of their file.
  for (auto& [key, owned] : live_) {
    if (!IsBranchIntoThisFile(owned.get()) || BranchTarget(owned.get()) != old) continue;
    static_cast<TBranchSpecification*>(owned->spec_.get())->SetTargetAction(CText(name.c_str()));
  }
  if (on_changed) on_changed();
  return true;
}

bool CActionTreeModel::ClearBuilderGroup(CActionItem* group) {
  if (!Contains(group) || group == root_.get()) return false;
  // Enter keeps the edited actions.
  if (!group->children_.empty() && group->changed &&
      ShowMessage(LoadString(kStrBuilderModified), MessageButtons::kYesNo, MessageIcon::kWarning,
                  nullptr, Answer::kNo) != Answer::kYes) {
    return false;
  }
  // The rebuilt group replaces the old actions for good.
  FreeDeleted();
  snapshot_.clear();
  undo_ = kUndoNone;
  // A copy is needed because RemoveBranches unlinks each child and so shrinks the group's own list
  // while it runs.
  std::vector<CActionItem*> children = group->children_;
  RemoveBranches(children);
  // Destroys the items that RemoveBranches has just put aside; with the snapshot gone, nothing
  // could bring them back.
  FreeDeleted();
  selection_.clear();
  Changed();
  return true;
}

// Adds generated actions to the group. An item hangs below an earlier one whose name equals its
// parent name, otherwise directly below the group, so parents must come before their children. The
// pairs (Loop1, none) and (Read1, Loop1) give the group Loop1, with Read1 inside it.
void CActionTreeModel::InsertBuilderActions(
    std::vector<std::pair<std::unique_ptr<CActionItem>, std::string>>&& items, CActionItem* group) {
  if (!Contains(group)) return;
  FreeDeleted();
  snapshot_.clear();
  undo_ = kUndoNone;
  std::vector<CActionItem*> made;
  for (auto& [item, parent_name] : items) {
    if (item == nullptr) continue;
    CActionItem* parent = group;
    for (CActionItem* earlier : made) {
      if (!parent_name.empty() && earlier->name_ == parent_name) parent = earlier;
    }
    item->changed = false;
    made.push_back(item.get());
    Adopt(std::move(item), parent, parent->children_.size());
  }
  // Starts the group as unmodified, so that ClearBuilderGroup asks its question only after a later
  // change; removing the former children had marked it.
  group->changed = false;
  if (!group->children_.empty()) group->SetExpanded(true);
  Changed();
}

}  // namespace velmo
