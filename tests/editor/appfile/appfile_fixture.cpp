/*
 * Gives each test clean user state, then makes, saves and reopens documents directly, without
 * running File commands, and offers helpers to build an action tree and print it.
 */
#include "tests/editor/appfile/appfile_fixture.h"

#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {

void AppFileTest::SetUp() {
  ResetUserState();
  CopiedActions().RemoveAll();
  PalettePayload().RemoveAll();
  ASSERT_TRUE(dir_.isValid());
}

void AppFileTest::TearDown() {
  // A test whose scripted UI is not done fails here, even if its own checks passed.
  EXPECT_TRUE(CScriptedUi::Get().Done());
  CopiedActions().RemoveAll();
}

std::unique_ptr<CWinQueryDocument> AppFileTest::NewDocument() {
  auto document = std::make_unique<CWinQueryDocument>();
  document->SetTitle(QStringLiteral("Untitled1"));
  EXPECT_TRUE(document->OnNewDocument());
  return document;
}

std::unique_ptr<CWinQueryDocument> AppFileTest::SaveAndReopen(CWinQueryDocument& document,
                                                              const QString& path) {
  EXPECT_TRUE(document.OnSaveDocument(path));
  auto reopened = std::make_unique<CWinQueryDocument>();
  EXPECT_TRUE(reopened->OnOpenDocument(path));
  return reopened;
}

CActionItem* Add(CActionTreeModel& tree, int kind, CActionItem* parent) {
  if (parent == nullptr) parent = tree.Root();
  // The child count is the position just past the last child, so the action is appended. The kind
  // must be one FindActionKind knows.
  return tree.InsertNew(kind, FindActionKind(kind)->name, parent, parent->Children().size());
}

// The item's own name is left out, so Shape of a root lists only what lies under it, and a
// childless item gives an empty string.
std::string Shape(const CActionItem* item) {
  std::string out;
  for (const CActionItem* child : item->Children()) {
    if (!out.empty()) out += ' ';
    out += child->Name();
    if (!child->Children().empty()) out += "(" + Shape(child) + ")";
  }
  return out;
}

}  // namespace velmo::test
