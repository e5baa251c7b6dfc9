/*
 * Tests the helpers that other GUI tests build on: a simulated mouse drag from one window to
 * another, and the script that handles modal dialogs. DragSource logs what it sees during the
 * drag, while the dialog test queues a function that RunModal's dialog is then handed to.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "editor/framework/user_interface.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

// Records the window under the cursor at each move, as the editor's drag sources find targets.
class DragSource : public QWidget {
 public:
  std::vector<QWidget*> under;
  bool released = false;
  Qt::KeyboardModifiers modifiers;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    if (event->buttons() & Qt::LeftButton) {
      // While the button is held the moves keep going to the window that was pressed, so the
      // window under the cursor has to be looked up by its global position.
      under.push_back(QApplication::widgetAt(event->globalPosition().toPoint()));
      modifiers = event->modifiers();
    }
  }
  void mouseReleaseEvent(QMouseEvent*) override { released = true; }
};

TEST(TestSupportTest, DragCarriesTheHeldButtonAcrossWindows) {
  test::ResetUserState();
  DragSource source;
  QWidget target;
  // The source spans x from 10 to 109 and the target starts at 300, so they do not overlap and the
  // lookup is unambiguous.
  source.setGeometry(10, 10, 100, 100);
  target.setGeometry(300, 10, 100, 100);
  source.show();
  target.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
  test::DragWithMouse(&source, QPoint(20, 20), &target, QPoint(50, 50), 4, Qt::ControlModifier);
  // Four steps give four moves with the button held. Stopping on any other count also keeps back()
  // from being called on an empty list.
  ASSERT_EQ(source.under.size(), 4u);
  EXPECT_EQ(source.under.back(), &target);
  EXPECT_EQ(source.modifiers, Qt::ControlModifier);
  EXPECT_TRUE(source.released);
}

TEST(TestSupportTest, ScriptedDialogIsShownAndDrivenByItsButtons) {
  test::ResetUserState();
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Convert"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &dialog);
  layout->addWidget(buttons);
  // The button box only sends signals: Yes gives accepted and No gives rejected. Without these
  // connections a click would leave the dialog open.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Has to be queued before RunModal, which does not return until the dialog is closed.
  test::CScriptedUi::Get().QueueDialog([](QDialog& shown) {
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(test::ClickButton(&shown, QStringLiteral("Yes")));
    return QDialog::Rejected;  // not used: the click has closed it
  });
  EXPECT_EQ(RunModal(dialog), QDialog::Accepted);
  EXPECT_EQ(test::CScriptedUi::Get().DialogTitles(),
            std::vector<QString>{QStringLiteral("Convert")});
  EXPECT_TRUE(test::CScriptedUi::Get().Done());
}

}  // namespace
}  // namespace velmo
