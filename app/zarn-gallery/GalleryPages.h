#pragma once
// The pages of the gallery. Each component family adds its page in its own
// file and one line in AddGalleryPages (GalleryPages.cpp).
class QTabWidget;
class QWidget;

void AddGalleryPages(QTabWidget &window);

QWidget *NewTablePage();
QWidget *NewDiagramPage();
