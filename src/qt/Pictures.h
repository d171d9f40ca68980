#pragma once

#include <QIcon>
#include <QPixmap>
#include <vector>

// The program's pictures, drawn as pixel art in src/qt/resources/pictures/*.xpm.
namespace quillary::qt {

// Icon 128 (16, 32 and 48 pixels), 130, 137, 139 and 140 to 145, by resource number.
QIcon Icon(int id);
QPixmap IconPixmap(int id);  // the 32-pixel image, or the largest

// Bitmap 131 cut into pictures `width` pixels wide, magenta (255, 0, 255) transparent, as an
// image list is made from it. Empty when the bitmap cannot be had.
std::vector<QIcon> ImageList(int bitmapId, int width);

}  // namespace quillary::qt
