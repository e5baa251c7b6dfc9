#include "editor/controls/property_sheet.h"

#include <QKeyEvent>
#include <QTabBar>

#include "editor/common/editor_services.h"

namespace velmo {

TPubPropertySheet::TPubPropertySheet(const QString& caption, QWidget* parent, int first_page)
    : QTabWidget(parent), first_page_(first_page) {
  setWindowTitle(caption);
  setDocumentMode(false);
  connect(this, &QTabWidget::currentChanged, this, [this] { LayoutActivePage(); });
}

int TPubPropertySheet::AddPage(QWidget* page, const QString& title) { return addTab(page, title); }

void TPubPropertySheet::SetDataSourceName(const QString& name) {
  for (int i = 0; i < count(); ++i) {
    if (auto* page = dynamic_cast<ISizablePage*>(widget(i))) page->SetDataSourceName(name);
  }
  if (g_pApp != nullptr) g_pApp->SetDataSourceStatusText(name);
}

void TPubPropertySheet::RefreshPages() {
  for (int i = 0; i < count(); ++i) {
    if (auto* page = dynamic_cast<ISizablePage*>(widget(i))) page->RefreshControls();
  }
}

void TPubPropertySheet::LayoutActivePage() {
  if (auto* page = dynamic_cast<ISizablePage*>(currentWidget())) page->LayoutControls();
}

void TPubPropertySheet::showEvent(QShowEvent* event) {
  QTabWidget::showEvent(event);
  if (!shown_ && first_page_ >= 0 && first_page_ < count()) setCurrentIndex(first_page_);
  shown_ = true;
}

bool TPubPropertySheet::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    bool ctrl = key->modifiers() & Qt::ControlModifier;
    bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (ctrl && tab && !tabBar()->hasFocus()) {
      event->ignore();
      return false;
    }
  }
  return QTabWidget::event(event);
}

}  // namespace velmo
