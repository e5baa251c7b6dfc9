// The yardstick for the editor's start: a Qt main window with nothing in it.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Empty"));
  window.resize(800, 600);
  window.show();
  return QApplication::exec();
}
