// Makes the desktop's icons from our XPM pixel art: the picture scaled to SIZE by SIZE without
// smoothing, as an RGBA PNG.
//
//   xpm-to-png IN.xpm SIZE OUT.png
//
// The pixels go into the PNG uncompressed (deflate's stored blocks): an icon of 256 by 256 is
// 257 KB, which the package's own compression takes down to a few, and no library is needed.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

#include "PixelArt.h"

namespace {

using quillary::icon::Image;

void PutBig32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

std::uint32_t Crc32(std::string_view bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xffffffffu;
  for (const unsigned char b : bytes) c = table[(c ^ b) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

std::uint32_t Adler32(std::string_view bytes) {
  std::uint32_t a = 1, b = 0;
  for (const unsigned char byte : bytes) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void PutChunk(std::string& out, std::string_view type, std::string_view data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type).append(data);
  out += typed;
  PutBig32(out, Crc32(typed));
}

// A zlib stream of stored deflate blocks.
std::string ZlibStored(std::string_view raw) {
  std::string out = "\x78\x01";
  std::size_t at = 0;
  do {
    const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + length == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(length & 0xff), out += static_cast<char>(length >> 8);
    out += static_cast<char>(~length & 0xff), out += static_cast<char>((~length >> 8) & 0xff);
    out.append(raw.substr(at, length));
    at += length;
  } while (at < raw.size());
  PutBig32(out, Adler32(raw));
  return out;
}

std::string PngBytes(const Image& image) {
  std::string header;
  PutBig32(header, static_cast<std::uint32_t>(image.width));
  PutBig32(header, static_cast<std::uint32_t>(image.height));
  header += "\x08\x06";            // 8 bits per channel, RGBA
  header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
  std::string raw;
  for (int y = 0; y < image.height; ++y) {
    raw += '\0';  // no filter on this row
    for (int x = 0; x < image.width; ++x) {
      const auto& p = image.at(x, y);
      raw += static_cast<char>(p.r), raw += static_cast<char>(p.g);
      raw += static_cast<char>(p.b), raw += static_cast<char>(p.a);
    }
  }
  std::string out = "\x89PNG\r\n\x1a\n";
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", ZlibStored(raw));
  PutChunk(out, "IEND", "");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int size = 0;
  const std::string_view sizeText = argc == 4 ? argv[2] : "";
  const auto [end, failed] =
      std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  if (argc != 4 || failed != std::errc() || end != sizeText.data() + sizeText.size() || size < 1 ||
      size > 1024) {
    std::cerr << "usage: xpm-to-png IN.xpm SIZE OUT.png (SIZE from 1 to 1024)\n";
    return 2;
  }
  std::string error;
  const auto image = quillary::icon::ReadXpmFile(argv[1], error);
  if (!image ||
      !quillary::icon::WriteAtomically(
          argv[3], PngBytes(quillary::icon::ScaledWithoutSmoothing(*image, size, size)), error)) {
    std::cerr << "xpm-to-png: " << error << "\n";
    return 1;
  }
  return 0;
}
