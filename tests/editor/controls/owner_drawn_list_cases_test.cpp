#include <gtest/gtest.h>

#include <QTest>

#include "editor/controls/owner_drawn_list_boxes.h"
#include "editor/framework/pictures.h"
#include "tests/editor/controls/control_fixture.h"

namespace velmo::test {
namespace {

using OwnerDrawnListCasesTest = ControlTest;

// Fault: a bitmap list drew an item's text 15 pixels past its picture; the text starts 10 pixels
// past the picture's width, as it starts 10 pixels in without one.
TEST_F(OwnerDrawnListCasesTest, ABitmapListsTextStartsTenPixelsPastThePicture) {
  Recorder window;
  window.resize(200, 60);
  auto* list = new CBitmapListBox(&window);
  list->setGeometry(0, 0, 200, 60);
  list->AddItem("Table", static_cast<quintptr>(Icon::kTreeTable));
  list->AddItem("Table", 0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QWidget* viewport = list->viewport();
  const QImage image = viewport->grab().toImage();
  // The first column at or after `from` that holds a dark pixel of the row: the text's first ink.
  auto first_ink = [&](QRect row, int from) {
    for (int x = from; x < row.right(); ++x) {
      for (int y = row.top(); y <= row.bottom(); ++y) {
        QColor pixel = image.pixelColor(x * image.width() / viewport->width(),
                                        y * image.height() / viewport->height());
        if (pixel.lightness() < 128) return x;
      }
    }
    return -1;
  };
  struct Case {
    const char* name;
    int row;
    int text_left;
  } const cases[] = {
      {"a picture", 0, 16 + 10},
      {"none", 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QRect row = list->visualItemRect(list->item(c.row));
    // Past the picture (5 to 21) nothing is drawn before the text.
    int ink = first_ink(row, c.row == 0 ? 22 : 0);
    EXPECT_GE(ink, c.text_left);
    EXPECT_LE(ink, c.text_left + 1);
  }
}

}  // namespace
}  // namespace velmo::test
