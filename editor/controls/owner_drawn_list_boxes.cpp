/*
 * Paints the rows of two drag lists through item delegates, one with an icon before the text and
 * one with two text columns. Each list installs its delegate in its constructor, and the delegate
 * points back to the list. A row's height comes from sizeHint and its look from paint, which fills
 * the background and sets the text pen, draws the content and puts the focus frame on top.
 */
#include "editor/controls/owner_drawn_list_boxes.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include "editor/framework/pictures.h"

namespace velmo {
namespace {

void PaintBackground(QPainter* painter, const QStyleOptionViewItem& option) {
  bool selected = option.state & QStyle::State_Selected;
  painter->fillRect(option.rect,
                    option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
  painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

void PaintFocus(QPainter* painter, const QStyleOptionViewItem& option, const QWidget* list) {
  if (!(option.state & QStyle::State_HasFocus) || !list->isEnabled()) return;
  QStyleOptionFocusRect focus;
  focus.QStyleOption::operator=(option);
  focus.backgroundColor = option.palette.color(QPalette::Highlight);
  list->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, list);
}

class BitmapDelegate final : public QStyledItemDelegate {
 public:
  explicit BitmapDelegate(CBitmapListBox* list) : QStyledItemDelegate(list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->save();
    PaintBackground(painter, option);
    // The low 16 bits pick the icon; kNone or an id from kCount up draws no picture and leaves the
    // text 10 pixels in.
    auto icon = static_cast<Icon>(index.data(Qt::UserRole).value<quintptr>() & 0xFFFF);
    int left = option.rect.left() + 10;
    if (icon != Icon::kNone && static_cast<int>(icon) < static_cast<int>(Icon::kCount)) {
      int size = 16;
      // Centred in height: a 20 pixel row leaves 2 above and 2 below. With a picture the text
      // starts at 26 instead of 10.
      QRect place(option.rect.left() + 5, option.rect.top() + (option.rect.height() - size) / 2,
                  size, size);
      LoadIcon(icon).paint(painter, place);
      left += size;  // 10 pixels past the picture's width, as without one
    }
    QRect text(left, option.rect.top(), option.rect.right() - left, option.rect.height());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    PaintFocus(painter, option, list_);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(
        std::max({size.height(), list_->MinItemHeight(), option.fontMetrics.height() + 4}));
    return size;
  }

 private:
  CBitmapListBox* list_;
};

class BoldDelegate final : public QStyledItemDelegate {
 public:
  explicit BoldDelegate(CBoldItemListBox* list) : QStyledItemDelegate(list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->save();
    PaintBackground(painter, option);
    QFont font = option.font;
    font.setBold(index.data(Qt::UserRole).value<quintptr>() != 0);
    painter->setFont(font);
    QStringList fields = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\t'));
    // Further tabs become spaces: "a\tb\tc" gives "a" and "b c". Without a tab the second column
    // stays empty.
    QString second = fields.size() > 1 ? fields.mid(1).join(QLatin1Char(' ')) : QString();
    int left = option.rect.left() + 2;
    int split = option.rect.left() + CBoldItemListBox::kSecondColumn;
    // In a row starting at 0 this is 173 pixels wide (183 - 8 - 2), so a long first text is elided
    // before it reaches the second column.
    QRect first_rect(left, option.rect.top(), split - CBoldItemListBox::kColumnGap - left,
                     option.rect.height());
    QRect second_rect(split, option.rect.top(), option.rect.right() - split, option.rect.height());
    QFontMetrics metrics(font);
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(first_rect, flags,
                      metrics.elidedText(fields.value(0), Qt::ElideRight, first_rect.width()));
    painter->drawText(second_rect, flags,
                      metrics.elidedText(second, Qt::ElideRight, second_rect.width()));
    PaintFocus(painter, option, list_);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Measured in bold whatever the item's data, so a bold text has room in height too.
    QFont bold = option.font;
    bold.setBold(true);
    size.setHeight(std::max({size.height(), 10, QFontMetrics(bold).height() + 4}));
    return size;
  }

 private:
  CBoldItemListBox* list_;
};

}  // namespace

CBitmapListBox::CBitmapListBox(QWidget* parent) : CDragandDropListBox(parent) {
  // A view does not own its delegate; the list, passed as the parent, deletes it.
  setItemDelegate(new BitmapDelegate(this));
}

void CBitmapListBox::SetMinItemHeight(int height) {
  min_item_height_ = height;
  // The minimum is read in sizeHint, so a new layout is needed for it to reach the rows.
  doItemsLayout();
}

CBoldItemListBox::CBoldItemListBox(QWidget* parent) : CDragandDropListBox(parent) {
  setItemDelegate(new BoldDelegate(this));
}

}  // namespace velmo
