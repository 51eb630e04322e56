#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>

// The program's pictures are drawn, not shipped: a green sprout over a bowl.
QPixmap LoginPicture(QSize size);
QPixmap SplashPicture(QSize size);
QPixmap MainPicture(QSize size);
QPixmap AboutPicture(QSize size);
// Tree and menu images: 1 folder, 2 leaf, anything else a coloured marker.
QIcon TreeImage(int index);
