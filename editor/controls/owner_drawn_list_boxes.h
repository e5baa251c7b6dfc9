#pragma once

#include "editor/controls/drag_list_box.h"

namespace velmo {

// A drag list whose items show a picture before their text; an item's data is the picture's id
// (Icon), 0 for none. Items are at least the minimum height tall.
class CBitmapListBox : public CDragandDropListBox {
  Q_OBJECT

 public:
  explicit CBitmapListBox(QWidget* parent = nullptr);
  void SetMinItemHeight(int height);
  int MinItemHeight() const { return min_item_height_; }

 private:
  int min_item_height_ = 16;
};

// A drag list that draws its items' tab-separated texts in two columns, the second 183 pixels
// from the left; items whose data is not 0 are drawn in bold.
class CBoldItemListBox : public CDragandDropListBox {
  Q_OBJECT

 public:
  explicit CBoldItemListBox(QWidget* parent = nullptr);
  static constexpr int kSecondColumn = 183;
  static constexpr int kColumnGap = 8;
};

}  // namespace velmo
