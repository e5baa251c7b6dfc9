/*
 * Puts up a fixed-size picture window with a version label and takes it down again. Show starts
 * the clock, creates the window and begins watching the application's events; a polled timeout, a
 * key or mouse press and the destructor all end in Close, which undoes both the window and the
 * event filter.
 */
#include "editor/shell/splash_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include "editor/common/editor_services.h"
#include "editor/framework/pictures.h"

namespace velmo {
namespace {

constexpr QSize kPictureSize(288, 378);

// The splash picture at its own size, with the version text at the bottom left.
class SplashWindow : public QWidget {
 public:
  SplashWindow(QWidget* owner, const QString& version)
      : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kPictureSize);
    auto* label = new QLabel(version, this);
    label->setObjectName(QStringLiteral("version"));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x33, 0x3d, 0x4d));
    label->setPalette(palette);
    label->adjustSize();
    // Child coordinates start at the top left, so a label 16 pixels high lands at y = 378 - 16 -
    // 10 = 352.
    label->move(12, height() - label->height() - 10);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawPixmap(0, 0, LoadPicture(Icon::kSplash, size(), devicePixelRatioF()));
  }
};

}  // namespace

CSplashDialog::CSplashDialog() = default;

CSplashDialog::~CSplashDialog() { Close(); }

void CSplashDialog::Show(QWidget* main_window, int milliseconds) {
  display_time_ = milliseconds;
  shown_.start();
  // The clock already runs but window_ stays null, so CheckTimeout reports false at once.
  if (main_window != nullptr && main_window->isMinimized()) return;
  QString version = g_pApp == nullptr ? QString() : g_pApp->GetFileVersion();
  window_ = new SplashWindow(main_window, version);
  // The main window may still be placed by the window manager; its intended centre is that of
  // the screen it is on.
  QScreen* screen =
      main_window != nullptr ? main_window->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    window_->move(screen->availableGeometry().center() - window_->rect().center());
  }
  window_->show();
  // Paints immediately instead of waiting for the event loop, which may not run while startup work
  // goes on.
  window_->repaint();
  qApp->installEventFilter(this);
}

bool CSplashDialog::CheckTimeout() {
  if (window_ == nullptr) return false;
  // The limit itself still counts as running: with 2000 ms the window closes at the first check
  // from 2001 ms on.
  if (shown_.elapsed() <= display_time_) return true;
  Close();
  return false;
}

void CSplashDialog::Close() {
  if (window_ == nullptr) return;
  qApp->removeEventFilter(this);
  QWidget* window = window_;
  // Cleared before the window closes, so a nested call to Close returns early.
  window_ = nullptr;
  QWidget* owner = window->parentWidget();
  window->close();
  if (owner != nullptr) owner->update();
}

bool CSplashDialog::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
      Close();
      break;
    default:
      break;
  }
  // The base class returns false, so the press that closes the picture still reaches its target.
  return QObject::eventFilter(watched, event);
}

}  // namespace velmo
