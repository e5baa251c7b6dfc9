#include "editor/framework/pictures.h"

#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <array>

#include "editor/framework/pre_drawn_picture.h"

namespace velmo {
namespace {

constexpr std::array<std::string_view, static_cast<size_t>(Icon::kCount)> kIconNames{
    "",
    "application",
    "splash",
    "file-new",
    "file-open",
    "file-save",
    "edit-undo",
    "edit-cut",
    "edit-copy",
    "edit-paste",
    "edit-delete",
    "edit-insert",
    "edit-find",
    "edit-replace",
    "edit-meta-tag",
    "properties",
    "word-wrap",
    "preferences",
    "help",
    "window-cascade",
    "window-tile",
    "results-html",
    "no-results-html",
    "error-html",
    "push",
    "joins",
    "sql-query",
    "sql-connect",
    "sql-disconnect",
    "sql-commit",
    "sql-rollback",
    "sql-execute",
    "select",
    "kind-search",
    "kind-insert",
    "kind-update",
    "kind-delete",
    "kind-direct-dbms",
    "kind-begin-transaction",
    "kind-end-transaction",
    "kind-results",
    "kind-mail",
    "kind-file",
    "kind-script",
    "kind-external",
    "kind-assign",
    "kind-group",
    "kind-if",
    "kind-elseif",
    "kind-else",
    "kind-while",
    "kind-for",
    "kind-break",
    "kind-branch",
    "kind-return",
    "kind-search-builder",
    "kind-record-builder",
    "tree-application-file",
    "tree-commit",
    "tree-rollback",
    "tree-file-read",
    "tree-file-write",
    "tree-file-delete",
    "tree-project",
    "tree-folder",
    "tree-snippet",
    "tree-my-snippets",
    "tree-standard-snippets",
    "tree-builder-snippets",
    "tree-configuration-variables",
    "tree-data-sources",
    "tree-data-source",
    "tree-oracle-data-source",
    "tree-dal-data-source",
    "tree-table",
    "tree-column",
    "tree-primary-key",
    "mark-joins",
    "mark-push",
    "mark-modified",
    "header-html",
    "footer-html",
    "page-format",
    "button-titles",
    "delete-response-html",
    "update-response-html",
    "field-properties",
    "new-record-response-html",
    "sort-ascending",
    "sort-descending",
};

// Reads its picture only when it is first drawn, so that building menus, toolbars and trees at
// start-up parses no SVG before the main window can appear. Sizes that were drawn when the
// program was built are served from those pixels.
class DeferredIconEngine final : public QIconEngine {
 public:
  DeferredIconEngine(QString path, bool square, const PreDrawnPicture* drawn)
      : path_(std::move(path)), square_(square), drawn_(drawn) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    if (QPixmap drawn = PreDrawn(size, mode, state); !drawn.isNull()) return drawn;
    return Loaded().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    if (scale == 1.0) return pixmap(size, mode, state);
    return Loaded().pixmap(size, scale, mode, state);
  }
  // A square picture fills the largest square that fits, which is what drawing it would give:
  // tab bars and buttons measure their icons long before they draw them.
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    if (!square_) return Loaded().actualSize(size, mode, state);
    int side = std::min(size.width(), size.height());
    return side > 0 ? QSize(side, side) : QSize();
  }
  QIconEngine* clone() const override { return new DeferredIconEngine(path_, square_, drawn_); }
  QString key() const override { return QStringLiteral("velmo-deferred"); }

 private:
  QIcon& Loaded() {
    if (loaded_.isNull()) loaded_ = QIcon(path_);
    return loaded_;
  }
  QPixmap PreDrawn(const QSize& size, QIcon::Mode mode, QIcon::State state) const {
    if (drawn_ == nullptr || mode != QIcon::Normal || state != QIcon::Off) return {};
    for (const PreDrawnPicture* at = drawn_; at->pixels != nullptr; ++at) {
      if (at->width == size.width() && at->height == size.height()) {
        QImage image(reinterpret_cast<const uchar*>(at->pixels), at->width, at->height,
                     QImage::Format_ARGB32_Premultiplied);
        return QPixmap::fromImage(image);
      }
    }
    return {};
  }

  QString path_;
  bool square_;
  const PreDrawnPicture* drawn_;
  QIcon loaded_;
};

QString ResourcePath(Icon icon) {
  return QStringLiteral(":/icons/%1.svg")
      .arg(QString::fromUtf8(IconName(icon).data(), IconName(icon).size()));
}

}  // namespace

std::string_view IconName(Icon icon) {
  auto index = static_cast<size_t>(icon);
  return index < kIconNames.size() ? kIconNames[index] : std::string_view();
}

QIcon LoadIcon(Icon icon) {
  if (IconName(icon).empty()) return {};
  // Each picture is parsed once: trees show the same few icons on hundreds of items. The cache
  // is never destroyed, so no icon is freed after the application has gone.
  static auto* icons = new std::array<QIcon, static_cast<size_t>(Icon::kCount)>();
  QIcon& cached = (*icons)[static_cast<size_t>(icon)];
  if (cached.isNull()) {
    // Every picture but the splash is drawn on a square canvas.
    cached =
        QIcon(new DeferredIconEngine(ResourcePath(icon), icon != Icon::kSplash,
                                     icon == Icon::kApplication ? kApplicationIconSizes : nullptr));
  }
  return cached;
}

QPixmap LoadPicture(Icon icon, QSize size, qreal devicePixelRatio) {
  if (IconName(icon).empty()) return {};
  QSvgRenderer renderer(ResourcePath(icon));
  QPixmap pixmap(size * devicePixelRatio);
  pixmap.fill(Qt::transparent);
  if (!renderer.isValid()) return pixmap;
  QPainter painter(&pixmap);
  renderer.render(&painter);
  painter.end();
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

}  // namespace velmo
