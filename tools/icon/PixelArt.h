#pragma once

// Our XPM pixel art as the icon converters read it, scaled the way pixel art is (each pixel a
// block of its own colour, no smoothing), and the atomic write both converters end with. Built
// for the machine that runs the build, so it uses the standard library alone.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillary::icon {

struct Pixel {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Pixel&) const = default;
};

struct Image {
  int width = 0, height = 0;
  std::vector<Pixel> pixels;  // rows from the top

  const Pixel& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Only what our pictures use is read: one character per pixel, colours as "c #RRGGBB" or
// "c None", at most 256 by 256. On failure, `error` says why.
std::optional<Image> ReadXpm(const std::string& text, std::string& error);

// The file at `path` read and parsed; `error` names the file when it cannot be.
std::optional<Image> ReadXpmFile(const std::filesystem::path& path, std::string& error);

// `image` at `width` by `height`, every target pixel the source pixel under its centre.
Image ScaledWithoutSmoothing(const Image& image, int width, int height);

// Writes `bytes` beside `target` and renames it there, so that a stopped build leaves no half
// file behind.
bool WriteAtomically(const std::filesystem::path& target, const std::string& bytes,
                     std::string& error);

}  // namespace quillary::icon
