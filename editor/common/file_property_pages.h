#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace velmo {

class CWinQueryDocument;
class TQueryDocument;

// The Properties bar's three pages of an application file (General, Comments, Advanced), as a
// window that shows a file it may not have open (the project tree) holds them. The part that
// builds the pages installs a factory; without one no file pages are shown.
class IFilePropertyPages {
 public:
  virtual ~IFilePropertyPages() = default;

  // The pages, in their order; owned by this object.
  virtual std::vector<QWidget*> Pages() = 0;
  // Binds every page to the document and fills it. window is the open file's document, which an
  // edit marks modified; null while no window shows the file, and edits then live in document.
  virtual void Bind(TQueryDocument* document, CWinQueryDocument* window, const QString& file_name,
                    const QString& last_modified) = 0;
  // The document the pages are bound to; null before the first Bind.
  virtual TQueryDocument* Document() const = 0;
};

using FilePropertyPagesFactory = std::function<std::unique_ptr<IFilePropertyPages>()>;

void SetFilePropertyPagesFactory(FilePropertyPagesFactory factory);
// Null while no factory is installed.
std::unique_ptr<IFilePropertyPages> MakeFilePropertyPages();

}  // namespace velmo
