// Makes the Windows program icon from our XPM pixel art: one 32-bit image with its transparency
// mask, in the .ico format that resource compilers take.
//
//   xpm-to-ico IN.xpm OUT.ico
#include <cstdint>
#include <iostream>
#include <string>

#include "PixelArt.h"

namespace {

using quillary::icon::Image;
using quillary::icon::Pixel;

void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

std::string IcoBytes(const Image& image) {
  const auto w = static_cast<std::uint32_t>(image.width);
  const auto h = static_cast<std::uint32_t>(image.height);
  const std::uint32_t maskStride = (w + 31) / 32 * 4;
  const std::uint32_t imageSize = 40 + w * h * 4 + maskStride * h;
  std::string out;
  Put16(out, 0), Put16(out, 1), Put16(out, 1);  // an icon file of one image
  out += static_cast<char>(w == 256 ? 0 : w);
  out += static_cast<char>(h == 256 ? 0 : h);
  out += '\0', out += '\0';       // no palette
  Put16(out, 1), Put16(out, 32);  // planes, bits per pixel
  Put32(out, imageSize), Put32(out, 6 + 16);
  // The image: a bitmap header whose height counts the mask too, then the rows from the bottom.
  Put32(out, 40), Put32(out, w), Put32(out, 2 * h);
  Put16(out, 1), Put16(out, 32);
  for (int i = 0; i < 6; ++i) Put32(out, i == 1 ? w * h * 4 + maskStride * h : 0);
  for (std::uint32_t y = h; y-- > 0;) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const Pixel& p = image.pixels[y * w + x];
      out += static_cast<char>(p.b), out += static_cast<char>(p.g);
      out += static_cast<char>(p.r), out += static_cast<char>(p.a);
    }
  }
  for (std::uint32_t y = h; y-- > 0;) {
    std::string row(maskStride, '\0');
    for (std::uint32_t x = 0; x < w; ++x)
      if (image.pixels[y * w + x].a == 0) row[x / 8] |= static_cast<char>(0x80 >> (x % 8));
    out += row;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: xpm-to-ico IN.xpm OUT.ico\n";
    return 2;
  }
  std::string error;
  const auto image = quillary::icon::ReadXpmFile(argv[1], error);
  if (!image || !quillary::icon::WriteAtomically(argv[2], IcoBytes(*image), error)) {
    std::cerr << "xpm-to-ico: " << error << "\n";
    return 1;
  }
  return 0;
}
