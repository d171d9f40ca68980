/*
 * Parses XPM text into RGBA pixels, resamples them by nearest pixel and replaces files through a
 * temporary one. ReadXpmFile loads the bytes and hands them to ReadXpm, which takes the quoted
 * strings by position: the header, then the colour lines, then the pixel rows. The header's counts
 * decide where each group starts, so they are checked before anything is indexed. The functions
 * share no state; a caller passes the image and the error text from one to the next.
 */
#include "PixelArt.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace quillary::icon {
namespace {

// The quoted strings of the file, in order; XPM keeps everything in them.
std::vector<std::string> QuotedStrings(const std::string& text) {
  std::vector<std::string> strings;
  // `at` stands on an opening quote each round. The next search starts behind the closing one, so
  // the comma in "a","b" is not taken for a string. An opening quote without a partner ends the
  // loop.
  for (std::size_t at = text.find('"'); at != std::string::npos;) {
    const std::size_t end = text.find('"', at + 1);
    if (end == std::string::npos) break;
    strings.push_back(text.substr(at + 1, end - at - 1));
    at = text.find('"', end + 1);
  }
  return strings;
}

}  // namespace

std::optional<Image> ReadXpm(const std::string& text, std::string& error) {
  const auto strings = QuotedStrings(text);
  // The comma operator sets `error` first and then returns nullopt; the other short returns here
  // work the same way.
  if (strings.empty()) return error = "no XPM header", std::nullopt;
  std::istringstream header(strings[0]);
  int colours = 0, perPixel = 0;
  Image image;
  if (!(header >> image.width >> image.height >> colours >> perPixel) || perPixel != 1 ||
      image.width <= 0 || image.height <= 0 || image.width > 256 || image.height > 256 ||
      colours <= 0)
    return error = "unsupported XPM header \"" + strings[0] + "\"", std::nullopt;
  // A header of 4 colours and 32 rows needs 1 + 4 + 32 = 37 strings. Strings beyond that are
  // ignored.
  if (strings.size() < 1u + colours + image.height)
    return error = "the XPM has fewer rows than its header says", std::nullopt;

  std::map<char, Pixel> palette;
  for (int i = 1; i <= colours; ++i) {
    const std::string& line = strings[i];
    // The pixel's own character is cut off first, or a colour drawn with the character c would be
    // mistaken for the key "c". Other keys and their values are skipped by the loop below.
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
      // Channel k is the pair of hex digits at 1 + 2k: in "#102030", k = 1 reads "20", which is
      // 32.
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
    // Exact row widths make `pixels` hold width times height entries, which Image::at relies on.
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

std::optional<Image> ReadXpmFile(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || (!in.good() && !in.eof())) {
    error = "cannot read " + path.string();
    return std::nullopt;
  }
  auto image = ReadXpm(text, error);
  if (!image) error = path.string() + ": " + error;
  return image;
}

// The centre of target column x is (2x + 1) / (2 * width) of the way across, worked out in
// integers. From 32 to 48 columns, x = 2 gives 5 * 32 / 96 = 1. The last column gives (2 * width -
// 1) / (2 * width) of the source width, which rounds down to a valid index.
Image ScaledWithoutSmoothing(const Image& image, int width, int height) {
  Image scaled{width, height, {}};
  scaled.pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const int fromY = static_cast<int>((2L * y + 1) * image.height / (2L * height));
    for (int x = 0; x < width; ++x) {
      const int fromX = static_cast<int>((2L * x + 1) * image.width / (2L * width));
      scaled.pixels.push_back(image.at(fromX, fromY));
    }
  }
  return scaled;
}

bool WriteAtomically(const std::filesystem::path& target, const std::string& bytes,
                     std::string& error) {
  const std::filesystem::path partial = target.string() + ".partial";
  {
    // The inner block closes the stream before the rename, and the flush is checked so that a
    // failed write does not replace the target.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) {
      error = "cannot write " + partial.string();
      return false;
    }
  }
  std::error_code failed;
  std::filesystem::rename(partial, target, failed);
  if (failed) {
    std::filesystem::remove(partial, failed);
    error = "cannot write " + target.string() + ": " + failed.message();
    return false;
  }
  return true;
}

}  // namespace quillary::icon
