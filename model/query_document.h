#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "core/four_cc.h"
#include "core/status.h"
#include "core/text.h"
#include "model/disk_file.h"
#include "model/query_head.h"
#include "model/query_node.h"

namespace velmo {

class TActionContext;
class TQuerySpecification;
class TQuerySpecificationServer;

// Load refuses a run-only file when it is not allowed to read one; the editor never is.
inline constexpr Status kRunOnlyRefused = static_cast<Status>(-50);

// An application file in memory: the file's header fields (the default data source with its
// credentials, the file properties, the debug flag) and the tree of actions, which the document
// owns, actions and nodes alike.
//
// The file: a 48-byte head at offset 0, the notice page, then for each action in pre-order its
// sections, its section map and its head, then the document's own sections and its map, which the
// head at 0 points to. All integers are big-endian. A run-only file is the same with everything
// after the notice page scrambled.
class TQueryDocument {
 public:
  TQueryDocument();
  virtual ~TQueryDocument();
  TQueryDocument(const TQueryDocument&) = delete;
  TQueryDocument& operator=(const TQueryDocument&) = delete;

  // Reads the file: the header fields, and with a factory every action, rebuilding the tree from
  // each action's parent name. Results:
  //   Ok                     read and valid;
  //   Status::CorruptStructure read whole, but the tree is not valid (details reported to ctx);
  //                          the document holds the tree, so that unfinished work can be opened;
  //   Status::CorruptFileStructure an action's parent matches no enclosing action: the rest of
  //                          the file is unread;
  //   Status::BadFileVersion a file or action head of a version that cannot be read;
  //   kRunOnlyRefused        a run-only file while allowRunOnly is false;
  //   Status::BadAppFile     a head, map or section that cannot be read (a damaged file);
  //   Status::NoSectionFile  no file.
  // After a failure the document keeps what was read; callers drop it.
  Status Load(TDiskFile* file, const TQuerySpecificationServer* factory, TActionContext* ctx,
              bool allowRunOnly);
  // Writes the whole document, run-only or not. Every failure fails the save and marks the file
  // abandoned, so that a TDataFile opened on a path leaves the old file as it was.
  Status Save(TDiskFile* file, bool runOnly);
  // Saves into the file at path, replacing it only when the whole save succeeded.
  Status SaveFile(const std::filesystem::path& path, bool runOnly);

  Status ReadHeaderField(TDiskFile* file, const TQuerySection& section);
  Status WriteHeaderFields(TDiskFile* file, int32_t& position, TQuerySectionList& list) const;

  TQueryNode* GetRootNode() const { return root_; }
  // Deletes the current tree, actions and nodes, and takes root's (null allowed). Every action of
  // the new tree gets its node and this document.
  void SetRootNode(TQueryNode* root);
  // The node under start (null: the root) whose action has this name, ignoring case;
  // &gNoQueryNode when there is none.
  TQueryNode* FindNode(const CText& name, TQueryNode* start = nullptr) const;

  uint32_t GetFileVersion() const { return fileVersion_; }
  bool IsRunOnly() const { return runOnly_; }
  bool IsDebugMode() const { return debug_ && !runOnly_; }
  void SetDebugMode(bool on) { debug_ = on; }
  int32_t GetMemorySize() const { return memorySize_; }

  FourCC GetHostType() const { return hostType_; }
  void SetHostType(FourCC type) { hostType_ = type; }
  void GetDataSourceName(CText& out) const { out = dataSourceName_; }
  void SetDataSourceName(const CText* text) { Set(dataSourceName_, text); }
  void GetHost(CText& out) const { out = host_; }
  void SetHost(const CText* text) { Set(host_, text); }
  void GetDatabase(CText& out) const { out = database_; }
  void SetDatabase(const CText* text) { Set(database_, text); }
  void GetUser(CText& out) const { out = user_; }
  void SetUser(const CText* text) { Set(user_, text); }
  void GetPassword(CText& out) const { out = password_; }
  void SetPassword(const CText* text) { Set(password_, text); }
  void GetDBMS(CText& out) const { out = dbms_; }
  void SetDBMS(const CText* text) { Set(dbms_, text); }
  void GetDBMSUser(CText& out) const { out = dbmsUser_; }
  void SetDBMSUser(const CText* text) { Set(dbmsUser_, text); }
  void GetDBMSPassword(CText& out) const { out = dbmsPassword_; }
  void SetDBMSPassword(const CText* text) { Set(dbmsPassword_, text); }
  void GetDatabaseUser(CText& out) const { out = databaseUser_; }
  void SetDatabaseUser(const CText* text) { Set(databaseUser_, text); }
  void GetDatabasePassword(CText& out) const { out = databasePassword_; }
  void SetDatabasePassword(const CText* text) { Set(databasePassword_, text); }
  void GetFormText(CText& out) const { out = formText_; }
  void SetFormText(const CText& text) { formText_ = text; }
  void GetASTSignature(CText& out) const { out = astSignature_; }
  void SetASTSignature(const CText& text) { astSignature_ = text; }
  void GetComments(CText& out) const { out = comments_; }
  void SetComments(const CText& text) { comments_ = text; }
  void GetAuthor(CText& out) const { out = author_; }
  void SetAuthor(const CText& text) { author_ = text; }
  void GetTitle(CText& out) const { out = title_; }
  void SetTitle(const CText& text) { title_ = text; }
  void GetVersion(CText& out) const { out = versionText_; }
  void SetVersion(const CText& text) { versionText_ = text; }

  // The document's searchable texts: 11 title, 12 author, 13 version text, 14 comments.
  int32_t FirstTextField(int32_t& id, int32_t& index) const;
  int32_t NextTextField(int32_t& id, int32_t& index) const;
  bool HasTextField(int32_t id, int32_t index) const;
  int32_t GetTextField(CText& out, int32_t id, int32_t index) const;
  int32_t SetTextField(const CText& text, int32_t id, int32_t index);

  // The request engine's document cache keeps these; nothing here reads them.
  int32_t useCount = 0;
  bool cached = false;

 private:
  friend struct DocumentFields;

  static void Set(CText& field, const CText* text) {
    if (text != nullptr) field = *text;
  }
  Status LoadActions(TDiskFile& file, const TQuerySpecificationServer* factory, TActionContext* ctx,
                     const TQuerySectionList& sections);
  Status WriteActions(TDiskFile& file, int32_t& position, TQuerySectionList& list);

  uint32_t fileVersion_ = 0;
  int32_t memorySize_;
  FourCC hostType_;
  CText dataSourceName_;
  CText host_;
  CText database_;
  CText user_;
  CText password_;
  CText dbms_;
  CText dbmsUser_;
  CText dbmsPassword_;
  CText databaseUser_;
  CText databasePassword_;
  CText formText_;
  CText astSignature_;
  CText comments_;
  CText author_;
  CText title_;
  CText versionText_;
  TQueryNode* root_ = nullptr;
  bool debug_ = false;
  bool runOnly_ = false;
};

// Builds a tree over actions in pre-order: the first is the root; each later one becomes the last
// child of the nearest node, walking up from the previous action, whose name equals its parent
// name (ignoring case). Every action gets its node. Null when an action's parent is not found (the
// nodes are freed then, the actions kept and detached) or when there are no actions.
TQueryNode* BuildActionTree(std::span<TQuerySpecification* const> actions);

// Deletes every action and node of the tree under root, root included, without recursion.
void DeleteTree(TQueryNode* root);

}  // namespace velmo
