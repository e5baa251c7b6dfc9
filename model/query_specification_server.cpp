/*
 * Builds actions from type codes, checks the structure of an action tree, and opens and loads
 * application files. LoadDocument ties the file side together: it gets a file from
 * OpenDocumentFile, passes it to the document's Load along with this server, and turns the status
 * into a document, a document without a root, or null. The methods keep no state between calls;
 * faults go to the action context, and the return value tells the caller only whether the step
 * succeeded.
 */
#include "model/query_specification_server.h"

#include <algorithm>
#include <array>

#include "model/action_context.h"
#include "model/action_types.h"
#include "model/query_document.h"
#include "model/query_specification.h"

namespace velmo {

namespace {

// The error that a failed CheckStructure is reported with, by action type; any other type may
// not have a child.
struct StructureFault {
  FourCC type;
  Status status;
};
constexpr std::array kStructureFaults{
    StructureFault{"bran"_cc, Status::BadBranchTarget},
    StructureFault{"brek"_cc, Status::BreakOutsideLoop},
    StructureFault{"brfa"_cc, Status::MalformedAction},
    StructureFault{"brtr"_cc, Status::MalformedAction},
    StructureFault{"elif"_cc, Status::ElseWithoutIf},
    StructureFault{"else"_cc, Status::ElseWithoutIf},
    StructureFault{"forl"_cc, Status::MalformedAction},
    StructureFault{"goto"_cc, Status::MalformedAction},
    StructureFault{"grop"_cc, Status::MalformedAction},
    StructureFault{"if  "_cc, Status::MalformedAction},
    StructureFault{"igrp"_cc, Status::MalformedAction},
    StructureFault{"sgrp"_cc, Status::MalformedAction},
    StructureFault{"whil"_cc, Status::MalformedAction},
};

// The table is scanned from the front, so the order of its rows does not matter. An 'else' gives
// ElseWithoutIf, while a type without a row, such as 'null', gives NoChildAllowed.
Status StructureFaultOf(FourCC type) {
  for (const StructureFault& fault : kStructureFaults) {
    if (fault.type == type) return fault.status;
  }
  return Status::NoChildAllowed;
}

// Without a context the report is dropped, so ValidateDocument still works and answers by its
// status alone.
void Report(TActionContext* ctx, Status status, const CText& detail) {
  if (ctx != nullptr) ctx->ReportError(status, detail);
}

}  // namespace

std::unique_ptr<TQuerySpecification> TQuerySpecificationServer::CreateSpecification(
    FourCC type) const {
  std::span<const ActionType> types = ActionTypes();
  // The binary search needs ActionTypes() in ascending order of code. A row out of order could be
  // missed, and its type would then quietly become the plain action below.
  auto found = std::lower_bound(types.begin(), types.end(), type,
                                [](const ActionType& row, FourCC code) { return row.code < code; });
  // The search stops at the first code not less than the type, which may be another code or the
  // end, so both tests are needed, the end first.
  if (found != types.end() && found->code == type) return found->make();
  return std::make_unique<TQuerySpecification>();
}

Status TQuerySpecificationServer::ValidateDocument(TQueryDocument& document, TActionContext* ctx) {
  TQueryNode* root = document.GetRootNode();
  if (root == nullptr) {
    Report(ctx, Status::NullNode, CText());
    return Status::CorruptStructure;
  }
  if (root->spec == nullptr) {
    Report(ctx, Status::EmptyNode, CText());
    return Status::CorruptStructure;
  }
  // A wrong root ends the check with this one report; the nodes below it are not visited.
  if (root->spec->GetType() != "cntr"_cc) {
    Report(ctx, Status::ContainerExpected, root->spec->Name());
    return Status::CorruptStructure;
  }
  Status result = Status::Ok;
  // The walk continues after a fault so that one pass reports the later ones too; result never
  // returns to Ok.
  for (TQueryNode* node = root; node != nullptr; node = node->NextInSubtree(root)) {
    if (node->spec == nullptr) {
      Report(ctx, Status::EmptyNode, CText());
      result = Status::CorruptStructure;
    } else if (!node->spec->CheckStructure(&document)) {
      Report(ctx, StructureFaultOf(node->spec->GetType()), node->spec->Name());
      result = Status::CorruptStructure;
    }
  }
  return result;
}

std::unique_ptr<TDataFile> TQuerySpecificationServer::OpenDocumentFile(const CText& path,
                                                                       TActionContext* ctx) const {
  // Once the context provides files, its answer is final: a failed or empty read gives null and
  // the disk is not tried.
  if (ctx != nullptr && ctx->HasFileProvider()) {
    CText provided = path;
    NormalizeFilePath(provided);
    std::vector<uint8_t> image;
    if (!ctx->ReadProvidedFile(provided, image) || image.empty()) return nullptr;
    return std::make_unique<TDataFile>(std::move(image));
  }
  auto file = std::make_unique<TDataFile>();
  if (file->Open(path.GetString(), TDataFile::kReadWhole) != Status::Ok) return nullptr;
  return file;
}

std::unique_ptr<TQueryDocument> TQuerySpecificationServer::LoadDocument(const CText& path,
                                                                        TActionContext& ctx) const {
  std::unique_ptr<TDataFile> file = OpenDocumentFile(path, &ctx);
  if (file == nullptr) {
    ctx.ReportError(Status::BadAppFile, path);
    return nullptr;
  }
  auto document = std::make_unique<TQueryDocument>();
  // The file stays owned here; Load only borrows it, and it is closed whatever the status.
  Status status = document->Load(file.get(), this, &ctx, true);
  (void)file->Close();
  // Files of the previous major version are not run; they must be converted first.
  if (status == Status::Ok && document->GetFileVersion() == kOldFileVersion) {
    status = Status::BadFileVersion;
  }
  // This must come before the general failure test: the caller still gets a document, with its
  // root removed, and nothing more is reported here.
  if (status == Status::CorruptStructure) {
    document->SetRootNode(nullptr);
    return document;
  }
  if (status != Status::Ok) {
    // CorruptFileStructure is reported under the CorruptStructure number, but unlike the case
    // above it ends in null.
    ctx.ReportError(status == Status::CorruptFileStructure ? Status::CorruptStructure : status,
                    path);
    return nullptr;
  }
  return document;
}

}  // namespace velmo
