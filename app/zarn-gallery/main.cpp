// zarn-gallery: the display components with sample data, for people to look
// at. "--grab FILE" saves a picture of the window after "--delay MS" (300 by
// default) and quits, "--page N" shows page N first (for reviews without a
// desktop); "--scan" starts the simulated scans.
#include <QApplication>
#include <QTabWidget>
#include <QTimer>

#include "GalleryPages.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTabWidget window;
    window.setWindowTitle(QStringLiteral("Zarn component gallery"));
    AddGalleryPages(window);
    window.resize(900, 600);
    window.show();

    const QStringList args = app.arguments();
    const qsizetype grab = args.indexOf(QStringLiteral("--grab"));
    if (grab > 0 && grab + 1 < args.size()) {
        const QString &file = args.at(grab + 1);
        const qsizetype page = args.indexOf(QStringLiteral("--page"));
        if (page > 0 && page + 1 < args.size())
            window.setCurrentIndex(args.at(page + 1).toInt());
        const qsizetype delay = args.indexOf(QStringLiteral("--delay"));
        const int ms = delay > 0 && delay + 1 < args.size() ? args.at(delay + 1).toInt() : 300;
        QTimer::singleShot(ms, &window, [&window, file] {
            window.grab().save(file);
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
