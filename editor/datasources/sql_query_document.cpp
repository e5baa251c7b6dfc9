/*
 * Runs SQL statements against one data source and keeps what they leave behind: result rows,
 * column names and a bounded log. Menu and toolbar commands arrive through the handlers registered
 * in the constructor. Connecting, executing and ending a transaction can append error lines to
 * pending_, and FlushErrors moves those into the log before it asks the window to show it. The
 * window is optional, so it is tested for null before each use. The statement to execute comes
 * from the window when there is one, and otherwise is what GenerateSQL last produced.
 */
#include "editor/datasources/sql_query_document.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "core/text.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/datasources/datasource_strings.h"
#include "editor/framework/text_codec.h"
#include "model/actions/source_specification.h"

namespace velmo {

// The log ring.

void CSQLQueryLogs::Add(std::string text) {
  if (entries_.empty()) oldest_ = 0;
  // The ring wraps by index: the 50th entry lands in slot 49 and the 51st in slot 0, over the
  // first one. The vector only grows while the slot lies past its end, so it stops at 50.
  newest_ = (newest_ + 1) % static_cast<int>(kCapacity);
  if (static_cast<size_t>(newest_) < entries_.size()) {
    entries_[static_cast<size_t>(newest_)] = std::move(text);
  } else {
    entries_.push_back(std::move(text));
  }
  // Landing on the oldest slot has overwritten its text, so the oldest moves on by one: after 51
  // adds newest_ is 0 and oldest_ is 1.
  if (entries_.size() == kCapacity && newest_ == oldest_ && entries_.size() > 1) {
    oldest_ = (oldest_ + 1) % static_cast<int>(kCapacity);
  }
}

bool CSQLQueryLogs::GetAt(size_t index, std::string& out) const {
  out.clear();
  if (oldest_ < 0 || index >= entries_.size()) return false;
  // After 51 adds index 0 reads slot 1, and index 49 reads slot (1 + 49) % 50 = 0, the newest.
  // Until the ring has wrapped, oldest_ is 0 and the index is the slot.
  out = entries_[(static_cast<size_t>(oldest_) + index) % kCapacity];
  return true;
}

void CSQLQueryLogs::RemoveAll() {
  entries_.clear();
  // At -1 the next Add steps to slot 0, which matches the emptied vector.
  newest_ = -1;
  oldest_ = -1;
}

// The document.

namespace {
// The edit control that has the focus, if one has.
QWidget* FocusedEdit() {
  QWidget* focus = QApplication::focusWidget();
  // QPlainTextEdit does not derive from QTextEdit, so each needs its own cast.
  return qobject_cast<QLineEdit*>(focus) != nullptr ||
                 qobject_cast<QPlainTextEdit*>(focus) != nullptr ||
                 qobject_cast<QTextEdit*>(focus) != nullptr
             ? focus
             : nullptr;
}
}  // namespace

CSQLQueryDocument::CSQLQueryDocument() {
  AddDataSourceStrings();
  SetTitle(LoadString(Str::kSqlQuery));
  CCommandMap& commands = Commands();
  auto connected = [this](CommandState& state) { state.enabled = IsConnected(); };
  commands.Add(
      Command::kSqlConnect, [this] { OnConnect(); },
      [this](CommandState& state) { state.enabled = !IsConnected() && !Definition().IsEmpty(); });
  commands.Add(
      Command::kSqlDisconnect, [this] { OnDisconnect(); }, connected);
  commands.Add(
      Command::kSqlCommit, [this] { OnCommit(); }, connected);
  commands.Add(
      Command::kSqlRollback, [this] { OnRollback(); }, connected);
  commands.Add(
      Command::kSqlExecute, [this] { OnExecute(); },
      [this](CommandState& state) {
        // No connection is required, because OnExecute makes one itself. The null test must stay
        // first, as the last term calls through window_.
        state.enabled = window_ != nullptr && !Definition().IsEmpty() && window_->HasQueryText();
      });
  auto greyed = [](CommandState& state) { state.enabled = false; };
  commands.Add(
      Command::kFileSave, [] {}, greyed);
  commands.Add(
      Command::kEditReplace, [] {}, greyed);
  commands.Add(
      Command::kEditFind,
      [] {
        if (g_pApp != nullptr) g_pApp->ShowFindDialog(QString(), nullptr, FocusedEdit(), nullptr);
      },
      [](CommandState& state) { state.enabled = FocusedEdit() != nullptr; });
}

CSQLQueryDocument::~CSQLQueryDocument() {
  // Cleared first, so that the disconnect below makes no call to a view during destruction.
  window_ = nullptr;
  OnDisconnect();
}

void CSQLQueryDocument::SetStatus(const QString& text) {
  if (window_ != nullptr) window_->SetStatusText(text);
}

void CSQLQueryDocument::ClearStatus() { SetStatus(LoadString(kStrBlank)); }

void CSQLQueryDocument::FlushErrors() {
  if (pending_.empty()) return;
  // The lines must be in the log before ShowLogPage, because the window reads the log to fill that
  // page.
  for (std::string& line : pending_) log_.Add(std::move(line));
  pending_.clear();
  if (window_ != nullptr) {
    window_->Beep();
    window_->ShowLogPage();
  }
}

void CSQLQueryDocument::ApplyDefinition(const CDSPref& definition) {
  connection_.SetDefinition(definition, pending_);
  FlushErrors();
  if (window_ != nullptr) window_->ShowDataSourceName(DecodeText(definition.GetName()));
  if (g_pApp != nullptr && !definition.IsEmpty()) g_pApp->SetCurrentDataSource(&definition);
}

void CSQLQueryDocument::SetDataSource(const CDSPref& definition) {
  // The old connection ends before its definition is replaced. A disconnect that fails is
  // reported, and the new definition is applied all the same.
  OnDisconnect();
  ApplyDefinition(definition);
}

void CSQLQueryDocument::OnConnect() {
  if (IsConnected() || !connection_.HasDataSource()) return;
  SetStatus(LoadString(Str::kConnecting));
  if (connection_.Connect(pending_) != Status::Ok) {
    SetStatus(LoadString(kStrFailed));
    FlushErrors();
    return;
  }
  SetStatus(LoadString(kStrConnected));
}

void CSQLQueryDocument::OnDisconnect() {
  if (!IsConnected() || !connection_.HasDataSource()) return;
  SetStatus(LoadString(kStrDisconnecting));
  if (connection_.Disconnect(pending_) != Status::Ok) {
    SetStatus(LoadString(kStrFailed));
    FlushErrors();
    return;
  }
  SetStatus(LoadString(kStrDisconnected));
}

void CSQLQueryDocument::EndTransaction(bool commit) {
  if (!IsConnected() || !connection_.HasDataSource()) return;
  SetStatus(LoadString(commit ? kStrCommitting : kStrRollingBack));
  Status status = commit ? connection_.Commit(pending_) : connection_.Rollback(pending_);
  ClearStatus();
  if (status != Status::Ok) {
    // The headline goes in ahead of the pending lines, so the log names the failed step before its
    // reasons.
    log_.Add(LoadString(commit ? kStrCommitFailed : kStrRollbackFailed).toStdString());
    FlushErrors();
    return;
  }
  log_.Add(LoadString(commit ? kStrCommitLog : kStrRollbackLog).toStdString());
  if (window_ != nullptr) window_->ShowLogPage();
}

void CSQLQueryDocument::OnCommit() { EndTransaction(true); }
void CSQLQueryDocument::OnRollback() { EndTransaction(false); }

uint32_t CSQLQueryDocument::MaxMatches() const {
  if (window_ == nullptr) return 0;
  int value = 0;
  // "25" gives 25; text that does not parse, zero and negative numbers give 0, so the cast below
  // never sees a negative value.
  if (ParseInt(window_->MaxMatchesText().toStdString(), &value) != 1 || value <= 0) return 0;
  return static_cast<uint32_t>(value);
}

void CSQLQueryDocument::OnExecute() {
  if (!IsConnected()) {
    SetStatus(LoadString(Str::kConnecting));
    OnConnect();
    ClearStatus();
    // OnConnect returns no result, so the connection is asked instead. This also ends the run when
    // there is no data source.
    if (!IsConnected()) return;
  }
  SetStatus(LoadString(kStrExecuting));
  // The previous result goes before the run, so a failed statement leaves no old rows behind.
  results_.RemoveAll();
  columns_.clear();
  if (window_ != nullptr) sql_ = window_->QueryText();
  if (connection_.HasDataSource() && !sql_.empty()) {
    (void)connection_.Execute(sql_, MaxMatches(), results_, columns_, pending_);
  }
  ClearStatus();
  if (window_ == nullptr) return;
  log_.Add(LoadString(kStrQueryLog).toStdString() + sql_);
  // The status returned by Execute is dropped; a pending line is what marks failure here, and it
  // skips both the success entry and the results page.
  if (!pending_.empty()) {
    FlushErrors();
    return;
  }
  log_.Add(LoadString(kStrSuccess).toStdString());
  if (results_.GetCount() > 0) {
    window_->ShowResultsPage();
  } else {
    window_->ShowLogPage();
  }
}

std::string CSQLQueryDocument::GenerateSQL(TQuerySpecification* action) {
  sql_.clear();
  if (action == nullptr) return sql_;
  CText name;
  action->GetName(name);
  actionName_ = name.GetString();
  log_.Add(LoadString(kStrGeneratedBy).arg(DecodeText(actionName_)).toStdString());
  if (auto* source = dynamic_cast<TSourceSpecification*>(action)) {
    std::unique_ptr<CDSPref> definition = MakeDSPrefFromSpecification(*source);
    // An empty definition or the source already in use changes nothing, which leaves the present
    // connection as it is.
    if (definition != nullptr && !definition->IsEmpty() &&
        !definition->IsSameSource(&Definition())) {
      ApplyDefinition(*definition);
    }
  }
  if (!connection_.HasDataSource()) {
    // No connection call was made on this path, so the error line is made here and takes the same
    // route as the others.
    pending_.push_back(CSQLQueryConnection::FormatErrorCode(Status::ConnectFailed));
    FlushErrors();
    return sql_;
  }
  sql_ = connection_.GenerateSQL(*action);
  if (!sql_.empty()) log_.Add(sql_);
  return sql_;
}

}  // namespace velmo
