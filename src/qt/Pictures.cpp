/*
 * Turns XPM arrays compiled into the program into Qt pixmaps and icons, chosen by resource number.
 * IconImage finds the array for both IconPixmap and Icon, while ImageList cuts a strip into equal
 * icons. An unknown number gives an empty result, not an error.
 */
#include "qt/Pictures.h"

#include <QBitmap>

#include "qt/resources/ResourceIds.h"

// The pixel art, as XPM: C arrays that are also images an editor can open.
#include "qt/resources/pictures/egg_140.xpm"
#include "qt/resources/pictures/egg_141.xpm"
#include "qt/resources/pictures/egg_142.xpm"
#include "qt/resources/pictures/egg_143.xpm"
#include "qt/resources/pictures/egg_144.xpm"
#include "qt/resources/pictures/egg_145.xpm"
#include "qt/resources/pictures/female_139.xpm"
#include "qt/resources/pictures/folder_130.xpm"
#include "qt/resources/pictures/male_137.xpm"
#include "qt/resources/pictures/program_128_16.xpm"
#include "qt/resources/pictures/program_128_32.xpm"
#include "qt/resources/pictures/program_128_48.xpm"
#include "qt/resources/pictures/tree_pictures_131.xpm"

namespace quillary::qt {
namespace {

using namespace quillary::resources;

const char* const* IconImage(int id) {
  switch (id) {
    case kProgramIcon:
      return program_128_32_xpm;
    case kFolderIcon:
      return folder_130_xpm;
    case kMaleIcon:
      return male_137_xpm;
    case kFemaleIcon:
      return female_139_xpm;
    case kFirstEggIcon + 0:
      return egg_140_xpm;
    case kFirstEggIcon + 1:
      return egg_141_xpm;
    case kFirstEggIcon + 2:
      return egg_142_xpm;
    case kFirstEggIcon + 3:
      return egg_143_xpm;
    case kFirstEggIcon + 4:
      return egg_144_xpm;
    case kFirstEggIcon + 5:
      return egg_145_xpm;
    default:
      return nullptr;
  }
}

}  // namespace

QPixmap IconPixmap(int id) {
  const char* const* image = IconImage(id);
  return image ? QPixmap(image) : QPixmap();
}

QIcon Icon(int id) {
  QIcon icon;
  // Three sizes let Qt pick the one that suits the place; IconImage knows only the 32-pixel image.
  if (id == kProgramIcon) {
    icon.addPixmap(QPixmap(program_128_16_xpm));
    icon.addPixmap(QPixmap(program_128_32_xpm));
    icon.addPixmap(QPixmap(program_128_48_xpm));
  } else if (const char* const* image = IconImage(id)) {
    icon.addPixmap(QPixmap(image));
  }
  return icon;
}

std::vector<QIcon> ImageList(int bitmapId, int width) {
  if (bitmapId != kTreePicturesBitmap) return {};
  QPixmap strip(tree_pictures_131_xpm);
  if (strip.isNull()) return {};
  // The mask goes on before the cutting, because each copied piece takes its part of the mask
  // along.
  strip.setMask(strip.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
  std::vector<QIcon> pictures;
  // Only whole pictures are cut: a strip 70 pixels wide at width 16 gives four, at x = 0, 16, 32
  // and 48, and the last 6 pixels are left out. The width must be above zero, or x would never
  // advance.
  for (int x = 0; x + width <= strip.width(); x += width)
    pictures.emplace_back(strip.copy(x, 0, width, strip.height()));
  return pictures;
}

}  // namespace quillary::qt
