#include "editor/appfile/pages/project_file_pages.h"

#include <QPointer>
#include <array>

#include "editor/appfile/pages/file_pages.h"
#include "editor/appfile/win_query_document.h"

namespace velmo {
namespace {

// The file pages of a file shown outside its actions window. An edit marks the file's open
// window modified and lets its views show the new comments; with no window open the edits stay
// in the document that the project keeps for the file.
class CProjectFilePages final : public IFilePropertyPages, public IFilePagesWindow {
 public:
  CProjectFilePages()
      : general_(new CPropertyFilePage1),
        comments_(new CPropertyFilePage2),
        advanced_(new CPropertyFilePage3) {}

  ~CProjectFilePages() override {
    // The Properties bar may still hold the pages; whatever is left of them goes with this set.
    for (CFilePropertyPage* page : Each()) delete page;
  }

  std::vector<QWidget*> Pages() override {
    std::vector<QWidget*> pages;
    for (CFilePropertyPage* page : Each()) {
      if (page != nullptr) pages.push_back(page);
    }
    return pages;
  }

  void Bind(TQueryDocument* document, CWinQueryDocument* window, const QString& file_name,
            const QString& last_modified) override {
    document_ = document;
    window_ = window;
    if (general_ != nullptr) general_->SetLastModified(last_modified);
    for (CFilePropertyPage* page : Each()) {
      if (page == nullptr) continue;
      page->SetFileName(file_name);
      page->SetDocument(document);
      page->SetWindow(this);
      page->LoadFromDocument();
    }
  }

  TQueryDocument* Document() const override { return document_; }

  void SetModified(bool modified) override {
    if (window_ != nullptr) window_->SetModifiedFlag(modified);
  }

  void SetFileComments(const std::string& /*comments*/) override {
    // The page has stored the comments into the document; the window's views show them anew.
    if (window_ != nullptr) window_->UpdateAllViews(nullptr);
  }

 private:
  // The pages still alive, in their order (null for one that is gone).
  std::array<CFilePropertyPage*, 3> Each() const {
    return {general_.data(), comments_.data(), advanced_.data()};
  }

  QPointer<CPropertyFilePage1> general_;
  QPointer<CPropertyFilePage2> comments_;
  QPointer<CPropertyFilePage3> advanced_;
  TQueryDocument* document_ = nullptr;
  QPointer<CWinQueryDocument> window_;
};

}  // namespace

void InstallFilePropertyPages() {
  SetFilePropertyPagesFactory([] { return std::make_unique<CProjectFilePages>(); });
}

}  // namespace velmo
