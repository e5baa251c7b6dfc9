// The yardstick for the editor's start: a Qt main window with nothing in it, as large as the
// editor's main window on its first start, so that the two hold pictures of the same size.
#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Empty"));
  window.resize(800, 600);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect room = screen->availableGeometry();
    window.resize(std::min(1200, room.width() * 9 / 10), std::min(860, room.height() * 9 / 10));
  }
  window.show();
  return QApplication::exec();
}
