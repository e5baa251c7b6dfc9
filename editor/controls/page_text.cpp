#include "editor/controls/page_text.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "editor/common/editor_helpers.h"
#include "editor/controls/smart_edit.h"

namespace velmo {
namespace {

std::string LoneCRToCRLF(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) out.push_back('\n');
  }
  return out;
}

}  // namespace

CPageText::CPageText(QLineEdit* edit, int byte_limit)
    : QObject(edit), line_(edit), limit_(byte_limit) {
  connect(edit, &QLineEdit::textEdited, this, [this] { Typed(); });
}

CPageText::CPageText(QPlainTextEdit* edit, int byte_limit)
    : QObject(edit), text_(edit), limit_(byte_limit) {
  connect(edit, &QPlainTextEdit::textChanged, this, [this] {
    if (!loading_) Typed();
  });
}

QWidget* CPageText::Edit() const {
  if (line_ != nullptr) return line_;
  return text_;
}

QString CPageText::Shown() const {
  return line_ != nullptr ? line_->text() : PlainEditText(*text_);
}

void CPageText::Load(const std::string& bytes) {
  loaded_bytes_ = bytes;
  std::string shown = bytes;
  // A CR LF already is one line break: only a lone CR gains its LF.
  if (text_ != nullptr) shown = LoneCRToCRLF(bytes);
  loading_ = true;
  if (line_ != nullptr) {
    line_->setText(DecodeText(shown, &encoding_));
    line_->setCursorPosition(0);
  } else {
    SetPlainEditText(*text_, DecodeText(shown, &encoding_));
  }
  loading_ = false;
  loaded_shown_ = Shown();
  accepted_ = loaded_shown_;
}

std::string CPageText::Bytes() const {
  QString shown = Shown();
  if (shown == loaded_shown_) return loaded_bytes_;
  return Stored(shown);
}

std::string CPageText::Stored(const QString& shown) const {
  std::string bytes = EncodeText(shown, encoding_);
  if (text_ != nullptr) ConvertCRLFToCR(bytes);
  return bytes;
}

void CPageText::Typed() {
  QString typed = Shown();
  if (typed == accepted_) return;
  bool refused = accept && !accept(typed);
  if (!refused && limit_ > 0) {
    // Counted as stored: a line break of the multi-line edit is one CR.
    size_t size = Stored(typed).size();
    refused = size > static_cast<size_t>(limit_) && size > Stored(accepted_).size();
  }
  if (refused) {
    QApplication::beep();
    Restore(typed);
    return;
  }
  accepted_ = typed;
  emit edited();
}

void CPageText::Restore(const QString& typed) {
  // The caret goes back to where the refused characters went in.
  int cursor = line_ != nullptr ? line_->cursorPosition() : text_->textCursor().position();
  qsizetype grown = typed.size() - accepted_.size();
  // The multi-line edit's caret counts a line break as one character, not as the CR LF shown.
  if (text_ != nullptr)
    grown -= typed.count(QLatin1String("\r\n")) - accepted_.count(QLatin1String("\r\n"));
  cursor -= std::max<int>(0, static_cast<int>(grown));
  loading_ = true;
  if (line_ != nullptr) {
    line_->setText(accepted_);
    line_->setCursorPosition(std::max(cursor, 0));
  } else {
    SetPlainEditText(*text_, accepted_);
    QTextCursor caret = text_->textCursor();
    caret.setPosition(std::clamp(cursor, 0, text_->document()->characterCount() - 1));
    text_->setTextCursor(caret);
  }
  loading_ = false;
}

int CPageText::ShownPosition(int byte_position) const {
  std::string bytes = Bytes();
  size_t end = std::min(bytes.size(), static_cast<size_t>(std::max(byte_position, 0)));
  std::string prefix = bytes.substr(0, end);
  TextEncoding found = TextEncoding::kUtf8;
  (void)DecodeText(bytes, &found);
  // CR is one character in either edit: a line break in the multi-line one.
  if (found == TextEncoding::kWindows1252) return static_cast<int>(end);
  return static_cast<int>(QString::fromUtf8(prefix.data(), static_cast<qsizetype>(end)).size());
}

int CPageText::BytePosition(int shown_position) const {
  // A line break of the multi-line edit is one LF here and one CR in the field.
  QString shown = line_ != nullptr ? line_->text() : text_->toPlainText();
  return static_cast<int>(EncodeText(shown.left(shown_position), encoding_).size());
}

void CPageText::SelectBytes(int byte_position, int byte_length) {
  int from = ShownPosition(byte_position);
  int to = ShownPosition(byte_position + byte_length);
  if (line_ != nullptr) {
    line_->setSelection(from, to - from);
    return;
  }
  QTextCursor cursor = text_->textCursor();
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  text_->setTextCursor(cursor);
  text_->ensureCursorVisible();
}

}  // namespace velmo
