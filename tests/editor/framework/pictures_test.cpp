/*
 * Checks the pictures by what they draw: each icon must stand out from its background, differ from
 * the other icons and match the SVG resource that bears its name. The icons come from one walk
 * over the enumeration, so a newly added one is tested without a change here. The last test goes
 * through the command list instead and looks for missing or shared pictures.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>

#include "editor/framework/command_table.h"
#include "editor/framework/pictures.h"

namespace velmo {
namespace {

std::vector<Icon> AllIcons() {
  std::vector<Icon> icons;
  // Value 0 is left out and kCount ends the range, so the enumerators must be numbered without
  // gaps.
  for (int i = 1; i < static_cast<int>(Icon::kCount); ++i) icons.push_back(static_cast<Icon>(i));
  return icons;
}

// The share of pixels that differ clearly from the background when drawn over it.
double VisibleShare(Icon icon, QColor background) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(background);
  QPainter painter(&image);
  painter.drawPixmap(0, 0, LoadPicture(icon, QSize(16, 16)));
  painter.end();
  int visible = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      QColor c = image.pixelColor(x, y);
      // The differences of the three channels are added up. On a background of 245 a grey of 205
      // gives 3 x 40 = 120 and does not count; 204 gives 123 and does.
      int distance = std::abs(c.red() - background.red()) +
                     std::abs(c.green() - background.green()) +
                     std::abs(c.blue() - background.blue());
      if (distance > 120) ++visible;
    }
  }
  return visible / 256.0;
}

TEST(PicturesTest, EveryIconStandsOutOnLightAndDarkPalettes) {
  for (Icon icon : AllIcons()) {
    if (icon == Icon::kSplash) continue;
    // 0.08 of the 256 pixels is 20.48, so at least 21 must be visible.
    EXPECT_GT(VisibleShare(icon, QColor(0xf5, 0xf5, 0xf5)), 0.08) << IconName(icon);
    EXPECT_GT(VisibleShare(icon, QColor(0x2a, 0x2a, 0x2e)), 0.08) << IconName(icon);
  }
}

TEST(PicturesTest, NoTwoIconsLookTheSame) {
  std::map<QByteArray, std::string_view> seen;
  for (Icon icon : AllIcons()) {
    QImage image = LoadPicture(icon, QSize(16, 16)).toImage();
    // The byte array copies the pixels, so the key stays valid after the image is gone.
    QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    // For pixels already present emplace changes nothing and returns the earlier entry, whose name
    // the message then shows.
    auto [it, inserted] = seen.emplace(bytes, IconName(icon));
    EXPECT_TRUE(inserted) << IconName(icon) << " looks like " << it->second;
  }
}

QIcon SvgIcon(Icon icon) {
  std::string_view name = IconName(icon);
  // The length is passed along because a string_view need not end in a zero byte.
  return QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromUtf8(name.data(), name.size())));
}

// Icons answer their sizes without reading their pictures; the answers must be the pictures' own.
TEST(PicturesTest, IconsMeasureAsTheirPicturesDo) {
  for (Icon icon : AllIcons()) {
    // Sizes that are not square, and an empty one, show whether the answer follows the picture's
    // proportions.
    for (QSize size : {QSize(16, 16), QSize(24, 16), QSize(16, 40), QSize(0, 0)}) {
      EXPECT_EQ(LoadIcon(icon).actualSize(size), SvgIcon(icon).actualSize(size))
          << IconName(icon) << " at " << size.width() << "x" << size.height();
    }
  }
}

// The application's icon, drawn when the program was built, is what its picture draws at the
// sizes that windows hand to the window manager, and at any other size too.
TEST(PicturesTest, ApplicationIconDrawsAsItsPicture) {
  for (int side : {16, 32, 64, 128, 48}) {
    QImage drawn = LoadIcon(Icon::kApplication).pixmap(QSize(side, side)).toImage();
    QImage expected = SvgIcon(Icon::kApplication).pixmap(QSize(side, side)).toImage();
    EXPECT_EQ(drawn.size(), QSize(side, side));
    EXPECT_TRUE(drawn == expected) << side;
  }
  // The disabled state is compared separately, since an icon may draw it differently from the
  // normal one.
  QImage disabled = LoadIcon(Icon::kApplication).pixmap(QSize(32, 32), QIcon::Disabled).toImage();
  EXPECT_TRUE(disabled ==
              SvgIcon(Icon::kApplication).pixmap(QSize(32, 32), QIcon::Disabled).toImage());
}

TEST(PicturesTest, EveryToolbarCommandHasItsOwnPicture) {
  std::map<Icon, Command> owners;
  for (const CommandInfo& info : CommandInfos()) {
    bool tool = InRange(info.id, Command::kActionSelect, Command::kActionToolLast);
    bool attribute = InRange(info.id, Command::kAttrResultsHtml, Command::kAttrJoins);
    // Only commands in these two ranges need a picture of their own; the others may share one or
    // have none.
    if (!tool && !attribute) continue;
    EXPECT_NE(info.icon, Icon::kNone) << info.text;
    auto [it, inserted] = owners.emplace(info.icon, info.id);
    EXPECT_TRUE(inserted) << info.text << " shares its picture";
  }
}

}  // namespace
}  // namespace velmo
