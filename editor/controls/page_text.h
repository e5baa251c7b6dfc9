#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "editor/framework/text_codec.h"

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace velmo {

// The bytes behind one edit of a property page. Loading shows them through the codec and
// remembers them, so that a text the user did not change is stored back byte for byte; only what
// the user types is announced. The limit counts bytes and is applied to typing only: a loaded
// text is never cut, and a change that shortens an over-long text is let through.
//
// A multi-line edit shows the CR line ends of stored texts as line breaks.
class CPageText : public QObject {
  Q_OBJECT

 public:
  CPageText(QLineEdit* edit, int byte_limit = 0);
  CPageText(QPlainTextEdit* edit, int byte_limit = 0);

  // A further test of what the user typed; a refused change beeps and the previous text returns.
  std::function<bool(const QString& typed)> accept;

  void Load(const std::string& bytes);
  // The text to store: the loaded bytes while the shown text is the loaded one.
  std::string Bytes() const;
  QString Shown() const;
  QWidget* Edit() const;

  // The position in the shown text of a byte position in the stored text.
  int ShownPosition(int byte_position) const;
  // The position in the stored text of a position in the edit (where a line break is one
  // character).
  int BytePosition(int shown_position) const;
  // Selects a stored-text range in the edit and scrolls it into view.
  void SelectBytes(int byte_position, int byte_length);

 signals:
  // After each accepted change by the user.
  void edited();

 private:
  // The bytes that a shown text is stored as.
  std::string Stored(const QString& shown) const;
  void Typed();
  void Restore(const QString& typed);

  QLineEdit* line_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  int limit_ = 0;
  bool loading_ = false;
  std::string loaded_bytes_;
  QString loaded_shown_;
  TextEncoding encoding_ = TextEncoding::kUtf8;
  QString accepted_;  // the last text that passed the checks
};

}  // namespace velmo
