#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "editor/appfile/action_tree_model.h"
#include "editor/appfile/win_query_document.h"

namespace velmo::test {

// A fresh user, empty copied-actions list and a folder for the files a test writes.
class AppFileTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString FilePath(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  // A new, empty document.
  std::unique_ptr<CWinQueryDocument> NewDocument();
  // Saves the document at path and opens the file in a second document.
  std::unique_ptr<CWinQueryDocument> SaveAndReopen(CWinQueryDocument& document,
                                                   const QString& path);

  QTemporaryDir dir_;
};

// A new action of the kind at the end of parent's children (the root when null).
CActionItem* Add(CActionTreeModel& tree, int kind, CActionItem* parent = nullptr);
// The tree as text: names, with children in parentheses, "If(a b) Else(c)".
std::string Shape(const CActionItem* item);

}  // namespace velmo::test
