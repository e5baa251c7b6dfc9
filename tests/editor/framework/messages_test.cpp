/*
 * Checks how messages travel: straight to one window or up the chain of parents to the main
 * window, at once or later through the event queue. Three nested Receiver windows log what reaches
 * them, and the number each returns decides whether the climb goes on. The main window is
 * registered outside the fixture, so SetUp sets it and TearDown clears it again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>

#include "editor/framework/messages.h"

namespace velmo {
namespace {

struct TableList {
  int tables = 0;
};

// Records what reaches it and answers as told.
class Receiver : public QWidget, public CMessageTarget {
 public:
  explicit Receiver(QWidget* parent = nullptr, long answer = 0) : QWidget(parent), answer(answer) {}
  long HandleMessage(const WindowMessage& message) override {
    received.push_back(message.id);
    // Payload gives a pointer to the value held, or null if that has another type. The value here
    // is itself a pointer, hence the two levels.
    if (const TableList* const* list = message.Payload<const TableList*>())
      tables = (*list)->tables;
    if (message.Payload<QPoint>() != nullptr) bare_points++;
    return answer;
  }
  long answer;
  std::vector<Msg> received;
  // Stays -1 until a table list arrives, which tells "none" from a list of 0 tables.
  int tables = -1;
  int bare_points = 0;
};

class MessagesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The answer 5 differs from the 0 of the inner windows and from the 1 that ends a climb, so a
    // result of 5 can only be the main window's.
    main = std::make_unique<Receiver>(nullptr, 5);
    middle = new Receiver(main.get());
    inner = new Receiver(middle);
    SetMessageMainWindow(main.get());
  }
  // Runs before the fixture's members are destroyed, so the registration never points to a deleted
  // window.
  void TearDown() override { SetMessageMainWindow(nullptr); }

  std::unique_ptr<Receiver> main;
  Receiver* middle = nullptr;
  Receiver* inner = nullptr;
};

TEST_F(MessagesTest, UpwardSendClimbsToTheMainWindowAndReturnsItsAnswer) {
  EXPECT_EQ(SendMessageToParents(inner, {Msg::kContentChanged}), 5);
  // The climb starts with the sending window itself, not with its parent.
  EXPECT_EQ(inner->received.size(), 1u);
  EXPECT_EQ(middle->received.size(), 1u);
  EXPECT_EQ(main->received.size(), 1u);
}

TEST_F(MessagesTest, SentFromTheMainWindowItselfAnswersWhateverItSays) {
  EXPECT_EQ(SendMessageToParents(main.get(), {Msg::kShowProperties}), 5);
  EXPECT_TRUE(middle->received.empty());
}

TEST_F(MessagesTest, AnswerOneEndsTheClimb) {
  middle->answer = 1;
  EXPECT_EQ(SendMessageToParents(inner, {Msg::kDeleteSelection}), 1);
  EXPECT_TRUE(main->received.empty());
}

TEST_F(MessagesTest, ChainThatEndsBeforeTheMainWindowAnswersZero) {
  // Both windows answer -1, yet the result is 0: without the main window at its end a chain has no
  // answer to pass on. The child is declared last and so destroyed first, before its parent could
  // try to delete it.
  Receiver loose(nullptr, -1);
  Receiver child(&loose, -1);
  EXPECT_EQ(SendMessageToParents(&child, {Msg::kContentChanged}), 0);
  EXPECT_EQ(loose.received.size(), 1u);
}

TEST_F(MessagesTest, DialogChainContinuesThroughItsOwner) {
  // The dialog is a separate window and no message target, so the climb has to pass through it to
  // its parent.
  QDialog dialog(middle);
  Receiver in_dialog(&dialog);
  SendMessageToParents(&in_dialog, {Msg::kContentChanged});
  EXPECT_EQ(middle->received.size(), 1u);
  EXPECT_EQ(main->received.size(), 1u);
}

TEST_F(MessagesTest, PostUpReachesEveryAncestorLaterWithTheTypedPayload) {
  // The message carries only the address, which is read when the events are processed, so the
  // table must outlive the posting.
  static const TableList tables{3};
  PostMessageToParents(inner, {Msg::kDropItems, 0, {}, &tables});
  EXPECT_TRUE(inner->received.empty());
  QApplication::processEvents();
  for (Receiver* r : {inner, middle, main.get()}) {
    EXPECT_EQ(r->received, std::vector<Msg>{Msg::kDropItems});
    EXPECT_EQ(r->tables, 3);
  }
}

TEST_F(MessagesTest, PayloadOfAnotherTypeReadsAsAbsent) {
  // A point where a table list is expected is not misread as one.
  SendMessage(inner, {Msg::kDropItems, 0, {}, QPoint(4, 5)});
  EXPECT_EQ(inner->tables, -1);
  EXPECT_EQ(inner->bare_points, 1);
}

TEST_F(MessagesTest, PostToAWindowThatIsGoneIsDropped) {
  PostMessage(inner, {Msg::kRepositionCellEditor});
  delete inner;
  QApplication::processEvents();
  // The message is not handed on to the parent of the deleted window either.
  EXPECT_TRUE(middle->received.empty());
}

}  // namespace
}  // namespace velmo
