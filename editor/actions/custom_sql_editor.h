#pragma once

#include <QString>
#include <string>

#include <utility>

#include "editor/actions/action_window.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/text_codec.h"

class QRadioButton;
class QTabWidget;

namespace velmo {

class CPageText;
class TCustomSpecification;
class TPubPropertySheet;

// The three texts of a Direct DBMS action as its editor shows them, in the action's bytes: the
// SQL with its CR line ends, the maximum matches (empty: no maximum) and the start row, trimmed,
// and "1" when it is empty or all zeros.
struct CCustomSqlTexts {
  std::string sql;
  std::string max_matches;
  std::string start_row;
  bool operator==(const CCustomSqlTexts&) const = default;
};

CCustomSqlTexts LoadCustomSqlTexts(const TCustomSpecification& spec);
// Stores all three texts.
void StoreCustomSqlTexts(const CCustomSqlTexts& texts, TCustomSpecification& spec);

// The start and end of what a double click at the position selects: a run of ASCII letters,
// digits, '_' and characters beyond ASCII, or the one other character there. Nothing (start ==
// end) at a line end or past the text.
std::pair<int, int> SqlWordAt(const QString& text, int position);

// The statement's edit. Insert switches to overwrite mode, in which a typed character replaces
// the one after the caret and Enter goes to the start of the next line; a double click selects
// one SQL word; the caret follows a drag of tables over the edit.
class CSQLEdit : public CSmartTextEdit, public CMessageTarget {
  Q_OBJECT

 public:
  explicit CSQLEdit(QWidget* parent = nullptr);

  bool InsertMode() const { return !overwriteMode(); }
  // Puts the caret at the character nearest to a point of the viewport.
  void MoveCaretToPoint(QPoint point);
  // Inserts the text at a screen point, in place of the selection when the point lies in it.
  void InsertTextAtPoint(QPoint screen_point, const QString& text);
  long HandleMessage(const WindowMessage& message) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The Direct DBMS editor: an "SQL" page with the statement and a "Results" page with the number
// of rows to retrieve and the first match to retrieve.
class CCustomSQLActionWindow : public CActionWindow {
  Q_OBJECT

 public:
  CCustomSQLActionWindow();

  CSQLEdit* SqlEdit() const { return sql_; }
  CSmartEdit* MaxEdit() const { return max_; }
  CSmartEdit* StartEdit() const { return start_; }
  QRadioButton* NoMaximum() const { return no_max_; }
  QRadioButton* LimitTo() const { return limit_; }
  QTabWidget* Sheet() const;

  void OnInitialUpdate() override;
  void SetAction(CActionItem* item) override;
  void SaveAction() override;
  bool GetSearchStart(CActionMatch& match, bool from_top) override;
  void SelectMatch(const CActionMatch& match) override;
  void ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                    const QString& replacement) override;
  void OnActivateView(bool activate) override;
  long HandleMessage(const WindowMessage& message) override;

 private:
  TCustomSpecification* Spec() const;
  void ShowLimit(bool limited);

  TPubPropertySheet* sheet_;
  CSQLEdit* sql_;
  QRadioButton* no_max_;
  QRadioButton* limit_;
  CSmartEdit* max_;
  CSmartEdit* start_;
  // The bytes behind the three edits: what the user did not change is stored as it was read.
  CPageText* sql_text_;
  CPageText* max_text_;
  CPageText* start_text_;
};

}  // namespace velmo
