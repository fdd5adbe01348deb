#include "GalleryPages.h"

#include <QCoreApplication>
#include <QTabWidget>

void AddGalleryPages(QTabWidget &window)
{
    window.addTab(NewTablePage(), QCoreApplication::translate("Gallery", "Table and markup"));
    window.addTab(NewDiagramPage(), QCoreApplication::translate("Gallery", "Diagram and scales"));
}
