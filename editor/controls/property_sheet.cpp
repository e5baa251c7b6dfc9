/*
 * Runs a tab widget whose pages may also implement ISizablePage; such pages are laid out when they
 * become current and receive data source names and refreshes. Page changes by Ctrl+Tab are split
 * in two: eventFilter handles the key while the tab bar has the focus, and event turns it away
 * otherwise.
 */
#include "editor/controls/property_sheet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>

#include "editor/common/editor_services.h"

namespace velmo {

TPubPropertySheet::TPubPropertySheet(const QString& caption, QWidget* parent, int first_page)
    : QTabWidget(parent), first_page_(first_page) {
  setWindowTitle(caption);
  setDocumentMode(false);
  connect(this, &QTabWidget::currentChanged, this, [this] { LayoutActivePage(); });
  tabBar()->installEventFilter(this);
}

TPubPropertySheet::~TPubPropertySheet() { qApp->removeEventFilter(this); }

int TPubPropertySheet::AddPage(QWidget* page, const QString& title) { return addTab(page, title); }

void TPubPropertySheet::SetDataSourceName(const QString& name) {
  for (int i = 0; i < count(); ++i) {
    // The interface is unrelated to QWidget, so dynamic_cast looks across to it and gives null for
    // a plain page, which is then left out.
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
  // The first page is chosen at the first show, when the pages have been added; an index out of
  // range leaves the current page. Later shows keep the user's choice.
  if (!shown_ && first_page_ >= 0 && first_page_ < count()) setCurrentIndex(first_page_);
  shown_ = true;
}

bool TPubPropertySheet::eventFilter(QObject* watched, QEvent* event) {
  // Inside the editor's MDI area Ctrl+Tab goes to the area, which moves to the next window,
  // before any widget sees it. While the tabs have the focus this filter is the application's
  // newest, so it comes first and Ctrl+Tab changes the page, as on a sheet of its own.
  if (watched == tabBar() && event->type() == QEvent::FocusIn) {
    qApp->installEventFilter(this);
  } else if (watched == tabBar() && event->type() == QEvent::FocusOut) {
    qApp->removeEventFilter(this);
  } else if (event->type() == QEvent::KeyPress && tabBar()->hasFocus() && count() > 1) {
    auto* key = static_cast<QKeyEvent*>(event);
    bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && (key->modifiers() & Qt::ControlModifier)) {
      bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
      int page = currentIndex();
      for (int step = 1; step < count(); ++step) {
        // Going back adds count() first so that the remainder never gets a negative number: with 4
        // tabs at index 0, the steps try 3, 2 and 1. Disabled tabs are passed over, and when no
        // other tab is enabled the current page stays.
        int next = (currentIndex() + (back ? count() - step : step)) % count();
        if (isTabEnabled(next)) {
          page = next;
          break;
        }
      }
      setCurrentIndex(page);
      return true;
    }
  }
  return QTabWidget::eventFilter(watched, event);
}

bool TPubPropertySheet::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    bool ctrl = key->modifiers() & Qt::ControlModifier;
    bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // QTabWidget would change the page on Ctrl+Tab itself. Ignoring the event and returning before
    // the base class sees it lets the key go on to the parent.
    if (ctrl && tab && !tabBar()->hasFocus()) {
      event->ignore();
      return false;
    }
  }
  return QTabWidget::event(event);
}

}  // namespace velmo
