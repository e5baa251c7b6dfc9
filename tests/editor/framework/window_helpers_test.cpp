/*
 * Tests the helpers that fit text to a window's width and the search for a parent by type. The
 * expected widths are measured with the label's own font, so the checks hold whatever font is in
 * use.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>

#include "editor/framework/window_helpers.h"

namespace velmo {
namespace {

class WindowHelpersTest : public testing::Test {
 protected:
  void SetUp() override {
    // The limits below are worked out from this width of 80, with no margins to take off.
    label.resize(80, 20);
    label.setContentsMargins(0, 0, 0, 0);
  }
  int Width(const QString& text) { return QFontMetrics(label.font()).horizontalAdvance(text); }
  QLabel label;
};

TEST_F(WindowHelpersTest, ElidingKeepsWhatFitsThirteenTenthsOfTheWidth) {
  QString fits = QStringLiteral("short");
  ElideTextToWindow(&label, fits, 0);
  EXPECT_EQ(fits, QStringLiteral("short"));

  QString text = QString(60, QLatin1Char('m'));
  ElideTextToWindow(&label, text, 10);
  ASSERT_TRUE(text.endsWith(QStringLiteral("...")));
  // The width of 80 less the 10 held back is 70, and three tenths more make 70 + 21 = 91.
  int room = 70 + 70 * 3 / 10;
  EXPECT_LE(Width(text), room);
  // With one more "m" the text would be too wide, so no more was cut than needed.
  EXPECT_GT(Width(text.chopped(3) + QStringLiteral("m...")), room);

  ElideTextToWindow(nullptr, text, 0);  // no window: nothing happens
}

TEST_F(WindowHelpersTest, WrappingBreaksAfterTheLastNonAlphanumericOrWhereItOverflows) {
  // Wrapping allows a quarter more than the width: 80 + 20 = 100.
  int limit = 80 + 80 / 4;
  QString solid = QString(80, QLatin1Char('x'));
  ASSERT_TRUE(WrapTextToWindow(&label, solid));
  // Each line but the last ends with the character at which the text reached the limit.
  int separator = Width(QStringLiteral("\n"));
  QStringList pieces = solid.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
    EXPECT_GE(Width(pieces[i]) + separator, limit);
    EXPECT_LT(Width(pieces[i].chopped(1)) + separator, limit);
  }
  EXPECT_EQ(solid.count(QLatin1Char('x')), 80);

  QString words = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta");
  ASSERT_TRUE(WrapTextToWindow(&label, words));
  QStringList lines = words.split(QLatin1Char('\n'));
  EXPECT_GT(lines.size(), 1);
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) EXPECT_TRUE(lines[i].endsWith(QLatin1Char(' ')));
  // The breaks are only inserted: the space before each one stays, and joining the lines gives the
  // original text.
  EXPECT_EQ(lines.join(QString()), QStringLiteral("alpha beta gamma delta epsilon zeta eta theta"));

  QString fits = QStringLiteral("ok");
  // False means that the text fitted and was left unchanged.
  EXPECT_FALSE(WrapTextToWindow(&label, fits));
  EXPECT_EQ(fits, QStringLiteral("ok"));
}

TEST_F(WindowHelpersTest, ParentOfTypeIsTheWindowItselfOrAnAncestor) {
  QWidget top;
  // The children are on the heap because their parent deletes them when it goes out of scope.
  auto* inner = new QLabel(&top);
  auto* deeper = new QWidget(inner);
  EXPECT_EQ(FindParentOfType<QLabel>(deeper), inner);
  EXPECT_EQ(FindParentOfType<QLabel>(inner), inner);
  EXPECT_EQ(FindParentOfType<QLabel>(&top), nullptr);
}

}  // namespace
}  // namespace velmo
