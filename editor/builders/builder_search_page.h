/*
 * Declares the property page on which a search column is edited, with its child widgets held as
 * public pointers and its state changes handled in private members. The base class reaches the
 * page through the overrides, so a page embedded in a builder can be asked for its info, its title
 * editor and its HTML field without the caller knowing the concrete type.
 */
#pragma once

#include <memory>

#include "editor/builders/builder_pages.h"
#include "model/actions/builder_groups.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace velmo {

class CPageText;

// The search form: which columns the end user searches by, with which operator, and whether
// the value is typed or fixed.
class TSearchPropPage : public TSizablePropPage {
  Q_OBJECT

 public:
  TSearchPropPage(IBuilderPageHost* host, QWidget* parent = nullptr);
  TInfoBase* GetInfo() const override;
  bool DeleteColumn(int32_t key) override;
  void UpdateColumnOptions() override;
  CPageText* TitleEdit() const override { return title_text; }
  // Maps a page text to the search group's field constant. A text other than header, footer or
  // no-results gives 0, so callers have to treat 0 as no field.
  int HtmlKind(PageText text) const override {
    using G = TSearchGroupSpecification;
    return text == PageText::kHeader      ? G::kSearchHeaderField
           : text == PageText::kFooter    ? G::kSearchFooterField
           : text == PageText::kNoResults ? G::kSearchNoResultsField
                                          : 0;
  }
  bool CanEditFieldProperties() const override;
  void OnFieldProperties() override;

  // These start out null, so code that runs before they are assigned must not dereference them.
  QLineEdit* title = nullptr;
  CPageText* title_text = nullptr;
  QComboBox* op = nullptr;
  QRadioButton* user_enters = nullptr;
  QRadioButton* fixed = nullptr;
  QLabel* type_label = nullptr;
  QComboBox* type = nullptr;
  QPlainTextEdit* value = nullptr;
  CPageText* value_text = nullptr;
  QCheckBox* include_empty = nullptr;

 private:
  void ClearColumnOptions();
  void UpdateValueControls(TColumnInfo& column);
  void GreyTextOperators(const TColumnInfo* column);
  void OnOperatorChosen(int index);
  void OnFixedValue();
  void OnUserEntersValue();
  void OnFieldTypeChange(int index);

  int32_t include_state_ = 0;
  int32_t saved_include_state_ = 0;
  int previous_operator_ = 0;
};

}  // namespace velmo
