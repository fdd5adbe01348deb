#include "GalleryPages.h"

#include <QCoreApplication>
#include <QTabWidget>

void AddGalleryPages(QTabWidget &window)
{
    window.addTab(NewTablePage(), QCoreApplication::translate("Gallery", "Table and markup"));
}
