#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QString>

#include "model/find/search_engine.h"
#include "model/find/text_match.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmo {

class CActionItem;
class CActionWindow;
class CActionsWindow;
class CProjectItem;
class CMainFrame;

// Edit > Find: searches the window the user works in (an action editor, a text control or the
// action names of a file), a whole application file (its own texts, then every text of every
// action, showing each match in the window that edits it) or every file of the open project.
//
// The main frame keeps one dialog for its lifetime and runs it modally for each command, so the
// options, the place and the position of the search carry over between runs. "New search" is the
// hinge of the state: it is on after a reset, a change of the text, an option or the scope, and
// whenever a search runs out; Find Next then starts from the beginning (or from the control's
// selection), otherwise it goes on after the current match.
//
// Texts are searched as bytes: the typed text is encoded as UTF-8, and positions are mapped to
// the windows' characters. An action's texts are searched with CR LF line ends (line-end mode 1)
// and their matches handed to windows in bytes of the stored text.
class CFindDialog : public QDialog {
  Q_OBJECT

 public:
  enum Scope : int { kCurrentWindow = 1, kFile = 2, kProject = 3 };

  explicit CFindDialog(QWidget* parent = nullptr);
  ~CFindDialog() override;

  // The target of the next run; resets the search. file_window is the request's actions window.
  void SetSearchTarget(const QString& file_title, bool project_allowed, CMainFrame* frame,
                       CActionWindow* editor, QWidget* edit, CActionsWindow* file_window);
  // Sets the controls up for a run (the dialog's initialisation) and runs it modally.
  int Run();

  void FindNext();
  void ResetSearch();

  int GetScope() const { return scope_; }
  bool IsNewSearch() const { return new_search_; }

 protected:
  virtual void InitDialog();
  void ReadControls();
  void SetPatternFromControls();
  void CurrentWindowSearch();
  void FileSearch();
  void ProjectSearch();
  CActionsWindow* ProjectFileWindow(CProjectItem* item);
  void done(int result) override;

  // The current match as the windows take it: in bytes of the stored text.
  CActionMatch StoredMatch(bool editor_index) const;

  QLineEdit* find_edit_;
  QCheckBox* match_case_box_;
  QCheckBox* regex_box_;
  QCheckBox* start_top_box_;
  QRadioButton* current_radio_;
  QRadioButton* file_radio_;
  QRadioButton* project_radio_;
  QPushButton* find_next_;
  QPushButton* cancel_;

  QString file_title_;
  CActionItem* current_action_ = nullptr;
  QPointer<CActionsWindow> search_window_;
  QPointer<CActionsWindow> file_window_;
  QPointer<CActionWindow> editor_;
  QPointer<QWidget> edit_;
  // Where the last match of a file search was shown; forgotten when that window closes.
  QPointer<QWidget> shown_window_;
  CMainFrame* frame_ = nullptr;
  bool project_allowed_ = false;
  int scope_ = kCurrentWindow;
  int action_index_ = -1;
  int project_file_index_ = -1;
  bool new_search_ = true;
  // The search ran out: the next one in the current window starts at its top, not at the last
  // match that is still selected there.
  bool wrap_to_top_ = false;
  CActionMatch match_;
  CSearchEngine engine_;
  bool found_ = false;
  QRect window_rect_;
  bool match_case_ = false;
  bool start_at_top_ = false;
  bool regular_expression_ = false;
  QString find_text_;

 private:
  void OnFindTextChanged();
  void OnScope(int scope);
  void SearchNames();
  bool SearchFileTexts();
  bool SearchAction(CActionItem* item);
  QWidget* ShowMatchWindow(CActionItem* item);
  void SelectInWindow(QWidget* window, CActionItem* item);
  void LeaveShownWindow();
  void SelectInEdit();
  QString FileCaption() const;
};

// Edit > Replace: Find with a replacement, Replace (the current match, then the next) and
// Replace All.
class CReplaceDialog : public CFindDialog {
  Q_OBJECT

 public:
  explicit CReplaceDialog(QWidget* parent = nullptr);

  void Replace();
  void ReplaceAll();

 protected:
  void InitDialog() override;

 private:
  // Replace and Replace All need a text to find, as Find Next does.
  void UpdateReplaceButtons();
  void ReplaceInCurrentWindow();
  void ReplaceInWindow(QWidget* window);
  bool ReplaceAllInCurrentWindow();
  bool ReplaceAllInFile(CActionsWindow* window);
  bool ReplaceAllInProject();

  QLineEdit* replace_edit_;
  QPushButton* replace_;
  QPushButton* replace_all_;
  QString replace_text_;
};

}  // namespace velmo
