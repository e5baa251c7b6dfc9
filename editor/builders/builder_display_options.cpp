/*
 * Provides the controls that choose how a column's value is displayed and formatted, shared by
 * pages through callbacks. Connect ties the controls to whichever column the page currently shows,
 * and Load sets them from a column and decides which of them apply. A change of display or format
 * goes through Load again, because it affects the other controls. Load is not purely a reader: it
 * drops a value format that the chosen display cannot use.
 */
#include "editor/builders/builder_display_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <algorithm>

#include "editor/common/editor_helpers.h"
#include "editor/controls/page_text.h"

namespace velmo {
namespace {

// One row of a box: the code kept as the item's data and the text the user sees.
struct DisplayRow {
  FourCC code;
  const char* text;
};
// Normal text comes first because Load falls back to row 0 for a code that the box does not offer.
constexpr DisplayRow kDisplays[] = {
    {kShowText, "Normal Text"},
    {kShowDetailLink, "Link to Detail"},
    {kShowUrlLink, "Link to URL Stored in Column"},
    {kShowMailLink, "Link to E-mail Address Stored in Column"},
    {kShowImageFile, "Image: File Name Stored in Column"},
    {kShowImageUrl, "Image: URL Stored in Column"},
    {kShowHtml, "HTML"},
};
// No formatting comes first, so an unknown format code is shown as that.
constexpr DisplayRow kFormats[] = {
    {FourCC(), "No Formatting"},
    {"date"_cc, "Date"},
    {"time"_cc, "Time"},
    {"stmp"_cc, "Timestamp"},
    {"ncom"_cc, "Number with Commas"},
    {"nnco"_cc, "Number with No Commas"},
    {"ccom"_cc, "Currency with Commas"},
    {"cnco"_cc, "Currency with No Commas"},
};
// These are the formats that have decimals.
bool IsNumberFormat(FourCC code) {
  return code == "ncom"_cc || code == "nnco"_cc || code == "ccom"_cc || code == "cnco"_cc;
}

}  // namespace

// --- Display and format

TDisplayOptions::TDisplayOptions(QWidget* parent, QFormLayout* form, bool with_detail_link)
    : with_detail_link_(with_detail_link) {
  display = new QComboBox(parent);
  for (const DisplayRow& row : kDisplays) {
    if (row.code == kShowDetailLink && !with_detail_link) continue;
    // Rows are found by their code, not their position: leaving out the detail link moves the URL
    // link from row 2 to row 1.
    display->addItem(QString::fromLatin1(row.text), row.code.Value());
  }
  form->addRow(QStringLiteral("Dis&play As:"), display);
  image_path = new QLineEdit(parent);
  image_path_text = new CPageText(image_path, kBuilderRecordTextLimit);
  form->addRow(QStringLiteral("&Image Path:"), image_path);
  format = new QComboBox(parent);
  for (const DisplayRow& row : kFormats) {
    format->addItem(QString::fromLatin1(row.text), row.code.Value());
  }
  form->addRow(QStringLiteral("&Format As:"), format);
  decimals = new QLineEdit(parent);
  decimals_text = new CPageText(decimals, kBuilderDecimalsLimit);
  form->addRow(QStringLiteral("Deci&mals:"), decimals);
  line_breaks = new QCheckBox(QStringLiteral("Add HTML line brea&ks"), parent);
  form->addRow(line_breaks);
}

// A detail link shows the value as text, so it can be formatted, but only where such a link is
// offered.
bool TDisplayOptions::TakesFormat(FourCC display_format) const {
  return display_format == kShowText || (with_detail_link_ && display_format == kShowDetailLink);
}

void TDisplayOptions::Connect(QObject* page, const std::function<TColumnInfo*()>& shown,
                              const std::function<void()>& edited) {
  // The common path of all edits: find the column, change it, refresh the controls if needed, then
  // tell the page. Typed text does not ask for a reload, as that would load the edit again while
  // the user is typing in it.
  auto edit = [this, shown, edited](auto change, bool reload) {
    TColumnInfo* column = shown();
    if (column == nullptr) return;
    change(*column);
    if (reload) Load(column);
    edited();
  };
  QObject::connect(display, &QComboBox::activated, page, [this, edit](int index) {
    edit(
        [this, index](TColumnInfo& column) {
          column.display_format = FourCC(display->itemData(std::max(0, index)).toUInt());
        },
        true);
  });
  QObject::connect(format, &QComboBox::activated, page, [this, edit](int index) {
    edit(
        [this, index](TColumnInfo& column) {
          const FourCC chosen(format->itemData(std::max(0, index)).toUInt());
          const bool currency = chosen == "ccom"_cc || chosen == "cnco"_cc;
          const bool was_currency =
              column.value_format == "ccom"_cc || column.value_format == "cnco"_cc;
          // Money shows two places unless the user says otherwise.
          if (currency && !was_currency) column.decimals = "2";
          // Set after the test above, which needs the previous format.
          column.value_format = chosen;
        },
        true);
  });
  QObject::connect(image_path_text, &CPageText::edited, page, [this, edit] {
    edit([this](TColumnInfo& column) { column.image_path = image_path_text->Bytes(); }, false);
  });
  QObject::connect(decimals_text, &CPageText::edited, page, [this, edit] {
    edit([this](TColumnInfo& column) { column.decimals = decimals_text->Bytes(); }, false);
  });
  QObject::connect(line_breaks, &QCheckBox::clicked, page, [edit](bool on) {
    edit([on](TColumnInfo& column) { column.multi_line_encoding = on ? 1 : 0; }, false);
  });
}

// Empties and disables the controls without touching any column.
void TDisplayOptions::Clear() {
  display->setCurrentIndex(-1);
  format->setCurrentIndex(-1);
  image_path_text->Load({});
  decimals_text->Load({});
  line_breaks->setChecked(false);
  for (QWidget* control :
       std::initializer_list<QWidget*>{display, image_path, format, decimals, line_breaks}) {
    control->setEnabled(false);
  }
}

void TDisplayOptions::Load(TColumnInfo* column) {
  if (column == nullptr) {
    Clear();
    return;
  }
  const FourCC shown = column->display_format;
  const int index = display->findData(shown.Value());
  display->setEnabled(true);
  // For a code without a row, findData gives -1 and the first row is shown; the column keeps its
  // code.
  display->setCurrentIndex(std::max(0, index));
  image_path->setEnabled(shown == kShowImageFile);
  image_path_text->Load(shown == kShowImageFile ? column->image_path : std::string());
  const bool formatted = TakesFormat(shown);
  format->setEnabled(formatted);
  if (formatted) {
    format->setCurrentIndex(std::max(0, format->findData(column->value_format.Value())));
  } else {
    format->setCurrentIndex(-1);
    // Cleared before the tests below, which read it to decide on decimals and line breaks.
    column->value_format = FourCC();
  }
  const bool places = formatted && IsNumberFormat(column->value_format);
  decimals->setEnabled(places);
  // The edit is empty when decimals do not apply, but the column keeps its own, so they reappear
  // with a number format.
  decimals_text->Load(places ? column->decimals : std::string());
  // Line breaks need an unformatted value. For HTML the format has just been cleared above, so
  // that display always qualifies; normal text does so only with no formatting chosen.
  const bool breaks =
      (shown == kShowText || shown == kShowHtml) && column->value_format == FourCC();
  line_breaks->setEnabled(breaks);
  line_breaks->setChecked(breaks && column->multi_line_encoding != 0);
}

}  // namespace velmo
