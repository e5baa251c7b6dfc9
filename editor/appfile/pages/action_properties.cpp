/*
 * Chooses the property pages for a selection and hands them to the main frame's Properties bar.
 * CActionPropertyPages binds three pages to one action; CAppFileProperties owns such a set plus
 * three pages for the file, and shows the file's for the root row and the action's for another
 * row. The pages are made without a parent, so a parent tells that the bar holds them, and
 * QPointer turns null when a page is deleted with the bar. Pages have to leave the bar before
 * their owner deletes them.
 */
#include "editor/appfile/pages/action_properties.h"

#include <array>

#include "editor/appfile/action_item.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/editor_services.h"
#include "editor/common/main_frame_services.h"
#include "editor/framework/strings.h"

namespace velmo {

namespace {

constexpr Str kStrActionProperties{64032};
constexpr Str kStrFileProperties{64034};
constexpr Str kStrUntitled{63458};

void AddPropertiesStrings() {
  static constexpr std::array kTexts{
      StringEntry{kStrActionProperties, "Action Properties"},
      StringEntry{kStrFileProperties, "Application File Properties"},
      StringEntry{kStrUntitled, "Untitled"},
  };
  AddStrings(kTexts);
}

IMainFrameServices* Frame() { return g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr; }

bool InBar(const QWidget* page) { return page != nullptr && page->parentWidget() != nullptr; }

template <typename... Pages>
void DeletePages(Pages&... pages) {
  // A page that went with the bar is null here.
  (delete pages.data(), ...);
}

}  // namespace

CActionPropertyPages::CActionPropertyPages()
    : general_(new CPropertyActionPage),
      source_(new CPropertyActionPage2),
      deployment_(new CPropertyActionPage3) {
  // Done before any title is loaded. CAppFileProperties relies on it as well, since constructing
  // its actions_ member adds the texts for both titles.
  AddPropertiesStrings();
}

CActionPropertyPages::~CActionPropertyPages() {
  if (IsShown()) {
    if (IMainFrameServices* frame = Frame()) frame->ClearPropertiesBar();
  }
  DeletePages(general_, source_, deployment_);
}

bool CActionPropertyPages::IsShown() const {
  return InBar(general_) || InBar(source_) || InBar(deployment_);
}

std::vector<QWidget*> CActionPropertyPages::Build(CActionItem* item) {
  std::vector<QWidget*> pages;
  // With a null item the page keeps its old texts, but its edit handlers return at once, so
  // nothing is written.
  general_->SetActionItem(item);
  pages.push_back(general_);
  if (item != nullptr && item->UsesDataSource()) {
    source_->SetActionItem(item);
    deployment_->SetActionItem(item);
    pages.push_back(source_);
    pages.push_back(deployment_);
  }
  return pages;
}

void CActionPropertyPages::Show(CActionItem* item, bool toggle) {
  IMainFrameServices* frame = Frame();
  if (frame == nullptr) return;
  std::vector<QWidget*> pages = Build(item);
  QString title = LoadString(kStrActionProperties);
  if (toggle) {
    frame->TogglePropertiesPages(pages, title);
  } else {
    frame->ShowPropertiesPages(pages, title);
  }
}

void CActionPropertyPages::ShowGeneral(CActionItem* item) {
  IMainFrameServices* frame = Frame();
  if (frame == nullptr || item == nullptr) return;
  general_->SetActionItem(item);
  frame->ShowPropertiesPage(general_, LoadString(kStrActionProperties));
}

CAppFileProperties::CAppFileProperties(CWinQueryDocument* document, IFilePagesWindow* window)
    : document_(document),
      window_(window),
      file_general_(new CPropertyFilePage1),
      file_comments_(new CPropertyFilePage2),
      file_advanced_(new CPropertyFilePage3) {}

CAppFileProperties::~CAppFileProperties() {
  // Release runs while actions_ and its pages still exist, since IsShown asks them too; the
  // destructor of actions_ deletes those pages afterwards.
  Release();
  DeletePages(file_general_, file_comments_, file_advanced_);
}

bool CAppFileProperties::IsShown() const {
  return actions_.IsShown() || InBar(file_general_) || InBar(file_comments_) ||
         InBar(file_advanced_);
}

bool CAppFileProperties::IsRoot(const CActionItem* item) const {
  return item != nullptr && document_ != nullptr && item == document_->Tree().Root();
}

std::vector<QWidget*> CAppFileProperties::BuildFilePages() {
  QString name;
  TQueryDocument* model = nullptr;
  QString time;
  if (document_ != nullptr) {
    name = document_->PathName();
    // A file without a path goes by its title, and "Untitled" stands in when that is empty too or
    // there is no document.
    if (name.isEmpty()) name = document_->GetPlainTitle();
    model = document_->GetQueryDocument();
    time = document_->GetFileTimeText();
  }
  if (name.isEmpty()) name = LoadString(kStrUntitled);
  file_general_->SetLastModified(time);
  std::vector<QWidget*> pages;
  for (CFilePropertyPage* page :
       std::initializer_list<CFilePropertyPage*>{file_general_, file_comments_, file_advanced_}) {
    page->SetFileName(name);
    page->SetDocument(model);
    page->SetWindow(window_);
    // Comes last, when name, document and window already belong to this file.
    page->LoadFromDocument();
    pages.push_back(page);
  }
  return pages;
}

void CAppFileProperties::SyncProperties(const std::vector<CActionItem*>& selection) {
  IMainFrameServices* frame = Frame();
  if (frame == nullptr || !frame->IsPropertiesBarVisible()) return;
  // Tested first because front() needs a non-empty list. With 0 or 3 rows selected the bar shows
  // its placeholder here, whereas ToggleProperties offers the file's pages.
  if (selection.size() != 1) {
    frame->ClearPropertiesBar();
  } else if (IsRoot(selection.front())) {
    ShowFileProperties();
  } else {
    actions_.Show(selection.front());
  }
}

void CAppFileProperties::ToggleProperties(const std::vector<CActionItem*>& selection) {
  if (selection.size() == 1 && !IsRoot(selection.front())) {
    actions_.Show(selection.front(), true);
  } else {
    ToggleFileProperties();
  }
}

void CAppFileProperties::ShowFileProperties() {
  if (IMainFrameServices* frame = Frame()) {
    frame->ShowPropertiesPages(BuildFilePages(), LoadString(kStrFileProperties));
  }
}

void CAppFileProperties::ToggleFileProperties() {
  if (IMainFrameServices* frame = Frame()) {
    frame->TogglePropertiesPages(BuildFilePages(), LoadString(kStrFileProperties));
  }
}

void CAppFileProperties::ShowActionProperties(CActionItem* item) {
  IMainFrameServices* frame = Frame();
  if (frame == nullptr || item == nullptr) return;
  // The bar is opened first, because Show fills it while it is visible.
  frame->ShowPropertiesBar(true);
  actions_.Show(item);
}

void CAppFileProperties::Release(bool other_window_remains) {
  IMainFrameServices* frame = Frame();
  if (frame == nullptr) return;
  // With a second window staying, a hidden bar lets go of its pages whoever owns them. Otherwise
  // the bar is cleared just when it holds a page of this set, so with another file's pages in it
  // nothing happens.
  if (other_window_remains && !frame->IsPropertiesBarVisible()) {
    frame->RemovePropertyPages();
  } else if (IsShown()) {
    frame->ClearPropertiesBar();
  }
}

}  // namespace velmo
