#pragma once

#include <QElapsedTimer>
#include <QWidget>

namespace velmo {

// The picture shown while the editor starts, with the version at its bottom left. It goes when
// its time is up (checked from idle processing) or at the first key or mouse press anywhere.
class CSplashDialog : public QObject {
  Q_OBJECT

 public:
  CSplashDialog();
  ~CSplashDialog() override;

  // Creates the window over the main window unless that is minimised; the display time starts
  // either way.
  void Show(QWidget* main_window, int milliseconds);
  // True while the display time runs; closes the window once it has run out.
  bool CheckTimeout();
  bool IsShown() const { return window_ != nullptr; }
  QWidget* Window() const { return window_; }
  void Close();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_ = nullptr;
  QElapsedTimer shown_;
  int display_time_ = 0;
};

}  // namespace velmo
