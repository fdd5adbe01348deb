// zarn-gallery: the display components with sample data, for people to look
// at. "--grab FILE" saves a picture of the window and quits (for reviews
// without a desktop).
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
        const QString file = args.at(grab + 1);
        const qsizetype page = args.indexOf(QStringLiteral("--page"));
        if (page > 0 && page + 1 < args.size())
            window.setCurrentIndex(args.at(page + 1).toInt());
        QTimer::singleShot(300, &window, [&window, file] {
            window.grab().save(file);
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
