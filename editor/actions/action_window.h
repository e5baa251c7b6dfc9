#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <memory>

#include "editor/appfile/action_item.h"
#include "editor/framework/child_frames.h"
#include "editor/framework/doc_template.h"
#include "editor/framework/document.h"
#include "editor/framework/messages.h"
#include "editor/framework/view.h"

class QMenu;

namespace velmo {

class CActionMatch;
class CActionPropertyPages;
class CWinQueryDocument;
class TQuerySpecification;
class TSourceSpecification;

// The document of every action editor. It has no file: the action lives in the application
// file's document, so closing the frame never asks anything. It knows which Attributes commands
// apply to the kind of its action and forwards them to the application file.
class CActionWindowDoc : public CDocument {
  Q_OBJECT

 public:
  CActionWindowDoc();

  void SetAction(CActionItem* item) { item_ = item; }
  CActionItem* Item() const { return item_; }
  void SetAppFileDocument(CWinQueryDocument* document) { app_file_ = document; }

  // Sets the four command flags by kind (all cleared first).
  void SetActionType(int kind);

  bool SaveModified() override { return true; }
  bool CanCloseFrame(CMDIChildWnd*) override { return true; }

 private:
  bool results_ = false, no_results_ = false, error_ = false, push_ = false;
  CActionItem* item_ = nullptr;
  CWinQueryDocument* app_file_ = nullptr;
};

// The base of every action editor window. An editor is bound once to one action (SetAction),
// loads its controls from the action's specification and stores them back (SaveAction) when it
// closes, before the file is saved, before the SQL Query window takes the action and before Find
// searches. A store writes back exactly what the user did not change as it was loaded.
//
// Editors announce every change by sending kContentChanged up their parents or by calling
// SetModified; the file is marked modified and the action's ancestors changed.
class CActionWindow : public CView,
                      public IActionItemWindow,
                      public CMessageTarget,
                      public IActivatedView {
  Q_OBJECT

 public:
  explicit CActionWindow(QWidget* parent = nullptr);
  ~CActionWindow() override;

  // Binds the editor to its action; overrides call the base first, then load their controls.
  virtual void SetAction(CActionItem* item);
  // Writes the controls into the bound specification; nothing without one. Never asks.
  virtual void SaveAction() {}
  void SetActionType(int kind);
  // Shows the name in the status bar. Showing never changes the action's data source.
  virtual void SetDataSourceName(const QString& name);
  // The name of the action's data source (its host when it has no name); empty without one.
  QString GetDataSourceName() const;
  // Where a search of the editor's fields begins; false: the editor takes no part in Find.
  virtual bool GetSearchStart(CActionMatch& match, bool from_top);
  virtual void SelectMatch(const CActionMatch& match) { (void)match; }
  // Puts the field's whole new text into the field the match names.
  virtual void ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                            const QString& replacement) {
    (void)match, (void)new_field_text, (void)replacement;
  }
  void ShowDataSource();

  CActionItem* GetActionItem() const { return item_; }
  int Kind() const { return kind_; }
  TQuerySpecification* Specification() const;
  // The action's data-source part, for kinds that use one.
  TSourceSpecification* SourceSpecification() const;
  void SetAppFileDocument(CWinQueryDocument* document);
  CWinQueryDocument* GetAppFileDocument() const { return app_file_; }
  CActionWindowDoc* EditorDocument() const;

  // "file : action", or the action's name alone without a file title.
  QString Title() const;
  void SetModified();
  // After the action took another data source: the file is modified, and the status bar, the
  // Properties bar and the actions window show the new one.
  void DataSourceChanged();
  // Shows the action's pages in the Properties bar while the bar is visible.
  virtual void UpdatePropertiesBar();
  std::vector<QWidget*> GetPropertyPages();
  // The editor's context menu ("Action"), at a screen point.
  virtual void ShowActionMenu(QPoint screen_point);
  // The Properties bar's pages come and go with the editor; the bar never keeps them.
  void ReleasePropertyPages();

  // IActionItemWindow
  void CommitEdits() override { SaveAction(); }
  void CommitForSave() override { CommitEdits(); }
  void RefreshFromAction() override {}
  void UpdateTitle() override;
  void CloseFrame() override;
  void ShowAndActivate() override;

  // IActivatedView
  void OnFrameActivated() override { UpdatePropertiesBar(); }

  void OnActivateView(bool activate) override;
  void OnCloseView() override;
  long HandleMessage(const WindowMessage& message) override;

 protected:
  // Sets the frame's minimum tracking size and gives it that size, or the initial size when one
  // is given.
  void SizeFrame(QSize minimum, QSize initial = {});
  // Lets the frame be widened but never made taller or shorter than it now is.
  void KeepFrameHeight();
  // Whether the editor's control that had the focus last is the widget or lies inside it. Find
  // starts in that control: while the Find dialog is up the focus is the dialog's.
  bool HadFocusLast(const QWidget* widget) const;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void OnViewProperties();

 private:
  void OnSqlQuery();
  void OnSetDataSource();
  void OnFind(bool replace);

  int kind_ = kActionResults;
  CActionItem* item_ = nullptr;
  CWinQueryDocument* app_file_ = nullptr;
  std::unique_ptr<CActionPropertyPages> pages_;
  QPointer<QWidget> last_focus_;
};

// Binds a new editor view to its action in the order every editor relies on: the document, the
// view's SetAction, the kind, the Properties bar (not for Assign), the item's editor pointer, the
// owning file, the title and, for data-source kinds, the data source shown.
void BindActionEditor(CActionWindow* view, CActionItem* item, CWinQueryDocument* document);

// The factories of one editor template: its document, the action editors' frame and the view.
template <typename View>
CDocTemplate::Factories ActionEditorFactories() {
  return {[] { return std::make_unique<CActionWindowDoc>(); },
          [] { return new CMDIChildActionWnd(); }, [] { return new View(); }};
}

}  // namespace velmo
