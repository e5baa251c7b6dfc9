#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/four_cc.h"
#include "core/status.h"
#include "core/text.h"
#include "model/action_description.h"
#include "model/disk_file.h"
#include "model/query_head.h"
#include "model/query_node.h"

namespace velmo {

class CActionMatch;
class CSearchEngine;
class TActionContext;
class TQueryDocument;
struct TDataSourceDescription;

// A pointer to something that an object refers to but does not own, and that a copy of the object
// must not take along (the node of an action in its tree, a jump target): copies start null.
template <class T>
class DetachedPointer {
 public:
  DetachedPointer() = default;
  DetachedPointer(T* pointer) : pointer_(pointer) {}  // NOLINT(google-explicit-constructor)
  DetachedPointer(const DetachedPointer&) {}
  DetachedPointer& operator=(const DetachedPointer& other) {
    if (this != &other) pointer_ = nullptr;
    return *this;
  }
  DetachedPointer& operator=(T* pointer) {
    pointer_ = pointer;
    return *this;
  }
  operator T*() const { return pointer_; }  // NOLINT(google-explicit-constructor)
  T* operator->() const { return pointer_; }

 private:
  T* pointer_ = nullptr;
};

// One result assignment of an action: a variable name and its value.
struct CGlobalAssignment {
  CText name;
  CText value;

  friend bool operator==(const CGlobalAssignment& a, const CGlobalAssignment& b) {
    return a.name.EqualsEx(b.name, true) && a.value.EqualsEx(b.value, true);
  }
};
using CGlobalAssignmentArray = std::vector<CGlobalAssignment>;

// Statuses of the text-field walk and search.
inline constexpr int32_t kTextFieldEnd = -1;     // no field after this one
inline constexpr int32_t kNoSuchTextField = -2;  // the id is not one of this action's
inline constexpr int32_t kNoSearchEngine = -3;   // a search without an engine attached

// The base class of every action of an application file, and itself the plain Results action
// (type 'null'), which only returns its HTML.
//
// It holds what every action shares: name, type code, the three HTML texts, the comment, the
// result assignments, the parent's name and two editor flags. What a class stores and what Find
// searches is described by its ActionDescription (action_description.h), which the file
// operations and the text-field walk go through. A copy is a complete, detached copy: Clone.
//
// Actions are data plus validation (CheckStructure) and the run-time walk (NextNode). Running an
// action on a data source is the data layer's.
class TQuerySpecification {
 public:
  TQuerySpecification() : TQuerySpecification("null"_cc) {}
  TQuerySpecification(const TQuerySpecification& other) = default;
  TQuerySpecification& operator=(const TQuerySpecification&) = delete;
  virtual ~TQuerySpecification() = default;

  // A deep copy of the same class with every stored field, detached from any tree (no node), in
  // the same document.
  std::unique_ptr<TQuerySpecification> Clone() const;
  // Copies the fields that every action has into an action that may be of another class: name,
  // the HTML texts, comment, assignments, parent name, flags and document. Type, node and version
  // stay the target's.
  void CopyCommonFields(TQuerySpecification& into) const;

  static const ActionDescription& ClassDescription();
  virtual const ActionDescription& Description() const { return ClassDescription(); }

  // Reads the action's sections through the section map that head points to. The name is set
  // from the head by the caller. Any section that cannot be read fails the action.
  Status Read(TDiskFile& file, const TQueryHead& head);
  // Reads one section; a tag that the class does not know is skipped.
  virtual Status ReadSection(TDiskFile& file, const TQuerySection& section);
  // Writes the sections and the section map at position, advancing it, and fills head (which the
  // caller writes).
  Status Write(TDiskFile& file, int32_t& position, TQueryHead& head) const;
  // Writes every section of the description at position, advancing it, and lists them.
  virtual Status WriteSections(TDiskFile& file, int32_t& position, TQuerySectionList& list) const;

  // An estimate of the bytes the action occupies: the object and what was read into it.
  virtual int32_t GetMemorySize() const { return memorySize_; }

  // The run-time walk: the node to visit after this action's node, given the node visited just
  // before (from). A leaf hands control back to its parent.
  virtual TQueryNode* NextNode(TQueryNode* from, TActionContext* ctx, int32_t* withReturn,
                               CText* targetFile, CText* targetAction);
  // Whether the action's place in the tree is valid; run by the loader's validation. A plain
  // action must be a leaf.
  virtual bool CheckStructure(TQueryDocument* doc);
  virtual bool IsContainer() const { return false; }
  virtual bool IsGroup() const { return false; }
  virtual bool IsLoop() const { return false; }
  virtual void Describe(CText& label, CText& detail) const;
  virtual TDataSourceDescription* GetDataSourceDescription() { return nullptr; }

  // The searchable texts, walked in the order of the description. Ids 1 name, 2 comment,
  // 3 results HTML, 4 no-results HTML, 5 error HTML; each class adds its own. Results: 0, or
  // kTextFieldEnd after the last field, kNoSuchTextField for an id the action does not have.
  int32_t FirstTextField(int32_t& id, int32_t& index) const;
  // Moves to the field after (id, index); id 0 stands for the first field. An index past the
  // rows of a known id moves on to the field after them.
  int32_t NextTextField(int32_t& id, int32_t& index) const;
  bool HasTextField(int32_t id, int32_t index) const;
  // out is empty unless the field exists.
  int32_t GetTextField(CText& out, int32_t id, int32_t index) const;
  int32_t SetTextField(const CText& text, int32_t id, int32_t index);

  // Find and replace over the text fields, with the engine attached by SetSearchEngine.
  //
  // FindInTextFields searches the field (id, index) from start, then every later field from its
  // beginning; id 0 starts at the first field, and a field the action does not have moves on to
  // the next one. FindNextInTextFields goes on after the current match. Both answer 0 when found
  // (the match then names the field), kTextFieldEnd after the last field, or a failure.
  // ReplaceAllInTextFields replaces every match from the current one on, in its field and every
  // later one, and stores each changed text back; it answers kTextFieldEnd when done.
  void SetSearchEngine(CSearchEngine* engine) { engine_ = engine; }
  void ClearSearchEngine() { engine_ = nullptr; }
  int32_t FindInTextFields(CActionMatch& match, int32_t id, int32_t index, int32_t start);
  int32_t FindNextInTextFields(CActionMatch& match);
  int32_t ReplaceAllInTextFields(CActionMatch& match);

  FourCC GetType() const { return type_; }
  uint32_t GetVersion() const { return version_; }

  // Names are cut to kMaxActionName characters, the most the head stores; parent names likewise,
  // so that they keep matching.
  void GetName(CText& out) const { out = name_; }
  const CText& Name() const { return name_; }
  void SetName(const CText& name);
  void GetParentName(CText& out) const { out = parentName_; }
  const CText& ParentName() const { return parentName_; }
  void SetParentName(const CText& name);

  void GetResultsHTML(CData& out) const { out.AssignData(results_); }
  void SetResultsHTML(const CData* html);
  void GetNoResultsHTML(CData& out) const { out.AssignData(noResults_); }
  void SetNoResultsHTML(const CData* html);
  void GetErrorHTML(CData& out) const { out.AssignData(error_); }
  void SetErrorHTML(const CData* html);
  void GetComment(CText& out) const { out = comment_; }
  void SetComment(const CText& comment) { comment_ = comment; }

  const CGlobalAssignmentArray& GetAssignments() const { return assignments_; }
  void SetAssignments(const CGlobalAssignmentArray* assignments);

  bool GetPush() const { return push_; }
  void SetPush(bool on) { push_ = on; }
  bool GetExpanded() const { return expanded_; }
  void SetExpanded(bool on) { expanded_ = on; }

  TQueryDocument* GetDocument() const { return document_; }
  void SetDocument(TQueryDocument* document) { document_ = document; }
  TQueryNode* GetNode() const { return node_; }
  void SetNode(TQueryNode* node) { node_ = node; }

 protected:
  explicit TQuerySpecification(FourCC type);

  // The copy behind Clone; every class overrides it as `return CloneAs<TClass>(*this);`.
  virtual std::unique_ptr<TQuerySpecification> CloneObject() const;
  template <class T>
  static std::unique_ptr<TQuerySpecification> CloneAs(const T& self) {
    return std::unique_ptr<TQuerySpecification>(new T(self));
  }
  // The class's own base figure of the memory estimate: the size of its object.
  void SetMemorySizeBase(int32_t size) { memorySize_ = size; }

 private:
  friend class TQuerySpecificationServer;  // turns unknown types into 'null'

  static Status ReadAssignments(TQuerySpecification& action, TDiskFile& file,
                                const TQuerySection& section);
  static Status WriteAssignments(const TQuerySpecification& action, TDiskFile& file, FourCC tag,
                                 int32_t offset, int32_t& size);

  CText results_;
  CText noResults_;
  CText error_;
  CText comment_;
  CGlobalAssignmentArray assignments_;
  uint32_t version_ = 0;  // of the head the action was read with; 0 when made in memory
  int32_t memorySize_;
  CText name_;
  FourCC type_;
  bool push_ = false;
  CText parentName_;
  bool expanded_ = false;
  TQueryDocument* document_ = nullptr;
  DetachedPointer<TQueryNode> node_;
  DetachedPointer<CSearchEngine> engine_;
};

// What the walks of the actions with blocks ask of the tree.
// Whether the node's first child exists and is a container: the action's block.
bool HasBlock(const TQueryNode* node);
// Whether the node holds a Break action.
bool IsBreak(const TQueryNode* node);
// Whether from is a child of self, so that the walk comes back out of self's block.
bool ComesFromBlock(const TQueryNode* from, const TQueryNode* self);

}  // namespace velmo
