#include "editor/actions/custom_sql_editor.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include "core/text.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/custom_specification.h"
#include "model/find/text_match.h"

namespace velmo {
namespace {

constexpr int32_t kSqlField = 140;
constexpr int32_t kMaxField = 141;
constexpr int32_t kStartField = 142;

std::string Bytes(const CData& data) {
  std::string bytes(data.GetData() != nullptr ? data.GetData() : "", data.GetLength());
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes;
}

void Store(const QString& text, TextEncoding encoding,
           void (TCustomSpecification::*set)(const CData*), TCustomSpecification& spec) {
  std::string bytes = EncodeText(text, encoding);
  CText stored;
  stored.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  (spec.*set)(&stored);
}

}  // namespace

CCustomSqlTexts LoadCustomSqlTexts(const TCustomSpecification& spec) {
  CCustomSqlTexts texts;
  CText text;
  spec.GetSQL(text);
  std::string sql = Bytes(text);
  for (char& c : sql) {
    if (c == '\r') c = '\n';
  }
  texts.sql = DecodeText(sql, &texts.encoding);
  spec.GetMaxMatches(text);
  texts.max_matches = DecodeText(Bytes(text));
  spec.GetStartRow(text);
  QString start = DecodeText(Bytes(text)).trimmed();
  bool zeros = true;
  for (QChar c : start) zeros = zeros && c == u'0';
  texts.start_row = zeros ? QStringLiteral("1") : start;
  return texts;
}

void StoreCustomSqlTexts(const CCustomSqlTexts& loaded, const CCustomSqlTexts& now,
                         TCustomSpecification& spec) {
  if (now.sql != loaded.sql) {
    QString sql = now.sql;
    sql.replace(u'\n', u'\r');
    Store(sql, now.encoding, &TCustomSpecification::SetSQL, spec);
  }
  if (now.max_matches != loaded.max_matches) {
    Store(now.max_matches, now.encoding, &TCustomSpecification::SetMaxMatches, spec);
  }
  if (now.start_row != loaded.start_row) {
    Store(now.start_row, now.encoding, &TCustomSpecification::SetStartRow, spec);
  }
}

CCustomSQLActionWindow::CCustomSQLActionWindow()
    : sheet_(new QTabWidget(this)),
      sql_(new CSmartTextEdit()),
      no_max_(new QRadioButton(QStringLiteral("&No Maximum"))),
      limit_(new QRadioButton(QStringLiteral("&Limit To:"))),
      max_(new CSmartEdit()),
      start_(new CSmartEdit()) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 4, 2, 2);
  layout->addWidget(sheet_);
  int m = IsLargeFontMode() ? 11 : 9;

  auto* sql_page = new QWidget();
  auto* sql_layout = new QVBoxLayout(sql_page);
  sql_layout->setContentsMargins(m, m, m + 1, m);
  sql_layout->addWidget(sql_);
  sheet_->addTab(sql_page, QStringLiteral("SQL"));

  auto* results = new QWidget();
  auto* results_layout = new QVBoxLayout(results);
  results_layout->setContentsMargins(m, m, m, m);
  auto* group = new QGroupBox(QStringLiteral("Number of rows to retrieve"));
  auto* group_layout = new QGridLayout(group);
  group_layout->addWidget(no_max_, 0, 0);
  group_layout->addWidget(limit_, 1, 0);
  group_layout->addWidget(max_, 1, 1);
  results_layout->addWidget(group);
  auto* start_label = new QLabel(QStringLiteral("&Start retrieval at match number:"));
  start_label->setBuddy(start_);
  results_layout->addWidget(start_label);
  results_layout->addWidget(start_);
  results_layout->addStretch(1);
  sheet_->addTab(results, QStringLiteral("Results"));
  setFocusProxy(sql_);

  auto changed = [this] {
    if (!loading_) SetModified();
  };
  connect(sql_, &QPlainTextEdit::textChanged, this, changed);
  connect(max_, &QLineEdit::textEdited, this, changed);
  connect(start_, &QLineEdit::textEdited, this, changed);
  connect(limit_, &QRadioButton::clicked, this, [this] {
    ShowLimit(true);
    max_->setFocus();
    SetModified();
  });
  connect(no_max_, &QRadioButton::clicked, this, [this] {
    max_->clear();
    ShowLimit(false);
    SetModified();
  });
}

void CCustomSQLActionWindow::OnInitialUpdate() {
  bool large = IsLargeFontMode();
  SizeFrame(large ? QSize(375, 206) : QSize(300, 165), large ? QSize(450, 275) : QSize(360, 220));
}

TCustomSpecification* CCustomSQLActionWindow::Spec() const {
  return dynamic_cast<TCustomSpecification*>(Specification());
}

void CCustomSQLActionWindow::ShowLimit(bool limited) {
  limit_->setChecked(limited);
  no_max_->setChecked(!limited);
  max_->setEnabled(limited);
}

void CCustomSQLActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  TCustomSpecification* spec = Spec();
  if (spec == nullptr) return;
  loaded_ = LoadCustomSqlTexts(*spec);
  loading_ = true;
  sql_->setPlainText(loaded_.sql);
  max_->setText(loaded_.max_matches);
  start_->setText(loaded_.start_row);
  ShowLimit(!loaded_.max_matches.isEmpty());
  loading_ = false;
}

CCustomSqlTexts CCustomSQLActionWindow::Shown() const {
  CCustomSqlTexts now;
  now.sql = sql_->toPlainText();
  now.max_matches = limit_->isChecked() ? max_->text() : QString();
  now.start_row = start_->text();
  now.encoding = loaded_.encoding;
  return now;
}

void CCustomSQLActionWindow::SaveAction() {
  TCustomSpecification* spec = Spec();
  if (spec == nullptr) return;
  CCustomSqlTexts now = Shown();
  StoreCustomSqlTexts(loaded_, now, *spec);
  loaded_ = now;
}

bool CCustomSQLActionWindow::GetSearchStart(CActionMatch& match, bool from_top) {
  if (sheet_->currentIndex() == 0) {
    match.SetTextField(kSqlField, -1);
    match.SetMatch(from_top ? 0 : sql_->textCursor().selectionStart(), 0);
    return true;
  }
  CSmartEdit* edit = start_->hasFocus() ? start_ : max_;
  match.SetTextField(edit == start_ ? kStartField : kMaxField, -1);
  match.SetMatch(from_top ? 0 : std::max(edit->selectionStart(), edit->cursorPosition()), 0);
  return true;
}

void CCustomSQLActionWindow::SelectMatch(const CActionMatch& match) {
  int32_t field = match.GetTextFieldId();
  if (field == kSqlField) {
    sheet_->setCurrentIndex(0);
    QTextCursor cursor(sql_->document());
    cursor.setPosition(match.GetPosition());
    cursor.setPosition(match.GetPosition() + match.GetLength(), QTextCursor::KeepAnchor);
    sql_->setTextCursor(cursor);
    sql_->ensureCursorVisible();
    sql_->setFocus();
  } else if (field == kMaxField || field == kStartField) {
    sheet_->setCurrentIndex(1);
    CSmartEdit* edit = field == kMaxField ? max_ : start_;
    edit->setSelection(match.GetPosition(), match.GetLength());
    edit->setFocus();
  }
}

void CCustomSQLActionWindow::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                          const QString&) {
  int32_t field = match.GetTextFieldId();
  if (field == kSqlField && sheet_->currentIndex() == 0) {
    QString text = new_field_text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QTextCursor cursor(sql_->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);  // one undo step
  } else if ((field == kMaxField || field == kStartField) && sheet_->currentIndex() == 1) {
    CSmartEdit* edit = field == kMaxField ? max_ : start_;
    edit->selectAll();
    edit->insert(new_field_text);
    if (field == kMaxField) ShowLimit(!new_field_text.isEmpty());
  } else {
    return;
  }
  SetModified();
}

}  // namespace velmo
