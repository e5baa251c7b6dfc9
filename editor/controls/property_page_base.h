#pragma once

#include <QWidget>

#include "editor/common/property_page.h"

class QFormLayout;
class QLabel;
class QVBoxLayout;

namespace velmo {

// The base of the pages that the Properties bar shows. A page becomes active when it is shown
// (its tab chosen, the bar shown, the page put into the bar) and stops being active when it is
// hidden for any of these reasons; what a page stores only on leaving (credentials) is stored
// then, also when the bar is hidden or the editor exits.
class CPropertyPage : public QWidget, public IPropertyPage {
  Q_OBJECT

 public:
  explicit CPropertyPage(const QString& caption, QWidget* parent = nullptr);

  // Loads the controls again from the bound object.
  void ReloadControls() override { OnSetActive(); }
  // Makes this page the chosen one of the sheet that holds it.
  void MakeActive();

 protected:
  virtual void OnSetActive() {}
  virtual void OnKillActive() {}

  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  // The page's rows: a label and a control each.
  QFormLayout* Form() const { return form_; }
  QVBoxLayout* Column() const { return column_; }
  // A read-only text row.
  QLabel* AddValueRow(const QString& label, QLabel** label_widget = nullptr);

 private:
  QVBoxLayout* column_;
  QFormLayout* form_;
  bool active_ = false;
};

}  // namespace velmo
