#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "editor/appfile/action_item.h"
#include "editor/framework/doc_template.h"
#include "editor/framework/document.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/view.h"
#include "model/actions/builder_groups.h"

namespace velmo {

class CActionMatch;
class CActionPropertyPages;

class CSmartTextEdit;
class CSnippet;
class CWinQueryDocument;

// The texts that an HTML window edits, by the number that names them: a snippet's text (0), an
// action's results, no-results and error HTML (3 to 5), and the page texts of the builders.
enum HtmlTextKind : int {
  kHtmlSnippet = 0,
  kHtmlSearchHeader = TSearchGroupSpecification::kSearchHeaderField,
  kHtmlSearchFooter = TSearchGroupSpecification::kSearchFooterField,
  kHtmlSearchNoResults = TSearchGroupSpecification::kSearchNoResultsField,
  kHtmlListHeader = TSearchGroupSpecification::kListHeaderField,
  kHtmlListFooter = TSearchGroupSpecification::kListFooterField,
  kHtmlDetailHeader = TSearchGroupSpecification::kDetailHeaderField,
  kHtmlDetailFooter = TSearchGroupSpecification::kDetailFooterField,
  kHtmlDeleteResponse = TSearchGroupSpecification::kDeleteResponseField,
  kHtmlUpdateResponse = TSearchGroupSpecification::kUpdateResponseField,
  kHtmlFormHeader = TInsertGroupSpecification::kHeaderField,
  kHtmlFormFooter = TInsertGroupSpecification::kFooterField,
  kHtmlNewRecordResponse = TInsertGroupSpecification::kResponseField,
};

// The stored form of one of an action's texts (bare CR line ends, no terminator); false when the
// action has no such text.
bool ReadActionHtml(const CActionItem& item, int html_kind, std::string& bytes);
bool WriteActionHtml(CActionItem& item, int html_kind, const std::string& bytes);

// The column snippets that a window on the item offers: for a Search action its selected columns,
// "table.column" or the column alone, quotes stripped; for a Record Builder the columns of the
// table of its first insert column, looked up in the current data source, a meta tag given by its
// name. Any open editor of the item stores its pages first. Empty for every other action.
std::vector<std::string> ColumnSnippetNames(CActionItem& item);

// The window in which one text is edited: an action's HTML or a snippet's text. It shows the text
// with CR LF line ends in a smart edit and writes it back when its frame closes and before every
// save of the file. A text the user did not change is never written back, so it keeps its bytes;
// a changed one is stored as UTF-8, or as Windows-1252 when it was loaded so and still fits.
class CHTMLWindow : public CView, public IActionItemWindow {
  Q_OBJECT

 public:
  explicit CHTMLWindow(QWidget* parent = nullptr);
  ~CHTMLWindow() override;

  // Binds the window to one text of an action and loads it; the item learns of the window.
  void BindToAction(int html_kind, CWinQueryDocument* document, CActionItem* item);
  void BindToSnippet(CSnippet* snippet);

  int Kind() const { return kind_; }
  CActionItem* Item() const { return item_; }
  // The application file of the bound action; null for a snippet.
  CWinQueryDocument* AppFile() const { return document_; }
  CSnippet* Snippet() const { return snippet_; }
  CSmartTextEdit* Edit() const { return edit_; }
  // The file title, the action's name and the kind's name, joined by " : ".
  QString Title() const;

  // Replaces the selection as the Replace dialog does: the next write-back happens even when the
  // text ends up as it was.
  void ReplaceSel(const QString& text);
  // Inserts a snippet's text around the selection (CSmartTextEdit::ReplaceSelection).
  void InsertText(const QString& text);
  // Selects a match of Find, given in bytes of the stored text (bare CR line ends), and brings it
  // into view.
  void SelectFoundText(const CActionMatch& match);
  // Writes the text back when it changed.
  void StoreText();
  // The column snippets the window offers: listed anew for a Search, whose editor may have
  // changed its columns since; a Record Builder's are those listed when the window was bound.
  const std::vector<std::string>& ColumnSnippets();

  // IActionItemWindow
  void CommitEdits() override { StoreText(); }
  void RefreshFromAction() override { LoadText(); }
  void UpdateTitle() override;
  void CloseFrame() override;
  void ShowAndActivate() override;

  void OnInitialUpdate() override;
  void OnActivateView(bool activate) override;
  void OnCloseView() override;
  // Shows the bound action's General page while the Properties bar is visible.
  void ShowActionProperties();
  bool UpdateCommand(Command id, CommandState& state) override;
  bool RunCommand(Command id) override;

 private:
  void LoadText();
  void OnTextChanged();
  void Unbind();

  int kind_ = kHtmlSnippet;
  CActionItem* item_ = nullptr;
  CSnippet* snippet_ = nullptr;
  CWinQueryDocument* document_ = nullptr;
  CSmartTextEdit* edit_ = nullptr;
  // The control's text right after loading or the last write-back: what "unchanged" means.
  QString stored_text_;
  TextEncoding encoding_ = TextEncoding::kUtf8;
  bool replaced_ = false;
  bool had_text_ = false;
  bool loading_ = false;
  std::vector<std::string> column_names_;
  std::unique_ptr<CActionPropertyPages> pages_;
};

// The document of an HTML window holds nothing: the text lives in the action or the snippet, so
// its frame always closes without a question.
class CHTMLWindowDoc : public CDocument {
  Q_OBJECT

 public:
  bool SaveModified() override { return true; }
  bool CanCloseFrame(CMDIChildWnd*) override { return true; }
};

// What the application's HTML-window template makes: this document, a plain child frame and a
// CHTMLWindow, which the caller then binds to its text.
CDocTemplate::Factories HtmlWindowFactories();

}  // namespace velmo
