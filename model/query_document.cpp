/*
 * Loads, saves and holds an application document: a row of header fields and a tree of actions.
 * Load reads the head at offset 0, then the section map it points to, and walks that map once,
 * giving "head" sections to the action factory and the others to the header fields. Save runs the
 * other way, writing actions, fields and map first and the head last. Both rest on pre-order: an
 * action follows its parent, so a path of open ancestors is enough to rebuild the tree. The
 * running position and section list are handed from one writer to the next, so the calls must keep
 * their order.
 */
#include "model/query_document.h"

#include <memory>
#include <vector>

#include "core/replace_file.h"
#include "core/string_table.h"
#include "model/action_context.h"
#include "model/action_description.h"
#include "model/action_types.h"
#include "model/data_file.h"
#include "model/query_specification.h"
#include "model/query_specification_server.h"

namespace velmo {

namespace {

// Reads of a damaged file fail with the section file's own status; the loader reports them as
// what they are.
Status LoadFailure(Status status) {
  // Save uses the same status but passes it on untranslated, since a failed write says nothing
  // about the file's content.
  return status == kSectionFileFailed ? Status::BadAppFile : status;
}

// Names the container made when the first action is not one itself, and serves as parent name for
// later actions that give none.
constexpr const char* kTopName = "_top";

// Trees are stored in pre-order, each action naming its parent, so building one keeps the path
// from the root to the node made last. A new action's parent is the nearest node on that path
// that bears its parent's name; 0 when none does.
size_t ParentDepth(const std::vector<TQueryNode*>& path, const TQuerySpecification& action) {
  // Walks up from the newest node, so the innermost of several equal names wins. With path root,
  // A, B and parent name A the result is 2, which makes path[1] the parent.
  size_t depth = path.size();
  while (depth > 0 && !(path[depth - 1]->spec->Name() == action.ParentName())) --depth;
  return depth;
}

// Links a node for the action as the last child of path[depth - 1] and makes it the path's end.
void AppendOnPath(std::vector<TQueryNode*>& path, size_t depth, TQuerySpecification* action) {
  // Needs a depth of at least 1; callers must deal with 0 first. From here on the node points to
  // the action, and DeleteTree frees both.
  TQueryNode* parent = path[depth - 1];
  auto* node = new TQueryNode(action);
  action->SetNode(node);
  node->parent = parent;
  // A parent at the end of the path was made last and has no child yet. Otherwise path[depth] is
  // the parent's latest child: with path root, A, B and depth 1, the new node becomes A's sibling
  // and the path shrinks to root, new. The link must be made before the resize drops A.
  if (depth == path.size()) {
    parent->firstChild = node;
  } else {
    path[depth]->nextSibling = node;
  }
  path.resize(depth);
  path.push_back(node);
}

}  // namespace

// The document's own sections, in the order written.
struct DocumentFields {
  enum class Kind { Text, Cipher };
  struct Field {
    FourCC tag;
    CText TQueryDocument::*text;
    Kind kind;
  };
  using D = TQueryDocument;
  // Two tables, because the debug flag is written between them and is a section without content,
  // not a text.
  static constexpr Field kBeforeDebug[] = {
      {"dsrc"_cc, &D::dataSourceName_, Kind::Text},
      {"host"_cc, &D::host_, Kind::Text},
      {"data"_cc, &D::database_, Kind::Text},
      {"user"_cc, &D::user_, Kind::Cipher},
      {"pass"_cc, &D::password_, Kind::Cipher},
      {"dbms"_cc, &D::dbms_, Kind::Text},
      {"dbmu"_cc, &D::dbmsUser_, Kind::Cipher},
      {"dbmp"_cc, &D::dbmsPassword_, Kind::Cipher},
      {"dbun"_cc, &D::databaseUser_, Kind::Cipher},
      {"dbpw"_cc, &D::databasePassword_, Kind::Cipher},
      {"form"_cc, &D::formText_, Kind::Text},
  };
  static constexpr Field kAfterDebug[] = {
      {"asts"_cc, &D::astSignature_, Kind::Text}, {"cmnt"_cc, &D::comments_, Kind::Text},
      {"athr"_cc, &D::author_, Kind::Text},       {"titl"_cc, &D::title_, Kind::Text},
      {"vers"_cc, &D::versionText_, Kind::Text},
  };
  // The searchable texts, in the order of the walk.
  static constexpr CText TQueryDocument::*kTextFields[] = {&D::title_, &D::author_,
                                                           &D::versionText_, &D::comments_};
  // A field's id is this number plus its index in kTextFields, so reordering that array changes
  // what the ids mean.
  static constexpr int32_t kFirstTextField = 11;

  static const Field* Find(FourCC tag) {
    for (const Field& field : kBeforeDebug) {
      if (field.tag == tag) return &field;
    }
    for (const Field& field : kAfterDebug) {
      if (field.tag == tag) return &field;
    }
    // Null for an unlisted tag, which lets the reader pass over sections it does not know.
    return nullptr;
  }

  static Status Write(const TQueryDocument& document, std::span<const Field> fields,
                      TDiskFile& file, int32_t& position, TQuerySectionList& list) {
    for (const Field& field : fields) {
      const CText& text = document.*field.text;
      // An empty text gets no section at all; on loading, the field then keeps the value it had,
      // which is empty in a new document.
      if (text.IsEmpty()) continue;
      int32_t size = 0;
      Status status = field.kind == Kind::Cipher
                          ? detail::WriteCipherText(file, field.tag, position, size, text)
                          : file.WriteText(field.tag, position, size, text, true);
      if (status != Status::Ok) return status;
      list.push_back({field.tag, position, size});
      // Compared by subtraction, because adding first could overflow a signed integer, which is
      // undefined.
      if (size > INT32_MAX - position) return kSectionFileFailed;
      position += size;
    }
    return Status::Ok;
  }
};

TQueryDocument::TQueryDocument()
    : memorySize_(static_cast<int32_t>(sizeof(TQueryDocument))), hostType_("dflt"_cc) {}

TQueryDocument::~TQueryDocument() { DeleteTree(root_); }

Status TQueryDocument::Load(TDiskFile* file, const TQuerySpecificationServer* factory,
                            TActionContext* ctx, bool allowRunOnly) {
  if (file == nullptr) return Status::NoSectionFile;
  // The head at 0 is stored plain even in a run-only file, since its type is what tells whether
  // the rest is scrambled.
  file->SetScrambled(false);
  TQueryHead head;
  if (Status status = ReadQueryHead(*file, 0, head); status != Status::Ok) {
    return LoadFailure(status);
  }
  // Checked before the tree is dropped, so a file refused here leaves the current actions in
  // place.
  if (!IsReadableVersion(head.version)) return Status::BadFileVersion;
  fileVersion_ = head.version;
  // LoadActions takes a null root as the sign that it is at the first action, so the old tree has
  // to go first.
  SetRootNode(nullptr);
  runOnly_ = head.type == "rdoc"_cc;
  if (runOnly_) {
    if (!allowRunOnly) return kRunOnlyRefused;
    file->SetScrambled(true);
  }
  TQuerySectionList sections;
  Status status = ReadSectionMap(*file, head.mapOffset, head.sectionCount, sections);
  if (status == Status::Ok) status = LoadActions(*file, factory, ctx, sections);
  // Reached on success and failure alike, so that the caller gets the file back unscrambled.
  file->SetScrambled(false);
  if (status != Status::Ok) return LoadFailure(status);
  // Validation needs the complete tree, and its status goes out as it is, without passing through
  // LoadFailure.
  return TQuerySpecificationServer::ValidateDocument(*this, ctx);
}

Status TQueryDocument::LoadActions(TDiskFile& file, const TQuerySpecificationServer* factory,
                                   TActionContext* ctx, const TQuerySectionList& sections) {
  // The ancestors of the action read last, root first. Actions come in pre-order, so a parent is
  // always one of them, and each one's last child is the next one on this path.
  std::vector<TQueryNode*> path;
  for (const TQuerySection& section : sections) {
    // Section order matters for "head" entries, whose sequence is the pre-order of the tree; the
    // other tags may stand anywhere in the map.
    if (section.tag != "head"_cc) {
      if (Status status = ReadHeaderField(&file, section); status != Status::Ok) return status;
      continue;
    }
    TQueryHead head;
    if (Status status = ReadQueryHead(file, section.offset, head); status != Status::Ok) {
      return status;
    }
    // An action of a newer version than can be read would be lost by the next save. Older
    // actions are read like the file's own.
    if (head.version > kFileVersion && head.version != kLongAssignFileVersion) {
      return Status::BadFileVersion;
    }
    // Without a factory the header fields are still read and action versions still checked, but no
    // tree is built.
    if (factory == nullptr) continue;

    // Held by the unique_ptr until a node takes it over, so the early returns below free an action
    // that was not linked yet.
    std::unique_ptr<TQuerySpecification> action = factory->CreateSpecification(head.type);
    action->SetName(head.name);
    if (Status status = action->Read(file, head); status != Status::Ok) return status;
    action->SetDocument(this);
    AddMemorySize(memorySize_, action->GetMemorySize());

    if (root_ == nullptr) {
      if (action->GetType() == "cntr"_cc) {
        root_ = new TQueryNode(action.release());
        root_->spec->SetNode(root_);
        path.push_back(root_);
      } else {
        // The first action is not a container, so one is made above it to give later top-level
        // actions a common parent. Its name must equal the parent name set on the action below, or
        // a later save and load would not match them.
        std::unique_ptr<TQuerySpecification> top = factory->CreateSpecification("cntr"_cc);
        top->SetName(kTopName);
        top->SetParentName(kTopName);
        top->SetDocument(this);
        root_ = new TQueryNode(top.release());
        root_->spec->SetNode(root_);
        action->SetParentName(kTopName);
        auto* node = new TQueryNode(action.release());
        node->spec->SetNode(node);
        root_->firstChild = node;
        node->parent = root_;
        // Both nodes go on the path: the next action may be a child of the first action or its
        // sibling under the new root.
        path = {root_, node};
      }
    } else {
      if (action->ParentName().IsEmpty()) action->SetParentName(kTopName);
      const size_t depth = ParentDepth(path, *action);
      // Tested before release, so the unplaced action is freed here while the nodes linked so far
      // stay in the document's tree.
      if (depth == 0) return Status::CorruptFileStructure;
      AppendOnPath(path, depth, action.release());
    }
    if (ctx != nullptr) ctx->Yield(0);
  }
  return Status::Ok;
}

Status TQueryDocument::ReadHeaderField(TDiskFile* file, const TQuerySection& section) {
  if (file == nullptr) return Status::NoSectionFile;
  Status status = Status::Ok;
  if (section.tag == "htyp"_cc) {
    int32_t value = 0;
    status = file->ReadLong(section.tag, section.offset, section.size, value);
    if (status == Status::Ok) hostType_ = FourCC(static_cast<uint32_t>(value));
  } else if (section.tag == "dbug"_cc) {
    // The section has no content; being present is what turns the flag on.
    debug_ = true;
  } else if (const DocumentFields::Field* field = DocumentFields::Find(section.tag)) {
    status = field->kind == DocumentFields::Kind::Cipher
                 ? detail::ReadCipherText(*file, section, this->*field->text)
                 : file->ReadText(section.tag, section.offset, section.size, this->*field->text);
  }
  // Sections with unknown tags count here too, as their status is still Ok.
  if (status == Status::Ok) AddMemorySize(memorySize_, section.size);
  return status;
}

Status TQueryDocument::WriteHeaderFields(TDiskFile* file, int32_t& position,
                                         TQuerySectionList& list) const {
  if (file == nullptr) return Status::NoSectionFile;
  int32_t size = 0;
  if (Status status =
          file->WriteLong("htyp"_cc, position, size, static_cast<int32_t>(hostType_.Value()));
      status != Status::Ok) {
    return status;
  }
  list.push_back({"htyp"_cc, position, size});
  position += size;
  if (Status status =
          DocumentFields::Write(*this, DocumentFields::kBeforeDebug, *file, position, list);
      status != Status::Ok) {
    return status;
  }
  // Listed with size 0 and without moving position, so the next section starts at the same offset.
  if (debug_) list.push_back({"dbug"_cc, position, 0});
  return DocumentFields::Write(*this, DocumentFields::kAfterDebug, *file, position, list);
}

Status TQueryDocument::Save(TDiskFile* file, bool runOnly) {
  if (file == nullptr) return Status::NoSectionFile;
  file->SetScrambled(false);
  // The lambda gathers the many early returns into one exit, where scrambling is switched off and
  // a failed file is abandoned.
  Status status = [&] {
    // Reserves room for the head, whose map offset and section count are known only once
    // everything else is written.
    uint8_t placeholder[TQueryHead::kSize] = {};
    if (Status s = file->WriteBytes("head"_cc, 0, TQueryHead::kSize, placeholder);
        s != Status::Ok) {
      return s;
    }
    int32_t position = TQueryHead::kSize;
    CText notice;
    LoadTypedStringResource(kPageTypeHtml, kNoticePage, notice);
    // The notice is written before scrambling starts and is not entered in the list, so Load does
    // not come across it. Actions then begin at 48 plus its size, or at 48 without it.
    if (!notice.IsEmpty()) {
      int32_t size = 0;
      if (Status s = file->WriteText("blur"_cc, position, size, notice, true); s != Status::Ok) {
        return s;
      }
      position += size;
    }
    file->SetScrambled(runOnly);
    TQuerySectionList list;
    if (Status s = WriteActions(*file, position, list); s != Status::Ok) return s;
    if (Status s = WriteHeaderFields(file, position, list); s != Status::Ok) return s;
    TQueryHead head;
    head.version = kFileVersion;
    head.type = runOnly ? "rdoc"_cc : "docu"_cc;
    // Taken before the map is written, so it is the offset where the map starts.
    head.mapOffset = position;
    head.sectionCount = static_cast<int32_t>(list.size());
    if (Status s = WriteSectionMap(*file, list, position); s != Status::Ok) return s;
    // Must come before the head is written, as Load reads that head unscrambled.
    file->SetScrambled(false);
    return WriteQueryHead(*file, 0, head);
  }();
  file->SetScrambled(false);
  if (status != Status::Ok) file->Abandon();
  return status;
}

Status TQueryDocument::WriteActions(TDiskFile& file, int32_t& position, TQuerySectionList& list) {
  for (TQueryNode* node = root_; node != nullptr; node = node->NextInSubtree(root_)) {
    TQuerySpecification* action = node->spec;
    if (action == nullptr) return Status::EmptyNode;
    // The tree decides the parent name, whatever the action held before, so moved actions and
    // renamed parents load back in place. This changes the action in memory, and it needs a parent
    // node even for the root.
    action->SetParentName(node->parent->spec != nullptr ? node->parent->spec->Name() : CText());
    TQueryHead head;
    if (Status status = action->Write(file, position, head); status != Status::Ok) return status;
    // The action's own Write comes first: it fills in the head and moves position past its data,
    // so the head lands behind what it describes.
    if (Status status = WriteQueryHead(file, position, head); status != Status::Ok) return status;
    list.push_back({"head"_cc, position, TQueryHead::kSize});
    if (position > INT32_MAX - TQueryHead::kSize) return kSectionFileFailed;
    position += TQueryHead::kSize;
  }
  return Status::Ok;
}

Status TQueryDocument::SaveFile(const std::filesystem::path& path, bool runOnly) {
  // The document is built in memory first, so a failed Save returns before the file at path is
  // touched. The bytes belong to image, which has to live until ReplaceFile returns.
  TDataFile image;
  image.OpenImage();
  if (Status status = Save(&image, runOnly); status != Status::Ok) return status;
  std::span<const uint8_t> bytes = image.Bytes();
  return ReplaceFile(path,
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TQueryDocument::SetRootNode(TQueryNode* root) {
  // Without this, setting the current root again would delete the very tree that is to be kept.
  if (root == root_) return;
  DeleteTree(root_);
  root_ = root;
  for (TQueryNode* node = root_; node != nullptr; node = node->NextInSubtree(root_)) {
    if (node->spec == nullptr) continue;
    node->spec->SetNode(node);
    node->spec->SetDocument(this);
  }
}

TQueryNode* TQueryDocument::FindNode(const CText& name, TQueryNode* start) const {
  TQueryNode* top = start != nullptr ? start : root_;
  // The start node itself is tested too, and the first match in pre-order wins when names repeat.
  for (TQueryNode* node = top; node != nullptr; node = node->NextInSubtree(top)) {
    if (node->spec != nullptr && node->spec->Name() == name) return node;
  }
  return &gNoQueryNode;
}

int32_t TQueryDocument::FirstTextField(int32_t& id, int32_t& index) const {
  id = DocumentFields::kFirstTextField;
  index = 0;
  return 0;
}

int32_t TQueryDocument::NextTextField(int32_t& id, int32_t& index) const {
  constexpr int32_t last = DocumentFields::kFirstTextField +
                           static_cast<int32_t>(std::size(DocumentFields::kTextFields)) - 1;
  // Id 0 counts as the title, so the step below leads to 12. From 14, the last, the end code is
  // returned and id stays 14; ids outside 11 to 14 are refused with id and index untouched.
  if (id == 0) id = DocumentFields::kFirstTextField;
  if (id < DocumentFields::kFirstTextField || id > last) return kNoSuchTextField;
  index = 0;
  if (id == last) return kTextFieldEnd;
  ++id;
  return 0;
}

// The index is ignored, as these fields hold a single text.
bool TQueryDocument::HasTextField(int32_t id, int32_t) const {
  return id >= DocumentFields::kFirstTextField &&
         id < DocumentFields::kFirstTextField +
                  static_cast<int32_t>(std::size(DocumentFields::kTextFields));
}

int32_t TQueryDocument::GetTextField(CText& out, int32_t id, int32_t index) const {
  // Emptied first, so an unknown id leaves no old text in out. Id 13, for example, picks
  // kTextFields[2], the version text.
  out.Empty();
  if (!HasTextField(id, index)) return kNoSuchTextField;
  out = this->*DocumentFields::kTextFields[id - DocumentFields::kFirstTextField];
  return 0;
}

int32_t TQueryDocument::SetTextField(const CText& text, int32_t id, int32_t index) {
  if (!HasTextField(id, index)) return kNoSuchTextField;
  this->*DocumentFields::kTextFields[id - DocumentFields::kFirstTextField] = text;
  return 0;
}

TQueryNode* BuildActionTree(std::span<TQuerySpecification* const> actions) {
  if (actions.empty()) return nullptr;
  auto* root = new TQueryNode(actions[0]);
  actions[0]->SetNode(root);
  std::vector<TQueryNode*> path{root};
  for (size_t i = 1; i < actions.size(); ++i) {
    TQuerySpecification* action = actions[i];
    const size_t depth = ParentDepth(path, *action);
    if (depth == 0) {
      // Detaches the actions linked so far while the nodes can still be walked; the action that
      // failed never got a node. Deleting the root then frees the nodes but not the actions, which
      // stay with the caller.
      for (TQueryNode* node = root; node != nullptr; node = node->NextInSubtree(root)) {
        node->spec->SetNode(nullptr);
      }
      delete root;
      return nullptr;
    }
    AppendOnPath(path, depth, action);
  }
  return root;
}

void DeleteTree(TQueryNode* root) {
  if (root == nullptr) return;
  // The nodes are collected before anything is freed, so the walk never meets a deleted one.
  // Actions go first, while their nodes still exist, and clearing spec leaves no node pointing to
  // a freed action.
  std::vector<TQueryNode*> nodes;
  for (TQueryNode* node = root; node != nullptr; node = node->NextInSubtree(root)) {
    nodes.push_back(node);
  }
  for (TQueryNode* node : nodes) {
    delete node->spec;
    node->spec = nullptr;
  }
  delete root;  // and every node below it
}

}  // namespace velmo
