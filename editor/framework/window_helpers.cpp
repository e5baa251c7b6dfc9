/*
 * Answers questions about font and language, fits text to a window's width and closes or activates
 * the frame around a view. Both text functions measure with the window's own font, allow some
 * overrun before they act, and change the caller's string in place.
 */
#include "editor/framework/window_helpers.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace velmo {

bool IsLargeFontMode() { return QFontMetrics(QApplication::font()).averageCharWidth() > 8; }

bool IsJapaneseUserLanguage() { return QLocale().language() == QLocale::Japanese; }

bool IsEnglishUserLanguage() { return QLocale().language() == QLocale::English; }

void ElideTextToWindow(const QWidget* window, QString& text, int margin) {
  if (window == nullptr || text.isEmpty()) return;
  QFontMetrics metrics(window->font());
  int width = window->contentsRect().width() - margin;
  // Text may overrun by three tenths before it is cut: a width of 200 after the margin gives a
  // room of 260.
  int room = width + width * 3 / 10;
  if (metrics.horizontalAdvance(text) <= room) return;
  int dots = metrics.horizontalAdvance(QStringLiteral("..."));
  qsizetype n = text.size();
  while (n > 1 && metrics.horizontalAdvance(text.left(n)) + dots > room) --n;
  text = text.left(n) + QStringLiteral("...");
}

bool WrapTextToWindow(const QWidget* window, QString& text) {
  if (window == nullptr || text.isEmpty()) return false;
  QFontMetrics metrics(window->font());
  int width = window->contentsRect().width();
  int limit = width + width / 4;
  if (metrics.horizontalAdvance(text) <= limit) return false;
  int separator = metrics.horizontalAdvance(QStringLiteral("\n"));
  QString result;
  bool broke = false;
  qsizetype start = 0;
  while (start < text.size()) {
    // Starting at one character makes the loop advance even when the limit is narrower than a
    // single character.
    qsizetype length = 1;
    while (start + length < text.size() &&
           metrics.horizontalAdvance(text.mid(start, length)) + separator < limit) {
      ++length;
    }
    if (start + length < text.size()) {
      // Break after the last character that is no letter or digit, looking back from the
      // second-to-last character down to the second.
      for (qsizetype i = length - 2; i >= 1; --i) {
        if (!text[start + i].isLetterOrNumber()) {
          // The separator stays on the upper line: for "ab cd" the search meets the space at index
          // 2, so the length becomes 3 and the next line starts with "cd".
          length = i + 1;
          break;
        }
      }
      broke = true;
    }
    if (!result.isEmpty()) result += QLatin1Char('\n');
    result += text.mid(start, length);
    start += length;
  }
  text = result;
  return broke;
}

void CloseViewFrame(QWidget* view) {
  if (auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget())) {
    frame->close();
  } else {
    view->close();
  }
}

void ActivateViewFrame(QWidget* view) {
  // Any parent is taken as the frame here, whereas CloseViewFrame wants an MDI window; the MDI
  // step below is skipped for other parents.
  QWidget* frame = view->parentWidget() != nullptr ? view->parentWidget() : view;
  if (frame->isMinimized()) frame->showNormal();
  frame->show();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub != nullptr && sub->mdiArea()) {
    sub->mdiArea()->setActiveSubWindow(sub);
  }
  frame->activateWindow();
}

}  // namespace velmo
