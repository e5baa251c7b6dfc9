#pragma once

#include <QRect>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/appfile/action_kind.h"

namespace velmo {

class CDSPref;
class TQueryDocument;
class TQuerySpecification;

// An open window on one action: its editor, or one of its HTML windows. The item never owns it;
// a window that goes away removes itself from the item.
class IActionItemWindow {
 public:
  virtual ~IActionItemWindow() = default;
  // Stores the window's controls into the action.
  virtual void CommitEdits() = 0;
  // The same, before the file is written; a window may report what the store found.
  virtual void CommitForSave() { CommitEdits(); }
  // Reloads the window from the action.
  virtual void RefreshFromAction() = 0;
  virtual void UpdateTitle() = 0;
  virtual void CloseFrame() = 0;
  // Brings the window forward, restoring a minimised frame.
  virtual void ShowAndActivate() = 0;
};

// The HTML texts of an action, as the HTML windows and the Attributes commands name them.
enum HtmlKind : int { kHtmlResults = 3, kHtmlNoResults = 4, kHtmlError = 5 };

// Attribute bits of an item, shown in the tree's Attributes column.
enum ActionFlag : uint16_t {
  kFlagResultsHtml = 1,
  kFlagNoResultsHtml = 2,
  kFlagErrorHtml = 4,
  kFlagPush = 8,
  kFlagJoins = 16,
};

// The editor-side node of one action: its kind, its name, its place in the action tree (linked by
// pointers: the parent and the children in order), the attribute bits, and the windows open on
// it. It owns its specification and the block containers that hold its children in the file.
// The root item stands for the file: kind -1, one container, no specification.
class CActionItem {
 public:
  CActionItem() = default;
  CActionItem(int kind, std::string name);
  ~CActionItem();
  CActionItem(const CActionItem&) = delete;
  CActionItem& operator=(const CActionItem&) = delete;

  int Kind() const { return kind_; }
  void SetKind(int kind) { kind_ = kind; }
  const std::string& Name() const { return name_; }
  // The previous name is remembered; the specification takes the new one; windows retitle.
  void SetName(const std::string& name);
  const std::string& PreviousName() const { return previous_name_; }
  // The display name of the kind; empty for the root.
  std::string KindName() const;

  TQuerySpecification* Specification() const { return spec_.get(); }
  // Takes the specification (owned) and adds the flag bits it calls for.
  void SetSpecification(std::unique_ptr<TQuerySpecification> spec);
  size_t ContainerCount() const { return containers_.size(); }
  // Null outside 0..count-1.
  TQuerySpecification* Container(size_t index) const;
  void AddContainer(std::unique_ptr<TQuerySpecification> container);
  void RemoveLastContainer();
  // Gives the specification and every container the owner document.
  void SetDocument(TQueryDocument* document);

  uint16_t Flags() const { return flags_; }
  void SetFlags(uint16_t bits) { flags_ |= bits; }
  void ClearFlags(uint16_t bits) { flags_ &= static_cast<uint16_t>(~bits); }
  // Adds the bits that the specification calls for; never clears one.
  void UpdateFlags();

  bool UsesDataSource() const { return velmo::UsesDataSource(kind_); }
  // The action's host type as stored ('dflt' for the file's default); 0 for an action that uses
  // no data source.
  FourCC HostType() const;
  // The Data Source column: the action's data-source name unless it uses the file's default.
  std::string DataSourceName() const;
  std::string Comment() const;

  // Binds the action to the definition when the data-source view has it connected, or when it
  // is the file's default; otherwise clears the action's data source. Only for data-source kinds
  // with a specification.
  void SetDataSource(CDSPref* definition);
  // Lets the user choose the action's data source; with only_if_unset an action already bound
  // keeps its own without asking. 1 when the action's data source is set or was changed.
  int ChooseDataSource(int only_if_unset);
  // Points the action's tables, and their columns, at the current data source's tables of the
  // same name (owner aside, case aside). Tables with no match keep their names.
  void RebindColumns(CDSPref* definition);
  // 1 when the item has no data source of its own to speak of.
  int IsDataSourceEmpty() const;

  // The tree links; the action tree model keeps them.
  CActionItem* Parent() const { return parent_; }
  const std::vector<CActionItem*>& Children() const { return children_; }
  bool IsAncestorOf(const CActionItem* item) const;

  bool changed = false;   // an action below was edited since a builder built this group
  bool fresh = false;     // made from a palette tool and not opened yet
  bool expanded = false;  // kept equal to the specification's expanded flag by SetExpanded
  QRect frame_rect;       // where the editor's frame last was; empty: the default place
  void SetExpanded(bool on);

  // Windows.
  IActionItemWindow* EditorWindow() const { return editor_; }
  void SetEditorWindow(IActionItemWindow* window) { editor_ = window; }
  IActionItemWindow* FindWindow(int html_kind) const;
  void AddWindow(int html_kind, IActionItemWindow* window);
  void RemoveWindow(int html_kind);
  void CommitEdits();
  // CommitEdits before the file is written.
  void CommitForSave();
  void CloseWindows();
  void RefreshWindows();
  void RetitleWindows();

  // A detached deep copy: kind, name, flags, marks and frame; copies of the specification and the
  // containers without owner document; no windows and no links.
  std::unique_ptr<CActionItem> Clone() const;

 private:
  friend class CActionTreeModel;

  int kind_ = kActionResults;
  std::string name_;
  std::string previous_name_;
  uint16_t flags_ = 0;
  std::unique_ptr<TQuerySpecification> spec_;
  std::vector<std::unique_ptr<TQuerySpecification>> containers_;
  CActionItem* parent_ = nullptr;
  std::vector<CActionItem*> children_;
  IActionItemWindow* editor_ = nullptr;
  std::map<int, IActionItemWindow*> html_windows_;
};

// Copies of actions on their way: the copied-actions list of Copy, Cut and drags out of a tree,
// and the palette's drag payload. Items come parents before children; an item whose parent is
// in the list hangs below that copy, the others are the tops of the copied branches.
class CActionDragList {
 public:
  int x = 0, y = 0;   // screen point of the drop
  bool open = false;  // open the editor of each dropped action

  size_t Count() const { return items_.size(); }
  CActionItem* GetAt(size_t index) const {
    return index < items_.size() ? items_[index].get() : nullptr;
  }
  // The parent of the i-th item inside the list, or -1 for a top.
  int ParentIndex(size_t index) const { return index < parents_.size() ? parents_[index] : -1; }
  // Appends a copy of item, below the list's parent-th item (-1: a top).
  void AddCopy(const CActionItem& item, int parent = -1);
  // Appends a palette tool: an item of the kind and name without specification.
  void AddTool(int kind, const std::string& name);
  void RemoveAll();

 private:
  std::vector<std::unique_ptr<CActionItem>> items_;
  std::vector<int> parents_;
};

// The program-wide lists: what Copy and Cut put aside, shared by every open file, and the
// palette's payload.
CActionDragList& CopiedActions();
CActionDragList& PalettePayload();

// Names compare without regard to ASCII case.
bool SameName(const std::string& a, const std::string& b);

}  // namespace velmo
