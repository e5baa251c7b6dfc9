#pragma once

#include <QString>
#include <QWidget>

namespace velmo {

// True when the dialog font's average character is wider than 8 pixels; layouts with two sizes
// take the larger one then.
bool IsLargeFontMode();
// The user's language.
bool IsJapaneseUserLanguage();
bool IsEnglishUserLanguage();

// The window itself or its nearest ancestor of the given class; null when there is none.
template <typename T>
T* FindParentOfType(QWidget* window) {
  for (QWidget* w = window; w != nullptr; w = w->parentWidget()) {
    if (auto* found = dynamic_cast<T*>(w)) return found;
  }
  return nullptr;
}

// The MDI frame that holds a view, or the view itself outside one: closed, or restored when
// minimised, shown and made the active window.
void CloseViewFrame(QWidget* view);
void ActivateViewFrame(QWidget* view);

// Shortens the text with "..." so that it fits 13/10 of the window's width less the margin.
void ElideTextToWindow(const QWidget* window, QString& text, int margin);
// Breaks a text wider than 5/4 of the window's width into lines, after the last character of
// each line that is no letter or digit where there is one; true when it broke the text.
bool WrapTextToWindow(const QWidget* window, QString& text);

}  // namespace velmo
