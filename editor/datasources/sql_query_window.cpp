/*
 * Builds the window in which a user types SQL, runs it and reads the rows or the log. The view
 * attaches itself to the document in OnInitialUpdate and detaches on closing; in between, the
 * document calls back through the window interface to fetch the statement and to choose the page,
 * and the view then reads the rows or log entries from the document. Drops of tables and actions
 * come in as messages and end in the text pane. The frame size and the handler for dropped actions
 * are kept in function statics, shared by every window in the process.
 */
#include "editor/datasources/sql_query_window.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

#include "editor/common/editor_services.h"
#include "editor/common/table_drag_list.h"
#include "editor/datasources/data_source_dialog.h"
#include "editor/datasources/data_source_view.h"
#include "editor/datasources/datasource_strings.h"
#include "editor/framework/application.h"
#include "editor/framework/command_table.h"
#include "editor/framework/mdi_frame.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"

namespace velmo {
namespace {

// Width of a blank column, and the least width of a result column.
constexpr int kColumnWidth = 90;
constexpr int kMaxMatchChoices[] = {1, 10, 25, 50, 100};

// Serves as the first size, as the smallest size the frame can be dragged to, and in
// OnInitialUpdate as the sign that no other size has been remembered.
constexpr QSize kFirstWindowSize(370, 300);

// The size of the last SQL Query window, for the next one in this process.
QSize& RememberedSize() {
  // Returned by reference, so the frame's resizeEvent writes straight into it.
  static QSize size = kFirstWindowSize;
  return size;
}

CSQLQueryView::DroppedActionsHandler& DroppedActions() {
  // Empty until SetDroppedActionsHandler is called, so callers test it before the call.
  static CSQLQueryView::DroppedActionsHandler handler;
  return handler;
}

bool IsWordByte(QChar c) {
  return c.unicode() > 127 || c.isLetterOrNumber() || c == QLatin1Char('_');
}

}  // namespace

// The text pane.

CSQLQueryTextView::CSQLQueryTextView(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("sql"));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // Overwrite mode works through this signal: the base class inserts the character first and
  // TextChanged then removes the one after it.
  connect(this, &QPlainTextEdit::textChanged, this, &CSQLQueryTextView::TextChanged);
}

std::string CSQLQueryTextView::GetQueryText() const {
  QTextCursor cursor = textCursor();
  QString text = cursor.hasSelection() ? cursor.selectedText() : toPlainText();
  // The selection separates lines with U+2029; statements keep their line breaks.
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  // Only the whole text still has bare line feeds. A selection was converted just above, and a
  // second pass would turn its "\r\n" into "\r\r\n".
  if (!cursor.hasSelection()) text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return EncodeText(text);
}

void CSQLQueryTextView::AppendText(const QString& text) {
  if (text.isEmpty()) return;
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (!document()->isEmpty()) cursor.insertText(QStringLiteral("\n"));
  // Taken after the separating line break, so the selection made below covers the new text alone.
  const int start = cursor.position();
  QString plain = text;
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  cursor.insertText(plain);
  // The anchor stays at the end and the caret goes back to the start, so the view scrolls to the
  // first line of the new text. Because it is selected, Execute then runs just this text and not
  // what stands above it.
  cursor.setPosition(start, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  ensureCursorVisible();
}

void CSQLQueryTextView::MoveCaretToPoint(QPoint screen) {
  // cursorForPosition expects viewport coordinates, while messages carry screen ones.
  QTextCursor cursor = cursorForPosition(viewport()->mapFromGlobal(screen));
  setTextCursor(cursor);
}

long CSQLQueryTextView::HandleMessage(const WindowMessage& message) {
  if (message.id != Msg::kDragMove) return 0;
  // The names land where the mouse is released.
  window()->activateWindow();
  setFocus();
  MoveCaretToPoint(message.point);
  return 1;
}

void CSQLQueryTextView::InsertDroppedNames(const QStringList& names, QPoint screen) {
  const QString text = names.join(QLatin1Char(','));
  // The point only decides whether the drop counts. The text goes in at the caret, which the last
  // drag-move message has already put under the mouse. Names "a" and "b" arrive as "a,b".
  if (text.isEmpty() || !viewport()->rect().contains(viewport()->mapFromGlobal(screen))) return;
  textCursor().insertText(text);
}

void CSQLQueryTextView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Insert && !(event->modifiers() & Qt::ShiftModifier)) {
    overwrite_ = !overwrite_;
    // Taken afresh at the switch, so TextChanged compares the next keystroke with the present
    // length.
    last_length_ = static_cast<int>(toPlainText().size());
    return;
  }
  if (overwrite_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    QTextCursor cursor = textCursor();
    // Enter in overwrite mode adds no line while there is a next one: the caret moves to the start
    // of that line and the base class never sees the key.
    if (cursor.block().next().isValid()) {
      cursor.movePosition(QTextCursor::NextBlock);
      setTextCursor(cursor);
      ensureCursorVisible();
      return;
    }
    // The last line breaks only at its end.
    if (!cursor.hasSelection() && !cursor.atBlockEnd()) return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void CSQLQueryTextView::TextChanged() {
  const int length = static_cast<int>(toPlainText().size());
  // Growth by exactly one is read as a typed character. With "SELECT" and the caret after the S,
  // typing X gives "SXELECT", 7 against 6, and deleting the E leaves "SXLECT". A longer paste does
  // not match and pushes the text along.
  if (overwrite_ && !adjusting_ && last_length_ > 0 && length == last_length_ + 1) {
    QTextCursor cursor = textCursor();
    // At the end of a line the next character is the line break; it is kept, so the line grows
    // instead of joining the one below.
    if (!cursor.hasSelection() && !cursor.atBlockEnd()) {
      // The typed character takes the place of the next one.
      adjusting_ = true;
      // This raises textChanged again; adjusting_ limits that nested call to recording the length.
      cursor.deleteChar();
      adjusting_ = false;
    }
  }
  // Read again and not taken from length, since the deletion above may have shortened the text.
  last_length_ = static_cast<int>(toPlainText().size());
}

void CSQLQueryTextView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  QTextCursor cursor = cursorForPosition(point);
  // Document positions can index this string directly, because each line break counts as one
  // character in both.
  const QString text = toPlainText();
  // The caret position nearest the mouse follows the character under it when the mouse is on
  // that character's right half.
  int at = cursor.position();
  if (at > 0 && cursorRect(cursor).left() > point.x() && text[at - 1] != QLatin1Char('\n')) --at;
  if (at >= text.size() || text[at] == QLatin1Char('\n') || text[at] == QLatin1Char('\r')) return;
  // In "a.b_1" a double click on the b selects "b_1", and one on the dot selects the dot alone.
  // The base handler is not called, so its own word rule does not apply.
  int start = at;
  int end = at + 1;
  if (IsWordByte(text[at])) {
    while (start > 0 && IsWordByte(text[start - 1])) --start;
    while (end < text.size() && IsWordByte(text[end])) ++end;
  }
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  ensureCursorVisible();
  word_selected_ = true;
}

void CSQLQueryTextView::mouseReleaseEvent(QMouseEvent* event) {
  // A press inside a selection may start a drag, and its release would put the caret down.
  if (std::exchange(word_selected_, false) && event->button() == Qt::LeftButton) {
    event->accept();
    return;
  }
  QPlainTextEdit::mouseReleaseEvent(event);
}

// The view.

CSQLQueryView::CSQLQueryView() {
  AddDataSourceStrings();
  setObjectName(QStringLiteral("SqlQueryView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  toolbar_ = new QToolBar(this);
  toolbar_->setIconSize(QSize(16, 16));
  source_label_ = new QLabel(LoadString(kStrNone), toolbar_);
  source_label_->setObjectName(QStringLiteral("source"));
  source_label_->setMinimumWidth(75);
  max_matches_ = new QComboBox(toolbar_);
  max_matches_->setObjectName(QStringLiteral("maxMatches"));
  for (int choice : kMaxMatchChoices) max_matches_->addItem(QString::number(choice));
  // Index 1 is the choice 10.
  max_matches_->setCurrentIndex(1);
  // Drops everything up to the first line break of the string and shows the rest.
  max_matches_->setToolTip(LoadString(kStrMaxMatchesTip).section(QLatin1Char('\n'), 1));
  // Without a main window the command buttons are left out, and the toolbar holds just its label
  // and box.
  CMDIFrameWnd* main = CWinApp::Instance() != nullptr ? CWinApp::Instance()->MainWindow() : nullptr;
  auto add = [this, main](Command id) {
    if (main != nullptr) {
      if (QAction* action = main->CommandTable().Action(id)) toolbar_->addAction(action);
    }
  };
  add(Command::kDataSourceSet);
  toolbar_->addSeparator();
  toolbar_->addWidget(source_label_);
  toolbar_->addWidget(new QLabel(QLatin1Char(' ') + LoadString(kStrMaxMatches) + QLatin1Char(' ')));
  toolbar_->addWidget(max_matches_);
  toolbar_->addSeparator();
  for (Command id : {Command::kSqlConnect, Command::kSqlDisconnect, Command::kSqlCommit,
                     Command::kSqlRollback, Command::kSqlExecute}) {
    add(id);
  }
  column->addWidget(toolbar_);

  splitter_ = new QSplitter(Qt::Vertical, this);
  text_ = new CSQLQueryTextView(splitter_);
  sheet_ = new QTabWidget(splitter_);
  sheet_->setObjectName(QStringLiteral("results"));
  grid_ = new QTableWidget(sheet_);
  grid_->setObjectName(QStringLiteral("grid"));
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->verticalHeader()->hide();
  // A value too wide for its column is cut at its end, on its one line, as in every grid.
  grid_->setWordWrap(false);
  log_ = new QPlainTextEdit(sheet_);
  log_->setObjectName(QStringLiteral("log"));
  log_->setReadOnly(true);
  sheet_->addTab(grid_, tr("Results"));
  sheet_->addTab(log_, tr("Log"));
  splitter_->addWidget(text_);
  splitter_->addWidget(sheet_);
  splitter_->setSizes({100, 160});
  column->addWidget(splitter_, 1);

  status_ = new QStatusBar(this);
  for (int i = 0; i < 3; ++i) {
    panes_[i] = new QLabel(status_);
    if (i == 0) {
      status_->addWidget(panes_[i], 1);
    } else {
      panes_[i]->setMinimumWidth(100);
      status_->addPermanentWidget(panes_[i]);
    }
  }
  column->addWidget(status_);

  // Both connections come after the pages and panes exist. Adding the first page emits
  // currentChanged, and the handler below uses panes_, which would not yet be set at that point.
  connect(grid_, &QTableWidget::itemSelectionChanged, this, [this] { ShowCurrentRow(); });
  connect(sheet_, &QTabWidget::currentChanged, this, [this](int index) {
    // The Log page, whenever it is chosen, shows the log as it is now; the Results page its
    // row counts.
    if (index == 1) {
      panes_[1]->clear();
      panes_[2]->clear();
      FillLog();
    } else {
      ShowTotalRows();
      ShowCurrentRow();
    }
  });
  Commands().Add(Command::kDataSourceSet, [this] { OnSetDataSource(); });
  Commands().Add(
      Command::kEditFind,
      [this] {
        if (g_pApp != nullptr) g_pApp->ShowFindDialog(QString(), nullptr, text_, nullptr);
      },
      [this](CommandState& state) { state.enabled = text_->hasFocus(); });
  Commands().Add(
      Command::kEditReplace,
      [this] {
        if (g_pApp != nullptr) g_pApp->ShowReplaceDialog(QString(), nullptr, text_, nullptr);
      },
      [this](CommandState& state) { state.enabled = text_->hasFocus(); });
  // The width is provisional at this point; resizeEvent lays the blank columns out again for as
  // long as the grid has no rows.
  ShowPlaceholderColumns();
}

CSQLQueryView::~CSQLQueryView() {
  // Keeps the document from calling a view that is gone, also when OnCloseView has not run.
  if (CSQLQueryDocument* document = QueryDocument()) document->SetWindow(nullptr);
}

CSQLQueryDocument* CSQLQueryView::QueryDocument() const {
  return dynamic_cast<CSQLQueryDocument*>(Document());
}

void CSQLQueryView::OnInitialUpdate() {
  if (CSQLQueryDocument* document = QueryDocument()) {
    document->SetWindow(this);
    ShowDataSourceName(DecodeText(document->Definition().GetName()));
  }
  // The first window opens wide enough for every toolbar button, so that none starts hidden in
  // the overflow; later ones keep the size the user gave the last one.
  if (CMDIChildWnd* frame = ParentFrame();
      frame != nullptr && RememberedSize() == kFirstWindowSize) {
    const int missing = toolbar_->sizeHint().width() - toolbar_->width();
    if (missing > 0) frame->resize(frame->width() + missing, frame->height());
  }
  text_->setFocus();
}

void CSQLQueryView::OnCloseView() {
  if (CSQLQueryDocument* document = QueryDocument()) {
    // Closing rolls back what was not committed.
    document->OnDisconnect();
    document->SetWindow(nullptr);
  }
}

QString CSQLQueryView::StatusPaneText(int pane) const {
  return pane >= 0 && pane < 3 ? panes_[pane]->text() : QString();
}

std::string CSQLQueryView::QueryText() const { return text_->GetQueryText(); }
bool CSQLQueryView::HasQueryText() const { return !text_->IsTextEmpty(); }
QString CSQLQueryView::MaxMatchesText() const { return max_matches_->currentText(); }

void CSQLQueryView::SetStatusText(const QString& text) {
  // Trimming turns the blank text used for clearing into an empty pane.
  panes_[0]->setText(text.trimmed());
  // Painted at once, because the document sets a text such as the connecting one just before a
  // call that blocks the event loop; a queued paint would come only after it.
  panes_[0]->repaint();
}

void CSQLQueryView::ShowDataSourceName(const QString& name) {
  // An empty name shows the placeholder text, which the italic font sets apart from a real name.
  const QString shown = name.isEmpty() ? LoadString(kStrNone) : name;
  source_label_->setText(shown);
  QFont font = source_label_->font();
  font.setItalic(shown == LoadString(kStrNone));
  source_label_->setFont(font);
}

void CSQLQueryView::Beep() { QApplication::beep(); }

void CSQLQueryView::FillLog() {
  CSQLQueryDocument* document = QueryDocument();
  if (document == nullptr) return;
  QString text;
  const CSQLQueryLogs& log = document->Log();
  for (size_t i = 0; i < log.GetCount(); ++i) {
    std::string entry;
    if (log.GetAt(i, entry) && !entry.empty()) text += DecodeText(entry) + QStringLiteral("\n");
  }
  // Logged statements carry the "\r\n" that GetQueryText put in; the edit gets plain line feeds.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (!text.isEmpty()) log_->setPlainText(text);
  // Has to follow setPlainText, which puts the view back at the top.
  log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
}

void CSQLQueryView::ShowLogPage() {
  sheet_->setCurrentIndex(1);
  // Changing the page fills the log through currentChanged, but that signal stays silent when the
  // Log page is already on show, so it is filled here as well.
  FillLog();
  // Empties only the grid; the document keeps its rows.
  grid_->clear();
  grid_->setRowCount(0);
  ShowPlaceholderColumns();
  panes_[1]->clear();
  panes_[2]->clear();
  // Typing can go on at once, and the view's Find and Replace are enabled only while this pane has
  // the focus.
  text_->setFocus();
}

// Fills the width of an empty grid with untitled columns. At width 370 the room is 364: three
// columns of 90 leave 94 for the last one. The loop stops once 140 or less remains, so with more
// room than that the last column is 51 to 140 wide.
void CSQLQueryView::ShowPlaceholderColumns() {
  grid_->setRowCount(0);
  int room = width() - 6;
  if (room < 1) {
    grid_->setColumnCount(0);
    return;
  }
  int count = 0;
  while (room - count * kColumnWidth > 140) ++count;
  grid_->setColumnCount(count + 1);
  for (int i = 0; i <= count; ++i) {
    // A column without a header item would show its number, so each gets a blank one.
    grid_->setHorizontalHeaderItem(i, new QTableWidgetItem(QStringLiteral(" ")));
    grid_->setColumnWidth(i, i < count ? kColumnWidth : room - count * kColumnWidth);
  }
}

void CSQLQueryView::FillResults() {
  CSQLQueryDocument* document = QueryDocument();
  if (document == nullptr) return;
  const CSQLResultSet& rows = document->ResultSet();
  const int columns = static_cast<int>(rows.GetColumnCount());
  grid_->clear();
  if (columns <= 0) {
    ShowPlaceholderColumns();
    return;
  }
  grid_->setColumnCount(columns);
  grid_->setRowCount(static_cast<int>(rows.GetCount()));
  const std::vector<std::string>& names = document->ColumnNames();
  for (int c = 0; c < columns; ++c) {
    // There may be fewer names than columns; the remaining titles stay empty.
    QString title = c < static_cast<int>(names.size()) ? DecodeText(names[c]) : QString();
    grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(title));
  }
  for (int r = 0; r < static_cast<int>(rows.GetCount()); ++r) {
    const CSQLResultRow& row = rows.Rows()[static_cast<size_t>(r)];
    // A row shorter than the column count leaves its last cells without items.
    for (int c = 0; c < columns && c < static_cast<int>(row.size()); ++c) {
      grid_->setItem(r, c, new QTableWidgetItem(DecodeText(row[static_cast<size_t>(c)])));
    }
  }
  const int row_height = std::max(1, grid_->verticalHeader()->defaultSectionSize());
  // Rows taller together than the viewport bring up a vertical scroll bar, so 20 pixels are held
  // back in place of 6.
  const bool scrolls = static_cast<int>(rows.GetCount()) * row_height > grid_->viewport()->height();
  const int room = width() - (scrolls ? 20 : 6);
  // At width 466 without scrolling the room is 460, which holds 5 columns of 90. Three columns
  // share it at 153 each; eight do not fit, so each gets 90 and the grid scrolls sideways.
  const int each = room / kColumnWidth < columns ? kColumnWidth : room / columns;
  for (int c = 0; c < columns; ++c) grid_->setColumnWidth(c, each);
  // Counts the rows of the grid, so it has to come after they are set.
  ShowTotalRows();
  panes_[2]->clear();
}

void CSQLQueryView::ShowTotalRows() {
  const int rows = grid_->rowCount();
  panes_[1]->setText(rows > 0 ? LoadString(kStrTotalRows).arg(rows) : QString());
}

void CSQLQueryView::ShowResultsPage() {
  // The page change sets the panes from the old grid; FillResults runs after it and puts in the
  // new counts.
  sheet_->setCurrentIndex(0);
  FillResults();
  text_->setFocus();
}

void CSQLQueryView::ShowCurrentRow() {
  QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
  // One row number makes sense for a single selected row only. Grid rows count from 0, so the top
  // row shows as 1; no selection or several rows clear the pane.
  if (ranges.size() == 1 && ranges.front().rowCount() == 1) {
    panes_[2]->setText(LoadString(kStrCurrentRow).arg(ranges.front().topRow() + 1));
  } else {
    panes_[2]->clear();
  }
}

void CSQLQueryView::resizeEvent(QResizeEvent* event) {
  CView::resizeEvent(event);
  // Columns of a real result keep their widths when the window changes size.
  if (grid_->rowCount() == 0) ShowPlaceholderColumns();
}

void CSQLQueryView::OnSetDataSource() {
  CSQLQueryDocument* document = QueryDocument();
  if (document == nullptr) return;
  // The dialog writes to a separate object, so cancelling leaves the document's source and
  // connection untouched.
  CDSPref chosen;
  if (SelectDataSource(&document->Definition(), &chosen, 0, false, this) == kSelectOk) {
    document->SetDataSource(chosen);
  }
}

bool CSQLQueryView::ShowActionSQL(SqlActionKind kind, TQuerySpecification* action) {
  // Tested first, so a null action gets this message whatever its kind is.
  if (kind == SqlActionKind::kTool || action == nullptr) {
    ShowMessage(LoadString(kStrToolNotAllowed), MessageButtons::kOk, MessageIcon::kError, this);
    return false;
  }
  if (kind != SqlActionKind::kSqlAction) {
    ShowMessage(LoadString(kStrOnlySourceActions), MessageButtons::kOk, MessageIcon::kError, this);
    return false;
  }
  CSQLQueryDocument* document = QueryDocument();
  if (document == nullptr) return false;
  // GenerateSQL may also switch the window to the action's data source. When it returns no SQL the
  // pane stays unchanged, yet the method still returns true.
  text_->AppendText(DecodeText(document->GenerateSQL(action)));
  // The log has the action's entries now; a Log page on show takes them in.
  if (sheet_->currentIndex() == 1) FillLog();
  if (CMDIChildWnd* frame = ParentFrame(); frame != nullptr && frame->mdiArea() != nullptr) {
    frame->mdiArea()->setActiveSubWindow(frame);
  }
  return true;
}

void CSQLQueryView::SetDroppedActionsHandler(DroppedActionsHandler handler) {
  DroppedActions() = std::move(handler);
}

long CSQLQueryView::HandleMessage(const WindowMessage& message) {
  switch (message.id) {
    case Msg::kDropItems: {
      const auto* payload = message.Payload<const CTableDragList*>();
      // The payload is a pointer to a pointer, and either level may be null.
      if (payload == nullptr || *payload == nullptr) return 0;
      const CTableDragList& dropped = **payload;
      if (dropped.source != nullptr && QueryDocument() != nullptr) {
        // Disconnects even when the dropped tables belong to the source already in use.
        QueryDocument()->SetDataSource(*dropped.source);
      }
      if (g_pApp != nullptr && g_pApp->GetDataSourceView() != nullptr) {
        // The names are those selected in the application's data source view, not ones read from
        // the payload.
        text_->InsertDroppedNames(g_pApp->GetDataSourceView()->GetSelectedTableNames(),
                                  dropped.point);
      }
      return 1;
    }
    case Msg::kDropActions:
      // The handler's result is ignored: the message counts as handled even if no handler is
      // installed or it found no action.
      if (DroppedActions()) (void)DroppedActions()(message, *this);
      return 1;
    default:
      return 0;
  }
}

// The frame.

CSQLQueryWindow::CSQLQueryWindow() {
  SetMinTrackSize(kFirstWindowSize.width(), kFirstWindowSize.height());
}

std::optional<QRect> CSQLQueryWindow::InitialGeometry() const {
  return QRect(QPoint(0, 0), RememberedSize());
}

void CSQLQueryWindow::resizeEvent(QResizeEvent* event) {
  CMDIChildWnd::resizeEvent(event);
  // Sizes given to the frame before it is shown are not the user's choice and are not remembered.
  if (isVisible()) RememberedSize() = size();
}

void CSQLQueryWindow::OnMDIActivate(bool active) {
  (void)active;
  // Runs alike for activation and deactivation. A window without a data source leaves the
  // application's current one as it is.
  auto* document = dynamic_cast<CSQLQueryDocument*>(Document());
  if (g_pApp == nullptr) return;
  if (document != nullptr && !document->Definition().IsEmpty()) {
    g_pApp->SetCurrentDataSource(&document->Definition());
  }
  g_pApp->BuildLinksMenu();
}

// The three objects are made separately; document and view are joined later, when OnInitialUpdate
// hands the view to SetWindow.
CDocTemplate::Factories SqlQueryFactories() {
  return {
      [] { return std::make_unique<CSQLQueryDocument>(); },
      [] { return new CSQLQueryWindow; },
      [] { return new CSQLQueryView; },
  };
}

}  // namespace velmo
