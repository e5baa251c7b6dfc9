#pragma once

#include <memory>

#include "editor/builders/search_builder.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace velmo {

class CPageText;

// Display As and Format As, shared by the Record List and Details pages. Every edit of the
// shown column is reported as a change of the builder.
class TDisplayOptions {
 public:
  // Adds its rows to the page's form.
  TDisplayOptions(QWidget* parent, QFormLayout* form, bool with_detail_link);
  // The controls follow the user's edits of the column that `shown` gives; `edited` reports them.
  void Connect(QObject* page, const std::function<TColumnInfo*()>& shown,
               const std::function<void()>& edited);
  // Shows the column (null: none, everything disabled). A display that takes no value format
  // drops the column's.
  void Load(TColumnInfo* column);
  // Disabled and empty, for a column that the page shows another way.
  void Clear();

  QComboBox* display = nullptr;
  QLineEdit* image_path = nullptr;
  QComboBox* format = nullptr;
  QLineEdit* decimals = nullptr;
  QCheckBox* line_breaks = nullptr;
  // The bytes behind the two edits, held to their record fields.
  CPageText* image_path_text = nullptr;
  CPageText* decimals_text = nullptr;

 private:
  // Whether a display shows its value formatted ('txtn', and on the record list 'ldtl').
  bool TakesFormat(FourCC display_format) const;

  bool with_detail_link_;
};

}  // namespace velmo
