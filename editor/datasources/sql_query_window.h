#pragma once

#include <QPlainTextEdit>
#include <functional>
#include <string>

#include "editor/datasources/sql_query_document.h"
#include "editor/framework/child_frame.h"
#include "editor/framework/doc_template.h"
#include "editor/framework/messages.h"
#include "editor/framework/view.h"

class QComboBox;
class QLabel;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolBar;

namespace velmo {

class TQuerySpecification;

// The SQL text pane: Insert toggles overwrite mode (Shift+Insert still pastes), in which a typed
// character replaces the next one and Enter moves to the next line; a double click selects a
// word of letters, digits, '_' and bytes above 127, or the one other character under the caret.
class CSQLQueryTextView : public QPlainTextEdit, public CMessageTarget {
  Q_OBJECT

 public:
  explicit CSQLQueryTextView(QWidget* parent = nullptr);

  // The selection when it holds a character, else the whole text; as bytes.
  std::string GetQueryText() const;
  bool IsTextEmpty() const { return document()->isEmpty(); }
  // Adds the text on a line of its own below what is there, selected and in view.
  void AppendText(const QString& text);
  bool IsOverwrite() const { return overwrite_; }
  // Puts the caret at the character nearest the point (screen coordinates).
  void MoveCaretToPoint(QPoint screen);
  // Replaces the selection with the names when the point lies inside the pane.
  void InsertDroppedNames(const QStringList& names, QPoint screen);
  // While data-source items are dragged over the pane the caret follows the mouse.
  long HandleMessage(const WindowMessage& message) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void TextChanged();

  bool overwrite_ = false;
  // The release that ends a double click keeps the word it selected.
  bool word_selected_ = false;
  int last_length_ = 0;
  bool adjusting_ = false;
};

// What an action dropped on (or shown in) the SQL Query window is, for the window.
enum class SqlActionKind { kTool, kSqlAction, kOther };

// The SQL Query window's view: toolbar (data source, Max Matches), text pane, the Results and Log
// pages, and a status bar of three panes. It is the document's window.
class CSQLQueryView : public CView, public ISQLQueryWindow, public CMessageTarget {
  Q_OBJECT

 public:
  CSQLQueryView();
  ~CSQLQueryView() override;

  CSQLQueryDocument* QueryDocument() const;
  CSQLQueryTextView* TextPane() const { return text_; }
  QTableWidget* ResultsGrid() const { return grid_; }
  QPlainTextEdit* LogEdit() const { return log_; }
  QTabWidget* ResultsSheet() const { return sheet_; }
  QComboBox* MaxMatchesBox() const { return max_matches_; }
  QLabel* DataSourceLabel() const { return source_label_; }
  QString StatusPaneText(int pane) const;

  // The generated SQL of an action, appended to the text pane; false (after saying why) for a
  // palette tool or an action that uses no data source.
  bool ShowActionSQL(SqlActionKind kind, TQuerySpecification* action);
  // Set Data Source: the Data Source Selection dialog, then SetDataSource with the choice.
  void OnSetDataSource();

  // ISQLQueryWindow
  std::string QueryText() const override;
  bool HasQueryText() const override;
  QString MaxMatchesText() const override;
  void ShowLogPage() override;
  void ShowResultsPage() override;
  void SetStatusText(const QString& text) override;
  void ShowDataSourceName(const QString& name) override;
  void Beep() override;

  void OnInitialUpdate() override;
  void OnCloseView() override;
  long HandleMessage(const WindowMessage& message) override;

  // What reads the action payload of a drop (the application-file part installs it): false when
  // the message carries no action for this window.
  using DroppedActionsHandler = std::function<bool(const WindowMessage&, CSQLQueryView&)>;
  static void SetDroppedActionsHandler(DroppedActionsHandler handler);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowCurrentRow();
  void ShowTotalRows();
  void FillResults();
  // The document's log, oldest entry first, scrolled to its end.
  void FillLog();
  void ShowPlaceholderColumns();

  QToolBar* toolbar_;
  QLabel* source_label_;
  QComboBox* max_matches_;
  QSplitter* splitter_;
  CSQLQueryTextView* text_;
  QTabWidget* sheet_;
  QTableWidget* grid_;
  QPlainTextEdit* log_;
  QStatusBar* status_;
  QLabel* panes_[3];
};

// The SQL Query window's frame: at least 370 by 300, opened at the size the last one had.
class CSQLQueryWindow : public CMDIChildWnd {
  Q_OBJECT

 public:
  CSQLQueryWindow();
  std::optional<QRect> InitialGeometry() const override;
  void OnMDIActivate(bool active) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

// The classes of the SQL Query window's template.
CDocTemplate::Factories SqlQueryFactories();

}  // namespace velmo
