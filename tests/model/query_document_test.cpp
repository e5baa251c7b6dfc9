/*
 * Checks that documents survive a save and a load byte for byte, and that damaged, newer, run-only
 * or unfinished files end in a definite status. A test usually builds a document or reads a
 * sample, turns it into bytes with SaveImage, patches single fields and hands the result to
 * LoadImage. The helpers find those fields: DocumentMap reads the map that the file head points
 * to, ActionMap follows one of its entries to an action head and that action's own map, and Entry
 * picks a section by its tag. Further tests cover saving to disk, tree building and loading
 * through the factory.
 */
#include "model/query_document.h"

#include <gtest/gtest.h>

#include <set>

#include "core/field_codec.h"
#include "model/action_types.h"
#include "model/actions/structural_actions.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_paths.h"

namespace velmo {
namespace {

using test::LoadImage;
using test::MakeDocument;
using test::ReadFileBytes;
using test::RecordingContext;
using test::SaveImage;
using test::TempFolder;
using test::WriteFileBytes;

// Built from pointer and count, so a comparison covers all counted characters and does not stop at
// a NUL inside the text.
std::string Text(const CText& text) { return std::string(text.GetString(), text.GetCharCount()); }

std::vector<uint8_t> Sample(const char* name) {
  return ReadFileBytes(test::SourcePath(std::string("tests/data/") + name));
}

// Offsets are absolute positions in the image. Neither this helper nor PutU32 checks the range, so
// four bytes must lie behind the offset.
uint32_t U32(const std::vector<uint8_t>& image, size_t offset) {
  return LoadUInt32(image.data() + offset, Endian::Big);
}
void PutU32(std::vector<uint8_t>& image, size_t offset, uint32_t value) {
  StoreUInt32(image.data() + offset, value, Endian::Big);
}

// The entries of a plain file's document map, and of the map of its n-th action.
TQuerySectionList DocumentMap(const std::vector<uint8_t>& image) {
  TDataFile file(image);
  TQuerySectionList list;
  // The file head holds the map's offset at byte 8 and its number of entries at byte 12.
  EXPECT_EQ(ReadSectionMap(file, static_cast<int32_t>(U32(image, 8)),
                           static_cast<int32_t>(U32(image, 12)), list),
            Status::Ok);
  return list;
}
// The index n counts entries of the document map. It serves as an action number because the images
// patched here list their action heads first, in tree order: with "_top" and "A", n = 1 is the
// head of "A". An n past the end makes at() throw.
TQuerySectionList ActionMap(const std::vector<uint8_t>& image, size_t n,
                            TQueryHead* head = nullptr) {
  TDataFile file(image);
  TQueryHead actionHead;
  EXPECT_EQ(ReadQueryHead(file, DocumentMap(image).at(n).offset, actionHead), Status::Ok);
  // A test that patches the action's map needs the head as well, because its mapOffset says where
  // the entries start.
  if (head != nullptr) *head = actionHead;
  TQuerySectionList list;
  EXPECT_EQ(ReadSectionMap(file, actionHead.mapOffset, actionHead.sectionCount, list), Status::Ok);
  return list;
}
TQuerySection Entry(const TQuerySectionList& list, FourCC tag) {
  for (const TQuerySection& s : list) {
    if (s.tag == tag) return s;
  }
  // ADD_FAILURE marks the test as failed but does not leave the function, so some section still
  // has to be returned.
  ADD_FAILURE() << "no section " << tag.ToString();
  return list.front();
}

// Every action type that the file's heads name is one that the factory makes.
bool FactoryKnowsEveryType(const std::vector<uint8_t>& image, std::string& missing) {
  // A set names each unknown type once, however many actions use it.
  std::set<std::string> unknown;
  for (const TQuerySection& entry : DocumentMap(image)) {
    if (entry.tag != "head"_cc) continue;
    // An action head starts with a 4-byte version and the type follows it, hence the 4. The type
    // is read from the raw bytes because a loaded document would no longer show an unknown one.
    FourCC type = FourCC::FromBytes(image.data() + entry.offset + 4, Endian::Big);
    bool known = false;
    for (const ActionType& row : ActionTypes()) known = known || row.code == type;
    if (!known) unknown.insert(type.ToString());
  }
  for (const std::string& type : unknown) missing += "'" + type + "' ";
  return unknown.empty();
}

TEST(QueryDocumentTest, MinimalFileSavesBackByteForByte) {
  std::vector<uint8_t> original = Sample("minimal.vaf");
  TQueryDocument document;
  ASSERT_EQ(LoadImage(original, document), Status::Ok);
  // Comparing whole images covers the order of the sections and their offsets, not only the
  // values.
  EXPECT_EQ(SaveImage(document), original);
  ASSERT_NE(document.GetRootNode(), nullptr);
  EXPECT_EQ(document.GetRootNode()->spec->GetType(), "cntr"_cc);
}

TEST(QueryDocumentTest, SampleFilesSaveBackByteForByte) {
  std::vector<uint8_t> original = Sample("sample.vaf");
  std::string missing;
  // An unknown type would be saved as 'null', so every type of the sample must be made.
  ASSERT_TRUE(FactoryKnowsEveryType(original, missing)) << "the factory does not make " << missing;
  TQueryDocument document;
  ASSERT_EQ(LoadImage(original, document), Status::Ok);
  EXPECT_EQ(SaveImage(document), original);
  // Saving the same document as run-only must give exactly the stored run-only sample, so the
  // scrambling has to be repeatable.
  EXPECT_EQ(SaveImage(document, true), Sample("sample-runonly.vaf"));

  TQueryDocument runOnly;
  EXPECT_EQ(LoadImage(Sample("sample-runonly.vaf"), runOnly), kRunOnlyRefused);
  TQueryDocument allowed;
  // The third argument permits run-only files. Without it the same bytes are refused, as checked
  // just above.
  ASSERT_EQ(LoadImage(Sample("sample-runonly.vaf"), allowed, true), Status::Ok);
  EXPECT_TRUE(allowed.IsRunOnly());
  EXPECT_FALSE(allowed.IsDebugMode());
  // A document loaded from the run-only file and saved as a plain one gives back the plain sample,
  // so the run-only form loses nothing.
  EXPECT_EQ(SaveImage(allowed), original);
}

// A shortened file may still happen to load, so the test does not demand an error. It demands that
// no length crashes the loader and that whatever loads can be saved again.
TEST(QueryDocumentTest, EveryTruncationFailsOrLoadsSoundly) {
  for (const char* name : {"minimal.vaf", "sample.vaf", "sample-runonly.vaf", "old.qry"}) {
    std::vector<uint8_t> original = Sample(name);
    // The lengths run from 0 to size - 1: the empty file is tried, the whole one is not.
    for (size_t length = 0; length < original.size(); ++length) {
      std::vector<uint8_t> cut(original.begin(), original.begin() + length);
      TQueryDocument document;
      // Run-only files are permitted here, otherwise the cuts of the run-only sample would stop at
      // the refusal and never reach the reading of the body.
      Status status = LoadImage(cut, document, true);
      if (status == Status::Ok) EXPECT_FALSE(SaveImage(document).empty()) << name << length;
    }
  }
}

TEST(QueryDocumentTest, AnEmptyDocumentSavesItsHeaderAndFailsValidation) {
  TQueryDocument document;
  std::vector<uint8_t> image = SaveImage(document);
  CText notice;
  TQuerySectionList map = DocumentMap(image);
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map[0].tag, "htyp"_cc);
  EXPECT_EQ(map[0].size, 4);
  EXPECT_EQ(U32(image, map[0].offset), "dflt"_cc.Value());
  // The map is the last thing in the file. After the 4 bytes of the 'htyp' value come the map's 4
  // leading bytes and one entry of 12 bytes.
  EXPECT_EQ(image.size(), static_cast<size_t>(map[0].offset) + 4 + 4 + 12);
  // The file head takes 48 bytes and the notice page starts right behind it.
  EXPECT_EQ(std::string(image.begin() + 48, image.begin() + 54), "<HTML>");

  TQueryDocument back;
  RecordingContext ctx;
  // The file itself is readable; it is the missing action tree that fails. The context receives
  // the error as a number, a space and a detail, and the detail is empty here.
  EXPECT_EQ(LoadImage(image, back, false, &ctx), Status::CorruptStructure);
  EXPECT_EQ(ctx.errors, std::vector<std::string>{"-520 "});
}

TEST(QueryDocumentTest, HeaderFieldsAndCredentialsSurvive) {
  TQueryDocument document;
  CText user("scott"), password("tiger"), host("db1");
  document.SetUser(&user);
  document.SetPassword(&password);
  document.SetHost(&host);
  document.SetHostType("odbc"_cc);
  document.SetTitle("Title");
  document.SetAuthor("Author");
  document.SetVersion("1.0");
  document.SetComments("Notes");
  document.SetFormText("form");
  document.SetASTSignature("sig");
  document.SetDebugMode(true);
  std::vector<uint8_t> image = SaveImage(document);
  TQuerySectionList map = DocumentMap(image);
  TQuerySection pass = Entry(map, "pass"_cc);
  // The password must not stand in the file as plain text, yet it has to come back readable below.
  EXPECT_NE(std::string(image.begin() + pass.offset, image.begin() + pass.offset + 5), "tiger");
  // The debug flag is stored by the mere presence of its section, which has no content.
  EXPECT_EQ(Entry(map, "dbug"_cc).size, 0);

  TQueryDocument back;
  // Validation runs after the header fields are read, so they can be checked although the load
  // reports a failure. This is why the line uses EXPECT and not ASSERT.
  EXPECT_EQ(LoadImage(image, back), Status::CorruptStructure);  // no actions
  CText out;
  back.GetPassword(out);
  EXPECT_EQ(Text(out), "tiger");
  back.GetUser(out);
  EXPECT_EQ(Text(out), "scott");
  EXPECT_EQ(back.GetHostType(), "odbc"_cc);
  EXPECT_TRUE(back.IsDebugMode());
  EXPECT_EQ(SaveImage(back), image);
}

TEST(QueryDocumentTest, TheTreeIsRebuiltFromParentNames) {
  // The first action is no container: a root "_top" is made above it. Parent names match
  // ignoring case, and an empty one means the root.
  auto document = MakeDocument(
      {{"grop"_cc, "Group", ""}, {"cntr"_cc, "Block", "Group"}, {"null"_cc, "Inner", "Block"}});
  ASSERT_NE(document, nullptr);
  std::vector<uint8_t> image = SaveImage(*document);
  // Lower-case the Inner action's parent name.
  TQueryHead head;
  // Section offsets are absolute in the image, so the name's bytes can be checked and changed in
  // place. The third action is "Inner", hence index 2.
  TQuerySection pare = Entry(ActionMap(image, 2, &head), "pare"_cc);
  ASSERT_EQ(std::string(image.begin() + pare.offset, image.begin() + pare.offset + 5), "Block");
  image[pare.offset] = 'b';

  TQueryDocument back;
  ASSERT_EQ(LoadImage(image, back), Status::Ok);
  TQueryNode* root = back.GetRootNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Text(root->spec->Name()), "_top");
  // The root names itself as its parent, which is how "_top" is recognised as the top of the tree.
  EXPECT_EQ(Text(root->spec->ParentName()), "_top");
  ASSERT_NE(root->firstChild, nullptr);
  EXPECT_EQ(Text(root->firstChild->spec->Name()), "Group");
  // The empty parent name was replaced by the name of the root when the tree was built.
  EXPECT_EQ(Text(root->firstChild->spec->ParentName()), "_top");
  TQueryNode* inner = back.FindNode("INNER");
  // A failed search returns the address of gNoQueryNode and not null, so a null check would not
  // notice a miss.
  ASSERT_NE(inner, &gNoQueryNode);
  EXPECT_EQ(Text(inner->parent->spec->Name()), "Block");
  // Loading must also set the links back from the action to its node and to the document that
  // holds it.
  EXPECT_EQ(inner->spec->GetNode(), inner);
  EXPECT_EQ(inner->spec->GetDocument(), &back);
  EXPECT_EQ(back.FindNode("nobody"), &gNoQueryNode);

  // Without its 'pare' section the Inner action belongs to the root.
  TQuerySectionList sections = ActionMap(image, 2, &head);
  for (size_t i = 0; i < sections.size(); ++i) {
    // An entry is tag, offset and size of 4 bytes each, after 4 leading bytes. The tag of entry 1
    // thus lies at mapOffset + 4 + 12. Renaming it to an unknown tag hides the section without
    // moving any byte.
    if (sections[i].tag == "pare"_cc) PutU32(image, head.mapOffset + 4 + i * 12, "zzzz"_cc.Value());
  }
  TQueryDocument orphan;
  ASSERT_EQ(LoadImage(image, orphan), Status::Ok);
  inner = orphan.FindNode("Inner");
  EXPECT_EQ(inner->parent, orphan.GetRootNode());
  EXPECT_EQ(Text(inner->spec->ParentName()), "_top");
}

TEST(QueryDocumentTest, AnUnmatchedParentFailsTheLoad) {
  auto document = MakeDocument(
      {{"cntr"_cc, "_top", "_top"}, {"null"_cc, "A", "_top"}, {"null"_cc, "B", "_top"}});
  std::vector<uint8_t> image = SaveImage(*document);
  TQuerySection pare = Entry(ActionMap(image, 1), "pare"_cc);
  // The parent name of "A" turns from "_top" into "_Xop", which no action bears. The length stays
  // the same, so only the name lookup can fail. The status differs from the CorruptStructure that
  // validation gives.
  image[pare.offset + 1] = 'X';
  TQueryDocument back;
  EXPECT_EQ(LoadImage(image, back), Status::CorruptFileStructure);
}

TEST(QueryDocumentTest, NewerVersionsAndDamagedSectionsFailTheLoadOlderActionsRead) {
  auto document = MakeDocument({{"cntr"_cc, "_top", "_top"}, {"null"_cc, "A", "_top"}});
  document->SetTitle("Title");
  const std::vector<uint8_t> image = SaveImage(*document);
  TQuerySectionList map = DocumentMap(image);

  std::vector<uint8_t> newerFile = image;
  PutU32(newerFile, 0, 0x01000004);
  std::vector<uint8_t> newerAction = image;
  // The version of an action head is its first field and is checked separately from the one at the
  // start of the file.
  PutU32(newerAction, map[1].offset, 0x01000004);
  std::vector<uint8_t> lostTitle = image;
  // The title's map entry points past the end of the file.
  size_t mapOffset = U32(image, 8);
  for (size_t i = 0; i < map.size(); ++i) {
    // The second field of an entry is the offset, hence the extra 4 after the tag.
    if (map[i].tag == "titl"_cc) PutU32(lostTitle, mapOffset + 4 + i * 12 + 4, 0x00FFFFFF);
  }
  std::vector<uint8_t> lostActionMap = image;
  // Byte 8 of an action head holds the offset of that action's map.
  PutU32(lostActionMap, map[1].offset + 8, 0x00FFFFFF);
  std::vector<uint8_t> olderAction = image;
  PutU32(olderAction, map[1].offset, 0x01000000);

  const std::pair<const std::vector<uint8_t>*, Status> cases[] = {
      {&newerFile, Status::BadFileVersion}, {&newerAction, Status::BadFileVersion},
      {&lostTitle, Status::BadAppFile},     {&lostActionMap, Status::BadAppFile},
      {&olderAction, Status::Ok},
  };
  // The pairs hold pointers, so the images are not copied. A new document for each case keeps an
  // earlier failure from affecting the next.
  for (auto [bytes, expected] : cases) {
    TQueryDocument back;
    EXPECT_EQ(LoadImage(*bytes, back), expected);
  }
}

TEST(QueryDocumentTest, AnInvalidTreeStillLoadsAndWithoutAFactoryOnlyTheHeaderDoes) {
  auto document = MakeDocument({{"cntr"_cc, "_top", "_top"}, {"brek"_cc, "Lost", "_top"}});
  document->SetTitle("kept");
  std::vector<uint8_t> image = SaveImage(*document);
  TQueryDocument unfinished;
  // The 'brek' action directly under the root fails validation, but the tree is kept despite the
  // error status.
  EXPECT_EQ(LoadImage(image, unfinished), Status::CorruptStructure);
  EXPECT_NE(unfinished.FindNode("Lost"), &gNoQueryNode) << "unfinished work reopens";

  TQueryDocument header;
  TDataFile file(image);
  // With no factory no action can be made, so the root stays null and validation fails, while the
  // header fields are still filled.
  EXPECT_EQ(header.Load(&file, nullptr, nullptr, false), Status::CorruptStructure);
  EXPECT_EQ(header.GetRootNode(), nullptr);
  CText title;
  header.GetTitle(title);
  EXPECT_EQ(Text(title), "kept");
}

TEST(QueryDocumentTest, RunOnlyFilesAreScrambledAfterTheNotice) {
  auto document = MakeDocument({{"cntr"_cc, "_top", "_top"}, {"null"_cc, "Results", "_top"}});
  std::vector<uint8_t> plain = SaveImage(*document);
  std::vector<uint8_t> runOnly = SaveImage(*document, true);
  ASSERT_EQ(plain.size(), runOnly.size());
  EXPECT_EQ(U32(runOnly, 4), "rdoc"_cc.Value());
  size_t body = 48 + 697;  // the head and the notice page with its NUL stay plain
  // The comparison starts at byte 8 because the type in bytes 4 to 7 differs between the two
  // forms. The plain part ends at 48 + 697 = 745.
  EXPECT_TRUE(std::equal(plain.begin() + 8, plain.begin() + body, runOnly.begin() + 8));
  EXPECT_NE(std::vector<uint8_t>(plain.begin() + body, plain.end()),
            std::vector<uint8_t>(runOnly.begin() + body, runOnly.end()));

  TQueryDocument refused;
  EXPECT_EQ(LoadImage(runOnly, refused), kRunOnlyRefused);
  EXPECT_EQ(refused.GetRootNode(), nullptr);
  TQueryDocument back;
  ASSERT_EQ(LoadImage(runOnly, back, true), Status::Ok);
  EXPECT_NE(back.FindNode("Results"), &gNoQueryNode);
}

TEST(QueryDocumentTest, AFailedSaveLeavesTheOldFileWhole) {
  TempFolder folder;
  std::filesystem::path path = folder / "app.vaf";
  WriteFileBytes(path, Sample("minimal.vaf"));

  // A node without action cannot be written.
  TQueryDocument broken;
  broken.SetRootNode(new TQueryNode);
  // The save fails while the tree is being written, and the file already at that path must keep
  // its old bytes.
  EXPECT_EQ(broken.SaveFile(path, false), Status::EmptyNode);
  EXPECT_EQ(ReadFileBytes(path), Sample("minimal.vaf"));

  {
    // The disk is full.
    auto document = MakeDocument({{"cntr"_cc, "_top", "_top"}});
    // The notice page alone reaches to byte 745, so a limit of 256 bytes stops the write partway.
    // The inner block ends the limit before the later saves, which must succeed.
    test::FileSizeLimit full(256);
    EXPECT_NE(document->SaveFile(path, false), Status::Ok);
  }
  EXPECT_EQ(ReadFileBytes(path), Sample("minimal.vaf"));
  // One directory entry means that only app.vaf is there and that no partly written file stayed
  // behind after the failures.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
      << "nothing is left beside the file";
  auto document = MakeDocument({{"cntr"_cc, "_top", "_top"}, {"null"_cc, "R", "_top"}});
  // A missing folder is reported and not created.
  EXPECT_EQ(document->SaveFile(folder / "none" / "app.vaf", false), Status::FileNotFound);
  ASSERT_EQ(document->SaveFile(path, false), Status::Ok);
  EXPECT_EQ(ReadFileBytes(path), SaveImage(*document));
}

TEST(QueryDocumentTest, DocumentTextFieldsWalkTitleAuthorVersionComments) {
  TQueryDocument document;
  document.SetAuthor("me");
  int32_t id = 0, index = 0;
  std::vector<int32_t> ids;
  // The walk starts from id 0 and goes on while the result is 0; the first other value ends it.
  for (int32_t r = document.FirstTextField(id, index); r == 0;
       r = document.NextTextField(id, index)) {
    ids.push_back(id);
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{11, 12, 13, 14}));
  id = 0;
  // An id of 0 counts as the first field, so the step from it lands on 12 and not on 11.
  EXPECT_EQ(document.NextTextField(id, index), 0);
  EXPECT_EQ(id, 12);
  id = 15;
  EXPECT_EQ(document.NextTextField(id, index), kNoSuchTextField);
  CText out("stale");
  EXPECT_EQ(document.GetTextField(out, 12, 0), 0);
  EXPECT_EQ(Text(out), "me");
  // A failed read must also clear the output, or the caller would go on with the text of the field
  // before.
  EXPECT_EQ(document.GetTextField(out, 10, 0), kNoSuchTextField);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(document.SetTextField("T", 11, 0), 0);
  document.GetTitle(out);
  EXPECT_EQ(Text(out), "T");
}

// A chain of 25000 nested blocks would need a stack frame for each level if loading, saving or
// freeing were recursive.
TEST(QueryDocumentTest, DeepTreesLoadSaveAndFreeWithoutRecursion) {
  constexpr int kDepth = 25000;
  std::vector<TQuerySpecification*> actions;
  for (int i = 0; i < kDepth; ++i) {
    auto* block = new TContainerSpecification;
    block->SetName(("B" + std::to_string(i)).c_str());
    // The first block names itself as parent and so becomes the root; each later one names the
    // block before it, as "B7" names "B6".
    block->SetParentName(("B" + std::to_string(i > 0 ? i - 1 : 0)).c_str());
    actions.push_back(block);
  }
  TQueryDocument document;
  document.SetRootNode(BuildActionTree(actions));
  std::vector<uint8_t> image = SaveImage(document);
  TQueryDocument back;
  ASSERT_EQ(LoadImage(image, back), Status::Ok);
  EXPECT_EQ(SaveImage(back), image);
}

TEST(BuildActionTreeTest, AMissingParentFreesTheNodesAndKeepsTheActions) {
  // The actions live on the stack, so the tree builder must not delete them, neither when it fails
  // nor when the root is deleted.
  TQuerySpecification a, b;
  a.SetName("A");
  b.SetName("B");
  b.SetParentName("nobody");
  TQuerySpecification* actions[] = {&a, &b};
  EXPECT_EQ(BuildActionTree(actions), nullptr);
  // The nodes of the failed attempt are gone, so the action may not keep a pointer to one. It can
  // then be used again for the second attempt below.
  EXPECT_EQ(a.GetNode(), nullptr);
  EXPECT_EQ(BuildActionTree({}), nullptr);
  // The lower-case "a" must find the action named "A", as names match without regard to case.
  b.SetParentName("a");
  TQueryNode* root = BuildActionTree(actions);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(b.GetNode()->parent, root);
  // The first action becomes the root itself, although it is no container. The "_top" above such
  // an action is added by the document's load and not by BuildActionTree.
  EXPECT_EQ(a.GetNode(), root);
  delete root;  // the nodes, not the actions
}

TEST(QuerySpecificationServerTest, LoadDocumentReportsWhatFails) {
  TempFolder folder;
  TQuerySpecificationServer factory;
  RecordingContext ctx;
  EXPECT_EQ(factory.LoadDocument((folder / "missing.vaf").c_str(), ctx), nullptr);
  ASSERT_EQ(ctx.errors.size(), 1u);
  // The trailing space belongs to the check: it keeps "-3" from matching a longer number such as
  // "-30".
  EXPECT_EQ(ctx.errors[0].substr(0, 3), "-3 ");

  // A tree that fails validation comes back without actions.
  auto invalid = MakeDocument({{"cntr"_cc, "_top", "_top"}, {"brek"_cc, "Lost", "_top"}});
  WriteFileBytes(folder / "invalid.vaf", SaveImage(*invalid));
  RecordingContext invalidCtx;
  std::unique_ptr<TQueryDocument> loaded =
      factory.LoadDocument((folder / "invalid.vaf").c_str(), invalidCtx);
  ASSERT_NE(loaded, nullptr);
  // This is stricter than the document's own load, which keeps an invalid tree so that work on it
  // can go on. The error names the action at fault.
  EXPECT_EQ(loaded->GetRootNode(), nullptr);
  EXPECT_EQ(invalidCtx.errors, std::vector<std::string>{"-514 Lost"});

  // Files that the host provides, and run-only files, load for running.
  auto valid = MakeDocument({{"cntr"_cc, "_top", "_top"}, {"null"_cc, "R", "_top"}});
  RecordingContext provided;
  provided.files.emplace_back("apps\\run.vaf", SaveImage(*valid, true));
  // The request has a leading slash and forward slashes, the provided file has neither, and still
  // they match. No permission for run-only files is passed, because this path accepts them itself.
  loaded = factory.LoadDocument("/apps/run.vaf", provided);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsRunOnly());
  EXPECT_NE(loaded->FindNode("R"), &gNoQueryNode);
  // The load must give control back to the host at least once.
  EXPECT_GT(provided.yields, 0);
  EXPECT_TRUE(provided.errors.empty());

  // An action whose parent is not found is a file that cannot be run.
  std::vector<uint8_t> orphan = SaveImage(*valid);
  TQuerySection pare = Entry(ActionMap(orphan, 1), "pare"_cc);
  orphan[pare.offset + 1] = 'X';
  WriteFileBytes(folder / "orphan.vaf", orphan);
  RecordingContext orphanCtx;
  EXPECT_EQ(factory.LoadDocument((folder / "orphan.vaf").c_str(), orphanCtx), nullptr);
  ASSERT_EQ(orphanCtx.errors.size(), 1u);
  // Here the caller gets no document at all, unlike the invalid tree above, which comes back
  // without its root.
  EXPECT_EQ(orphanCtx.errors[0].substr(0, 5), "-510 ");

  // The previous major version must be converted before it runs.
  std::vector<uint8_t> old = SaveImage(*valid);
  // The file's version is its first field, so the rest of the image stays as the current writer
  // made it and only the version can cause the error.
  StoreUInt32(old.data(), kOldFileVersion, Endian::Big);
  WriteFileBytes(folder / "old.vaf", old);
  RecordingContext oldCtx;
  EXPECT_EQ(factory.LoadDocument((folder / "old.vaf").c_str(), oldCtx), nullptr);
  EXPECT_EQ(oldCtx.errors.at(0).substr(0, 3), "-5 ");
}

}  // namespace
}  // namespace velmo
