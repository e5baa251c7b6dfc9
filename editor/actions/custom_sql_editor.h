#pragma once

#include <QString>
#include <string>

#include "editor/actions/action_window.h"
#include "editor/framework/text_codec.h"

class QRadioButton;
class QTabWidget;

namespace velmo {

class CSmartEdit;
class CSmartTextEdit;
class TCustomSpecification;

// The three texts of a Direct DBMS action as its editor shows them: the SQL with one line end
// per CR, the maximum matches (empty: no maximum) and the start row (an empty or all-zero start
// shows as "1").
struct CCustomSqlTexts {
  QString sql;
  QString max_matches;
  QString start_row;
  TextEncoding encoding = TextEncoding::kUtf8;  // the SQL's, kept when it is written again
  bool operator==(const CCustomSqlTexts&) const = default;
};

CCustomSqlTexts LoadCustomSqlTexts(const TCustomSpecification& spec);
// Stores each text that differs from what was loaded; the others keep their bytes.
void StoreCustomSqlTexts(const CCustomSqlTexts& loaded, const CCustomSqlTexts& now,
                         TCustomSpecification& spec);

// The Direct DBMS editor: an "SQL" page with the statement and a "Results" page with the number
// of rows to retrieve and the first match to retrieve.
class CCustomSQLActionWindow : public CActionWindow {
  Q_OBJECT

 public:
  CCustomSQLActionWindow();

  CSmartTextEdit* SqlEdit() const { return sql_; }
  CSmartEdit* MaxEdit() const { return max_; }
  CSmartEdit* StartEdit() const { return start_; }
  QRadioButton* NoMaximum() const { return no_max_; }
  QRadioButton* LimitTo() const { return limit_; }
  QTabWidget* Sheet() const { return sheet_; }

  void OnInitialUpdate() override;
  void SetAction(CActionItem* item) override;
  void SaveAction() override;
  bool GetSearchStart(CActionMatch& match, bool from_top) override;
  void SelectMatch(const CActionMatch& match) override;
  void ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                    const QString& replacement) override;

 private:
  TCustomSpecification* Spec() const;
  CCustomSqlTexts Shown() const;
  void ShowLimit(bool limited);

  QTabWidget* sheet_;
  CSmartTextEdit* sql_;
  QRadioButton* no_max_;
  QRadioButton* limit_;
  CSmartEdit* max_;
  CSmartEdit* start_;
  CCustomSqlTexts loaded_;
  bool loading_ = false;
};

}  // namespace velmo
