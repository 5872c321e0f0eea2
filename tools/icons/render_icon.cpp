// Renders the program's scalable icon to PNG files of the sizes an icon theme looks for, at build
// time: quilmar-render-icon ICON.svg OUTPUT-FOLDER SIZE... writes OUTPUT-FOLDER/SIZExSIZE.png.
// The program's own picture renderer draws it, so the build needs no other tool.
#include "app/SvgPicture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // a build machine has no display
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: quilmar-render-icon ICON.svg OUTPUT-FOLDER SIZE...\n");
        return 2;
    }
    QFile icon(arguments.at(1));
    const SvgPicture picture(icon.open(QIODevice::ReadOnly) ? icon.readAll() : QByteArray());
    if (!picture.isValid()) {
        std::fprintf(stderr, "%s: not an SVG picture\n", qPrintable(arguments.at(1)));
        return 1;
    }
    const QDir folder(arguments.at(2));
    for (const QString& size : arguments.mid(3)) {
        const int pixels = size.toInt();
        QImage image(pixels, pixels, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        picture.render(painter, QRectF(0, 0, pixels, pixels));
        painter.end();
        const QString path = folder.filePath(size + u'x' + size + u".png");
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "%s: cannot write\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
