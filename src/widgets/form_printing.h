#pragma once

class QPixmap;
class QPrinter;

// Form printing: a picture of a window (or of one chart) on one page, scaled to fit
// the printable area with its proportions kept, at the page's top left.
void PrintPixmapOnPage(QPrinter& printer, const QPixmap& shot);
