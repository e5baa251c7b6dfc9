#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "editor/actions/action_editors.h"
#include "editor/appfile/action_kind.h"
#include "editor/appfile/actions_window.h"
#include "editor/appfile/win_query_document.h"
#include "tests/support/editor/editor_fixture.h"

namespace velmo::test {

// The whole editor with the action editors' templates and one new application file, current in
// the application; actions are added to its root and opened in their editors.
class ActionEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    CAdminApplication::SetTemplateFactories(TemplateId::kApplicationFile,
                                            ApplicationFileFactories());
    for (auto& [id, factories] : ActionEditorTemplates()) {
      CAdminApplication::SetTemplateFactories(id, std::move(factories));
    }
    EditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(Run(Command::kFileNew));
    document_ = qobject_cast<CWinQueryDocument*>(
        App().Template(TemplateId::kApplicationFile)->Documents().front());
    ASSERT_NE(document_, nullptr);
    App().SetCurrentQueryDocument(document_);
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  }
  void TearDown() override {
    if (document_ != nullptr) document_->SetModifiedFlag(false);
    EditorTest::TearDown();
    CAdminApplication::ClearTemplateFactories();
  }

  // A new action of the kind at the end of the root, the file left unmodified.
  CActionItem* Add(int kind) {
    CActionItem* root = document_->Tree().Root();
    CActionItem* item = document_->Tree().InsertNew(kind, FindActionKind(kind)->name, root,
                                                    root->Children().size());
    document_->SetModifiedFlag(false);
    return item;
  }
  template <typename Editor>
  Editor* Open(TemplateId id, CActionItem* item) {
    auto* editor = dynamic_cast<Editor*>(App().OpenActionEditor(static_cast<int>(id), item));
    EXPECT_NE(editor, nullptr);
    if (editor != nullptr) EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
    return editor;
  }
  // Saves the file under the name in the test's folder and reads the bytes back.
  QByteArray SaveAndRead(const char* name) {
    QString path = dir_.filePath(QString::fromUtf8(name));
    EXPECT_TRUE(document_->DoSave(path));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  QTemporaryDir dir_;
  CWinQueryDocument* document_ = nullptr;
};

}  // namespace velmo::test
