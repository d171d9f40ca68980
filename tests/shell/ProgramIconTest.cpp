// The Windows program's icon, made by xpm-to-ico, as a real reader of .ico files (Qt's) sees it.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>

#include "support/FileText.h"
#include "support/TempDir.h"

namespace quillary {
namespace {

int Convert(const std::string& in, const std::string& out) {
  const std::string command = std::string(QUILLARY_XPM_TO_ICO) + " '" + in + "' '" + out + "'";
  return std::system(command.c_str());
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
  fromIcon = fromIcon.convertToFormat(QImage::Format_ARGB32);
  fromXpm = fromXpm.convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(fromIcon.size(), QSize(48, 48));
  EXPECT_TRUE(fromIcon == fromXpm);
  EXPECT_EQ(qAlpha(fromIcon.pixel(0, 0)), 0) << "the corner is transparent in the picture";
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
    EXPECT_FALSE(std::filesystem::exists(icon));
    EXPECT_FALSE(std::filesystem::exists(icon + ".partial"));
  }
  EXPECT_NE(Convert((dir / "missing.xpm").string(), icon), 0);
}

}  // namespace
}  // namespace quillary
