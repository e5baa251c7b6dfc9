/*
 * Turns Qt's show and hide events into activation calls that page classes override. Both event
 * handlers share one flag, so they call OnSetActive and OnKillActive only in turn, while
 * ReloadControls repeats OnSetActive without touching the flag.
 */
#include "editor/controls/property_page_base.h"

#include <QFormLayout>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmo {

CPropertyPage::CPropertyPage(const QString& caption, QWidget* parent) : QWidget(parent) {
  setWindowTitle(caption);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(6, 6, 6, 6);
  form_ = new QFormLayout;
  form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  column_->addLayout(form_);
}

void CPropertyPage::MakeActive() {
  // A tab widget keeps its pages in an inner stack, so the page's direct parent is not the sheet
  // and the search has to climb. The indexOf test passes over outer sheets that hold only an
  // ancestor of this page.
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* sheet = qobject_cast<QTabWidget*>(w); sheet != nullptr && sheet->indexOf(this) >= 0) {
      sheet->setCurrentWidget(this);
      return;
    }
  }
}

QLabel* CPropertyPage::AddValueRow(const QString& label, QLabel** label_widget) {
  auto* value = new QLabel(this);
  value->setTextInteractionFlags(Qt::TextSelectableByMouse);
  value->setTextFormat(Qt::PlainText);
  auto* caption = new QLabel(label, this);
  form_->addRow(caption, value);
  if (label_widget != nullptr) *label_widget = caption;
  return value;
}

void CPropertyPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (active_) return;
  active_ = true;
  OnSetActive();
}

void CPropertyPage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A minimised window hides its pages too; that is no leaving, but storing then does no harm.
  if (!active_) return;
  active_ = false;
  OnKillActive();
}

}  // namespace velmo
