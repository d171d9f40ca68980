// The program's icons as a real reader of .ico and .png files (Qt's) sees them: the Windows
// program's, made by xpm-to-ico, and the desktop's, made by xpm-to-png at every size.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <set>
#include <string>

#include "support/FileText.h"
#include "support/TempDir.h"

namespace quillary {
namespace {

// The result is what std::system gives: 0 only when the converter ran and exited with 0, so a
// converter that cannot be started counts as a failure too. The single quotes keep a path with
// spaces whole, so the path itself must hold no single quote.
int Convert(const std::string& in, const std::string& out) {
  const std::string command = std::string(QUILLARY_XPM_TO_ICO) + " '" + in + "' '" + out + "'";
  return std::system(command.c_str());
}

// The size travels as text so that the tests can pass what is no number, such as "32x"; the quotes
// make even an empty size an argument of its own.
int ConvertToPng(const std::string& in, const std::string& size, const std::string& out) {
  const std::string command =
      std::string(QUILLARY_XPM_TO_PNG) + " '" + in + "' '" + size + "' '" + out + "'";
  return std::system(command.c_str());
}

// Bringing the pictures to ARGB32 makes pixel values comparable whatever the file format. An
// unreadable file gives a null image of size 0 by 0, which the callers' size checks catch.
QImage Read(const std::string& path, const char* format) {
  return QImage(QString::fromStdString(path), format).convertToFormat(QImage::Format_ARGB32);
}

// Alpha is part of a QRgb, so a transparent and an opaque pixel of the same red, green and blue
// count as two colours.
std::set<QRgb> Colours(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  return colours;
}

TEST(ProgramIcon, ReadsBackPixelForPixelWithItsTransparency) {
  support::TempDir dir;
  const std::string picture = QUILLARY_PICTURES "/program_128_48.xpm";
  const std::string icon = (dir / "program.ico").string();
  ASSERT_EQ(Convert(picture, icon), 0);
  QImage fromIcon(QString::fromStdString(icon), "ICO");
  QImage fromXpm(QString::fromStdString(picture), "XPM");
  ASSERT_FALSE(fromIcon.isNull());
  ASSERT_FALSE(fromXpm.isNull());
  // Images of different formats never compare equal, so both are brought to one format before the
  // comparison.
  fromIcon = fromIcon.convertToFormat(QImage::Format_ARGB32);
  fromXpm = fromXpm.convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(fromIcon.size(), QSize(48, 48));
  EXPECT_TRUE(fromIcon == fromXpm);
  EXPECT_EQ(qAlpha(fromIcon.pixel(0, 0)), 0) << "the corner is transparent in the picture";
}

TEST(ProgramIcon, DesktopIconsAreThePixelArtScaledWithoutSmoothing) {
  support::TempDir dir;
  const std::string picture = QUILLARY_PICTURES "/program_128_48.xpm";
  const QImage art = Read(picture, "XPM");
  ASSERT_EQ(art.size(), QSize(48, 48));
  // Only 48 and 96 are whole multiples of 48 and reach the block check; the other sizes are held
  // to their dimensions and colours.
  for (const int size : {16, 24, 32, 48, 64, 96, 128, 256}) {
    SCOPED_TRACE(size);
    const std::string icon = (dir / (std::to_string(size) + ".png")).string();
    ASSERT_EQ(ConvertToPng(picture, std::to_string(size), icon), 0);
    const QImage scaled = Read(icon, "PNG");
    ASSERT_EQ(scaled.size(), QSize(size, size));
    // No smoothing: every pixel is one of the picture's, transparency included.
    for (const QRgb colour : Colours(scaled)) EXPECT_TRUE(Colours(art).count(colour)) << colour;
    if (size % 48 == 0) {
      // A whole multiple: each pixel of the picture becomes a block of its own colour.
      const int k = size / 48;
      bool same = true;
      // At size 96, k is 2, so columns 10 and 11 must both show the picture's column 5. One flag
      // gathers the result, so a wrong icon gives one failure instead of thousands.
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) same &= scaled.pixel(x, y) == art.pixel(x / k, y / k);
      EXPECT_TRUE(same);
    }
  }
}

TEST(ProgramIcon, BadPicturesAreRefusedAndLeaveNoIcon) {
  support::TempDir dir;
  const std::string icon = (dir / "out.ico").string();
  for (const char* text : {
           "not an xpm",
           "static const char* x[] = {\"2 2 1 1\", \". c #FF0000\", \"..\"};",  // a row short
           "static const char* x[] = {\"2 1 1 1\", \". c #FF0000\", \".x\"};",  // unknown pixel
           "static const char* x[] = {\"1 1 1 1\", \". c red\", \".\"};",       // named colour
       }) {
    SCOPED_TRACE(text);
    support::WriteText(dir / "bad.xpm", text);
    EXPECT_NE(Convert((dir / "bad.xpm").string(), icon), 0);
    // Both converters write to the same path, so the checks after this cover what either leaves
    // behind.
    EXPECT_NE(ConvertToPng((dir / "bad.xpm").string(), "32", icon), 0);
    EXPECT_FALSE(std::filesystem::exists(icon));
    EXPECT_FALSE(std::filesystem::exists(icon + ".partial"));
  }
  EXPECT_NE(Convert((dir / "missing.xpm").string(), icon), 0);
  const std::string picture = QUILLARY_PICTURES "/program_128_48.xpm";
  // The picture is a good one here, so a refusal can only come from the size.
  for (const char* size : {"0", "-1", "32x", "", "2000"}) {
    SCOPED_TRACE(size);
    EXPECT_NE(ConvertToPng(picture, size, icon), 0);
    EXPECT_FALSE(std::filesystem::exists(icon));
  }
}

}  // namespace
}  // namespace quillary
