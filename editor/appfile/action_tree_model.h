#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/appfile/action_item.h"

namespace velmo {

class TQueryDocument;
struct TQueryNode;

// The last operation that Undo can take back. Copy sets kUndoCopy, which undoes nothing.
enum UndoCode : int {
  kUndoNone = 0,
  kUndoDelete = 1,
  kUndoCut = 2,
  kUndoCopy = 3,
  kUndoPaste = 4,
  kUndoDrop = 5,
  kUndoMove = 6,
  kUndoGroup = 7,
  kUndoUngroup = 8,
};

// The action tree of one application file, without any widget: the items and their links, unique
// names, the block containers, the selection, and every operation that reorganises the tree
// (delete, copy, cut, paste, drop, move, group, ungroup) with its one level of Undo. The tree
// control is a view of it: it turns points into tree positions and shows what the model holds.
//
// Positions are a parent item and an index among its children. The root item stands for the
// file. The model owns every item; items removed by the last delete stay until the next one, so
// that Undo can bring them back.
class CActionTreeModel {
 public:
  CActionTreeModel();
  ~CActionTreeModel();
  CActionTreeModel(const CActionTreeModel&) = delete;
  CActionTreeModel& operator=(const CActionTreeModel&) = delete;

  // An empty tree whose root is named after the title; the container numbering starts again.
  void Reset(const std::string& title);
  // How often the tree was emptied; an item taken before a change of this count is gone.
  uint64_t ResetCount() const { return reset_count_; }
  // The items of the file's tree, with copies of its actions (the model keeps its own). Container
  // numbers continue after the highest one loaded.
  void LoadFromModel(const TQueryDocument& document, const std::string& title);
  // Copies of every action and container in file order, linked into a tree for the model; null
  // when they do not form one (nothing is left allocated then).
  TQueryNode* BuildModelTree();
  // The owner document of the actions made or inserted from now on, and of every action now.
  void SetDocument(TQueryDocument* document);
  TQueryDocument* Document() const { return document_; }

  CActionItem* Root() const { return root_.get(); }
  // Every item in tree order, the root excluded.
  std::vector<CActionItem*> Items() const;
  size_t ItemCount() const { return live_.size(); }
  bool Contains(const CActionItem* item) const;
  void SetRootTitle(const std::string& title);

  // Names. NameExists ignores case and skips one item; FindItem compares exactly.
  bool NameExists(const std::string& name, const CActionItem* skip = nullptr) const;
  void MakeUniqueName(std::string& name) const;
  CActionItem* FindItem(const std::string& name) const;
  // A detached item of the kind with a unique form of name, its specification and containers;
  // null for an empty name.
  std::unique_ptr<CActionItem> CreateItem(int kind, std::string name);
  // An item for an action that a builder made: kind from its type code, its own name when it has
  // one (made unique), its containers.
  std::unique_ptr<CActionItem> CreateItemForSpec(std::unique_ptr<TQuerySpecification> spec);
  void AddContainers(CActionItem& item);
  // One more block container, named with the next number (a condition whose kind changed).
  void AddBlockContainer(CActionItem& item);
  int ContainerNumber() const { return container_number_; }
  // The next container number; editors that add a container name it with this.
  int NextContainerNumber() { return ++container_number_; }

  // The selection, in the order the rows were selected.
  const std::vector<CActionItem*>& Selection() const { return selection_; }
  void SetSelection(const std::vector<CActionItem*>& items);
  void ClearSelection() { selection_.clear(); }
  // The single selected item, or null.
  CActionItem* SelectedItem() const;

  bool CanDeleteSelection() const;
  // Something was copied and exactly one row is selected.
  bool CanPaste() const;
  bool CanGroup() const;
  bool CanUngroup() const;
  bool CanRename() const;
  // One selected action whose kind opens something (not a Group, Break or Return).
  bool CanOpen() const;
  // One selected action of the SQL kinds.
  bool IsSqlQueryEnabled() const;
  // The first selected action, in tree order, uses a data source.
  bool CanSetDataSource() const;
  // DataSource > Set Data Source: the first selected action chooses its data source, and every
  // other selected action that uses one is bound to the same and has its tables matched against
  // it. Open windows of the selected actions store their edits first and reload afterwards. False
  // when the first action's source was not changed.
  bool SetDataSourceOfSelection();
  bool CanUndo() const { return undo_ != kUndoNone; }

  // Edit > Delete: asks first unless told not to; false when nothing was deleted.
  bool EditDelete(bool ask);
  // Deletes the selected items with everything below them; refused (with the message naming
  // both) when a Branch into this file would lose its destination.
  bool DeleteSelection();
  void CopySelection();
  bool CutSelection();
  // Copies of the copied actions, at the end of the selected container (the root when nothing
  // is selected) or just before the selected action. The copied list itself is not changed.
  std::vector<CActionItem*> Paste();
  // Inserts copies of a payload at a position. Palette tools (items without specification) make
  // new actions. Returns the new items; `to_open` gets those whose editors should open.
  std::vector<CActionItem*> Drop(const CActionDragList& payload, CActionItem* parent, size_t index,
                                 std::vector<CActionItem*>* to_open = nullptr);
  // Moves the selected branches to the position, in tree order. False when refused: the target
  // lies in a moved branch (the caller beeps), or nothing is selected.
  bool MoveSelection(CActionItem* parent, size_t index);
  // Puts the selected branches into a new Group at the place of the first; returns it.
  CActionItem* GroupSelection();
  // Moves the children of the selected container before it and deletes it.
  bool UngroupSelection();
  void Undo();

  // A new action from a palette tool click, inserted at a position; undo then has nothing to do.
  CActionItem* InsertNew(int kind, std::string name, CActionItem* parent, size_t index);
  // False when another item has the name (ignoring case) or the name is empty.
  bool Rename(CActionItem* item, const std::string& name);

  // A builder empties its group before rebuilding it; false when the user keeps edited actions.
  bool ClearBuilderGroup(CActionItem* group);
  // The builder's new items, parents before children: each below the item its parent name names
  // among the new ones, else below the group.
  void InsertBuilderActions(
      std::vector<std::pair<std::unique_ptr<CActionItem>, std::string>>&& items,
      CActionItem* group);

  // Marks the ancestors of an item as changed.
  static void MarkParentsModified(CActionItem* item);

  // The file was changed by an operation.
  std::function<void()> on_changed;
  // An item is leaving the tree (deleted or undone); its windows are closed already.
  std::function<void(CActionItem*)> on_removed;
  // The structure changed: views show the tree again from Items().
  std::function<void()> on_structure_changed;

 private:
  using Owned = std::unordered_map<const CActionItem*, std::unique_ptr<CActionItem>>;
  struct ChildList {
    CActionItem* item;
    std::vector<CActionItem*> children;
  };

  void Adopt(std::unique_ptr<CActionItem> item, CActionItem* parent, size_t index);
  static void Unlink(CActionItem* item);
  static void Link(CActionItem* item, CActionItem* parent, size_t index);
  // The selected items that have no selected ancestor, in tree order.
  std::vector<CActionItem*> SelectedTops() const;
  // The selected actions (the root aside), in tree order.
  std::vector<CActionItem*> SelectedActions() const;
  bool IsSelectedOrBelow(const CActionItem* item) const;
  // False, with the message, when deleting the items (with what lies below them, unless told
  // that only the items themselves go) would take a Branch's destination.
  bool CheckBranchDestinations(const std::vector<CActionItem*>& tops,
                               bool with_branches = true) const;
  void RemoveBranches(const std::vector<CActionItem*>& tops);
  std::vector<CActionItem*> InsertCopies(const CActionDragList& list, CActionItem* parent,
                                         size_t index, std::vector<CActionItem*>* to_open);
  void RenameContainers(CActionItem& item);
  void TakeSnapshot(UndoCode code);
  void FreeDeleted();
  void Changed();

  std::unique_ptr<CActionItem> root_;
  Owned live_;
  Owned deleted_;
  std::vector<ChildList> snapshot_;
  std::vector<CActionItem*> selection_;
  TQueryDocument* document_ = nullptr;
  int container_number_ = 0;
  uint64_t reset_count_ = 0;
  UndoCode undo_ = kUndoNone;
};

}  // namespace velmo
