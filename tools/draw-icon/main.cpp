// Draws an SVG picture at given sizes, as the SVG icon engine draws it for an icon (the picture's
// own proportions, fitted into the square, on a transparent premultiplied ARGB image), and writes
// the pixels as a C++ table of PreDrawnPicture records (editor/framework/pre_drawn_picture.h).
//
//   velmo-draw-icon PICTURE.svg OUTPUT.cpp TABLE-NAME SIZE...
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s PICTURE.svg OUTPUT.cpp TABLE-NAME SIZE...\n", argv[0]);
    return 2;
  }
  QCoreApplication application(argc, argv);
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "%s: not a picture\n", argv[1]);
    return 1;
  }
  QString code;
  QTextStream out(&code);
  out << "// Drawn from " << QFileInfo(QString::fromLocal8Bit(argv[1])).fileName()
      << " by velmo-draw-icon when the program was built.\n"
      << "#include \"editor/framework/pre_drawn_picture.h\"\n\nnamespace velmo {\nnamespace {\n\n";
  QStringList entries;
  for (int i = 4; i < argc; ++i) {
    int side = QString::fromLatin1(argv[i]).toInt();
    QSize size = renderer.defaultSize().scaled(side, side, Qt::KeepAspectRatio);
    if (side <= 0 || size.isEmpty()) {
      std::fprintf(stderr, "%s: not a size\n", argv[i]);
      return 2;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    QString name = QStringLiteral("kPixels%1").arg(side);
    out << "constexpr unsigned int " << name << "[] = {";
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      out << "\n   ";
      for (int x = 0; x < image.width(); ++x) {
        out << " 0x" << QString::number(line[x], 16).rightJustified(8, QLatin1Char('0')) << ',';
      }
    }
    out << "\n};\n\n";
    entries << QStringLiteral("    {%1, %2, %3},").arg(size.width()).arg(size.height()).arg(name);
  }
  out << "}  // namespace\n\nextern const PreDrawnPicture " << argv[3] << "[] = {\n"
      << entries.join(QLatin1Char('\n')) << "\n    {0, 0, nullptr},\n};\n\n}  // namespace velmo\n";
  out.flush();
  QFile file(QString::fromLocal8Bit(argv[2]));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(code.toUtf8()) != code.toUtf8().size()) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  return 0;
}
