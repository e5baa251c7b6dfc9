#include "editor/framework/pictures.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <array>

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
    "tree-data-sources",
    "tree-data-source",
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
  return QIcon(ResourcePath(icon));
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
