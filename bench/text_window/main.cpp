// What any main window with text costs: the empty window of the start-up benchmark with a menu
// bar and one line of text in it. Text is measured and drawn with the system's fonts, which Qt
// reads when the first text is measured; the editor's start is compared with this as well, to
// show how much of it is the window's own work.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Text"));
  window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
  window.setCentralWidget(new QLabel(QStringLiteral("Ready")));
  window.resize(800, 600);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect room = screen->availableGeometry();
    window.resize(std::min(1200, room.width() * 9 / 10), std::min(860, room.height() * 9 / 10));
  }
  window.show();
  return QApplication::exec();
}
