#include "editor/shell/property_dlg.h"

#include <cxxabi.h>
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "editor/common/main_frame_services.h"
#include "editor/common/property_page.h"
#include "editor/framework/window_helpers.h"
#include "editor/shell/shell_strings.h"

namespace velmo {
namespace {

struct PageKindSize {
  std::string_view page_class;
  int width;
  int height;
};

// The bar's size, in pixels, for the pages of each class; any other page takes the last row.
constexpr PageKindSize kPageSizes[] = {
    {"CAssignGeneralPropertyPage", 481, 183}, {"CAssignCookiePropertyPage", 481, 183},
    {"CPropertyColumnPage", 365, 136},        {"CPropertyDataSourcePage1", 365, 136},
    {"CPropertyDataSourcePage2", 365, 136},   {"CPropertyDataSourcePage3", 365, 136},
    {"CSnippetFolderProperties", 447, 100},   {"CSnippetProperties", 449, 122},
    {"CPropertyTablePage", 365, 107},         {"", 365, 155},
};

// The page's own class name without its namespaces; the C++ type is asked, so a page class
// needs no meta-object of its own.
std::string ClassName(const QWidget* page) {
  if (page == nullptr) return {};
  const char* mangled = typeid(*page).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled != nullptr ? demangled.get() : mangled;
  if (size_t colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
  return name;
}

bool IsAssignPage(std::string_view name) { return name.starts_with("CAssign"); }

}  // namespace

CPropertyDlgPage::CPropertyDlgPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(ShellString(shell::kNoProperties), this);
  text->setAlignment(Qt::AlignCenter);
  layout->addWidget(text);
}

CPropertyDlgSheet::CPropertyDlgSheet(QWidget* parent) : QTabWidget(parent) {
  placeholder_ = new CPropertyDlgPage(this);
  addTab(placeholder_, QString());
  tabBar()->hide();
}

std::vector<QWidget*> CPropertyDlgSheet::Pages() const {
  std::vector<QWidget*> pages;
  pages.reserve(static_cast<size_t>(count()));
  for (int i = 0; i < count(); ++i) pages.push_back(widget(i));
  return pages;
}

void CPropertyDlgSheet::RemoveAllPages() {
  for (int i = count() - 1; i >= 0; --i) {
    QWidget* page = widget(i);
    removeTab(i);
    // Handed back to its owner, out of sight; the placeholder stays the sheet's.
    if (page != placeholder_) {
      page->hide();
      page->setParent(nullptr);
    }
  }
}

void CPropertyDlgSheet::ShowPlaceholder() {
  if (count() == 1 && widget(0) == placeholder_) return;
  Replace({});
}

void CPropertyDlgSheet::SetSinglePage(QWidget* page) {
  if (page != nullptr && count() == 1 && widget(0) == page) {
    ReloadPages();
    return;
  }
  Replace(page == nullptr ? std::vector<QWidget*>{} : std::vector<QWidget*>{page});
}

void CPropertyDlgSheet::SetPages(const std::vector<QWidget*>& pages) {
  std::vector<QWidget*> shown = Pages();
  bool same = !pages.empty() && shown.size() == pages.size() &&
              std::all_of(shown.begin(), shown.end(), [&pages](QWidget* page) {
                return std::find(pages.begin(), pages.end(), page) != pages.end();
              });
  if (same) {
    ReloadPages();
    return;
  }
  Replace(pages);
}

void CPropertyDlgSheet::ReloadPages() {
  for (QWidget* page : Pages()) {
    if (auto* reloadable = dynamic_cast<IPropertyPage*>(page)) reloadable->ReloadControls();
  }
}

void CPropertyDlgSheet::Replace(const std::vector<QWidget*>& pages) {
  QPointer<QWidget> focus = QApplication::focusWidget();
  setUpdatesEnabled(false);
  RemoveAllPages();
  if (pages.empty()) {
    addTab(placeholder_, QString());
  } else {
    for (QWidget* page : pages) addTab(page, page->windowTitle());
  }
  setCurrentIndex(0);
  tabBar()->setVisible(!pages.empty());
  setUpdatesEnabled(true);
  if (focus != nullptr && focus != QApplication::focusWidget()) focus->setFocus();
}

void CPropertyDlgSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
      if (auto* frame = dynamic_cast<IMainFrameServices*>(w)) {
        frame->ToggleProperties();
        break;
      }
    }
    event->accept();
    return;
  }
  // With Ctrl only Tab is the sheet's, and only on its tabs; other Ctrl keys, and Ctrl+Tab inside
  // a page, go on to the frame.
  bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
  if ((event->modifiers() & Qt::ControlModifier) && !(tab && window()->focusWidget() == tabBar())) {
    event->ignore();
    return;
  }
  QTabWidget::keyPressEvent(event);
}

CPropertyDlg::CPropertyDlg(QWidget* parent) : QDockWidget(parent) {
  setObjectName(QStringLiteral("Properties"));
  // It floats only. Floating is what lets the user move it, so the ways a floating bar goes back
  // into the frame are shut instead: the title bar's float button is kept out of sight, a double
  // click on the title does nothing, and a restored layout that docks it is undone.
  setAllowedAreas(Qt::NoDockWidgetArea);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
  float_button_ = findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton"));
  if (float_button_ != nullptr) {
    float_button_->installEventFilter(this);
    float_button_->hide();
  }
  connect(
      this, &QDockWidget::topLevelChanged, this,
      [this](bool floating) {
        if (!floating) setFloating(true);
      },
      Qt::QueuedConnection);
  auto* holder = new QWidget(this);
  auto* layout = new QVBoxLayout(holder);
  bool large = IsLargeFontMode();
  // The tab control keeps a small margin inside the bar.
  layout->setContentsMargins(large ? 5 : 4, large ? 8 : 6, large ? 5 : 4, 2);
  sheet_ = new CPropertyDlgSheet(holder);
  layout->addWidget(sheet_);
  setWidget(holder);
}

bool CPropertyDlg::event(QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick ||
      event->type() == QEvent::NonClientAreaMouseButtonDblClick) {
    event->accept();
    return true;
  }
  return QDockWidget::event(event);
}

bool CPropertyDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == float_button_ && event->type() == QEvent::Show) float_button_->hide();
  return QDockWidget::eventFilter(watched, event);
}

void CPropertyDlg::SetTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  setWindowTitle(title);
}

void CPropertyDlg::ShowPage(QWidget* page) {
  sheet_->SetSinglePage(page);
  SizeForPage(page);
}

void CPropertyDlg::ShowPages(const std::vector<QWidget*>& pages) {
  sheet_->SetPages(pages);
  if (!pages.empty()) SizeForPage(pages.front());
}

QSize CPropertyDlg::PageSize(const QWidget* page) {
  std::string name = ClassName(page);
  const PageKindSize* found = &kPageSizes[std::size(kPageSizes) - 1];
  for (const PageKindSize& row : kPageSizes) {
    if (!row.page_class.empty() && row.page_class == name) {
      found = &row;
      break;
    }
  }
  int width = found->width;
  int height = found->height;
  if (IsLargeFontMode()) {
    width = width * 10 / 8 + 25;
    height = height * 20 / 16;
    if (IsAssignPage(name)) width += 25;
  }
  if (IsJapaneseUserLanguage()) width += 60;
  return {width, height};
}

void CPropertyDlg::SizeForPage(QWidget* page) {
  QSize size = PageSize(page);
  if (size == default_size_ || parentWidget() == nullptr) return;
  default_size_ = size;
  // The stated size is where the bar starts; pages that need more room get it.
  resize(size.expandedTo(minimumSizeHint()));
}

}  // namespace velmo
