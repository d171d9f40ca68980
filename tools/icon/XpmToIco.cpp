// Makes the Windows program icon from our XPM pixel art: one 32-bit image with its transparency
// mask, in the .ico format that resource compilers take.
//
//   xpm-to-ico IN.xpm OUT.ico
//
// Only what our pictures use is read: one character per pixel, colours as "c #RRGGBB" or
// "c None". Built for the machine that runs the build, so it uses the standard library alone.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Pixel {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Image {
  int width = 0, height = 0;
  std::vector<Pixel> pixels;  // rows from the top
};

// The quoted strings of the file, in order; XPM keeps everything in them.
std::vector<std::string> QuotedStrings(const std::string& text) {
  std::vector<std::string> strings;
  for (std::size_t at = text.find('"'); at != std::string::npos;) {
    const std::size_t end = text.find('"', at + 1);
    if (end == std::string::npos) break;
    strings.push_back(text.substr(at + 1, end - at - 1));
    at = text.find('"', end + 1);
  }
  return strings;
}

std::optional<Image> ReadXpm(const std::string& text, std::string& error) {
  const auto strings = QuotedStrings(text);
  if (strings.empty()) return error = "no XPM header", std::nullopt;
  std::istringstream header(strings[0]);
  int colours = 0, perPixel = 0;
  Image image;
  if (!(header >> image.width >> image.height >> colours >> perPixel) || perPixel != 1 ||
      image.width <= 0 || image.height <= 0 || image.width > 256 || image.height > 256 ||
      colours <= 0)
    return error = "unsupported XPM header \"" + strings[0] + "\"", std::nullopt;
  if (strings.size() < 1u + colours + image.height)
    return error = "the XPM has fewer rows than its header says", std::nullopt;

  std::map<char, Pixel> palette;
  for (int i = 1; i <= colours; ++i) {
    const std::string& line = strings[i];
    std::istringstream words(line.substr(1));
    std::string word, value;
    while (words >> word && word != "c") {
    }
    if (word != "c" || !(words >> value))
      return error = "colour line without a colour: \"" + line + "\"", std::nullopt;
    Pixel p;
    if (value == "None") {
      p = {};
    } else if (value.size() == 7 && value[0] == '#') {
      const auto channel = [&](int k) {
        return static_cast<std::uint8_t>(std::stoi(value.substr(1 + 2 * k, 2), nullptr, 16));
      };
      p = {channel(0), channel(1), channel(2), 255};
    } else {
      return error = "unsupported colour \"" + value + "\"", std::nullopt;
    }
    palette[line.empty() ? ' ' : line[0]] = p;
  }
  for (int y = 0; y < image.height; ++y) {
    const std::string& row = strings[1 + colours + y];
    if (static_cast<int>(row.size()) != image.width)
      return error = "row " + std::to_string(y + 1) + " is not as wide as the image", std::nullopt;
    for (char c : row) {
      const auto found = palette.find(c);
      if (found == palette.end())
        return error = std::string("pixel of no colour '") + c + "'", std::nullopt;
      image.pixels.push_back(found->second);
    }
  }
  return image;
}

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
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    std::cerr << "xpm-to-ico: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string error;
  const auto image = ReadXpm(text, error);
  if (!image) {
    std::cerr << "xpm-to-ico: " << argv[1] << ": " << error << "\n";
    return 1;
  }
  // Written beside the target and renamed, so that a stopped build leaves no half icon.
  const std::filesystem::path target = argv[2];
  const std::filesystem::path partial = target.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << IcoBytes(*image);
    if (!out.flush()) {
      std::cerr << "xpm-to-ico: cannot write " << partial << "\n";
      return 1;
    }
  }
  std::error_code failed;
  std::filesystem::rename(partial, target, failed);
  if (failed) {
    std::cerr << "xpm-to-ico: cannot write " << target << ": " << failed.message() << "\n";
    return 1;
  }
  return 0;
}
