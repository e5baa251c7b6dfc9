#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "core/text.h"
#include "model/convert/converter.h"
#include "model/convert/v3_tags_converter.h"

namespace velmo {

class TAssignSpecification;
class TIfSpecification;
class TQueryDocument;
class TQuerySpecification;
struct TDataSourceDescription;

// ConvertDocument's answer for a document that is already in the current format.
inline constexpr Status kAlreadyCurrent = static_cast<Status>(-100);

// Turns a query document of the previous major version, loaded by the ordinary reader, into a
// current application file, in place:
//   - every text is converted from the old tag syntax (CV3TagsConverter);
//   - result assignments, which the old server carried out after an action, move into an Assign
//     action after it, or before a branch or a stop, whose HTML moves into a plain action before
//     it;
//   - the old control-flow actions become an If around a Branch or a Return, a Branch, or a
//     Return;
//   - every data-source action gets an explicit data source, and the document's default is
//     cleared.
// A jump that went to a replaced action goes to the first action now standing in its place, and
// replaced actions hand their comments on.
class CV3DocumentConverter : public CConverter {
 public:
  explicit CV3DocumentConverter(MessageQueue* queue);
  ~CV3DocumentConverter() override;

  // Ok when converted (also for no document); kAlreadyCurrent, changing nothing, for a current
  // document; otherwise the failure of an action's text-field walk, the document then partly
  // converted, for the caller to drop.
  Status ConvertDocument(TQueryDocument* document);

  // The document's default data source, with the same credentials for the server and the editor.
  void GetDocumentDataSource(TDataSourceDescription& out) const;

 private:
  // An old branch-like action ('goto' with a target, 'brtr', 'brfa'), later the action that
  // replaced it.
  struct V2Branch {
    TQuerySpecification* action;
    // The name of the action that it jumps to; empty for none.
    void GetTarget(CText& out) const;
    void SetTarget(const CText& name) const;
  };

  Status ConvertTexts(TQuerySpecification& action, CV3TagsConverter& tags);
  void SettleDataSource(TQuerySpecification& action, const TDataSourceDescription& fallback);

  void ConvertStop(TQuerySpecification* stop);
  void MoveBranchContent(const V2Branch& branch);
  void MoveAssignments(TQuerySpecification* action);
  void ConvertBranch(V2Branch& branch);

  CText MakeUniqueName(const CText& name, std::string_view suffix);
  std::unique_ptr<TQuerySpecification> MakeHTMLAction(const TQuerySpecification& action);
  std::unique_ptr<TAssignSpecification> MakeAssignAction(
      TQuerySpecification& action, std::unique_ptr<TQuerySpecification>& purge,
      bool rewriteColumns);
  std::unique_ptr<TIfSpecification> MakeIfAction(const TQuerySpecification& action);
  bool UsesMovedVariables(const TQuerySpecification& action, const std::vector<CText>& names) const;

  // Tree surgery; an inserted or replacing action belongs to the document from then on.
  void InsertBefore(std::unique_ptr<TQuerySpecification> action, TQuerySpecification* before);
  void InsertAfter(std::unique_ptr<TQuerySpecification> action, TQuerySpecification* after);
  void ReplaceAction(TQuerySpecification* old, std::unique_ptr<TQuerySpecification> action);
  void Retarget(const CText& from, const CText& to);

  TQueryDocument* document_ = nullptr;
  std::vector<TQuerySpecification*> stops_;
  std::vector<V2Branch> branches_;
  int32_t nameCounter_ = 0;
};

}  // namespace velmo
