#include "text/DisplayOrder.h"

#include <cstdint>

#include "text/Utf8.h"

namespace quillary {
namespace {

// One step of a text's sort key: its primary weight (the base letter, digit or symbol) and its
// secondary weight (the accent, or which half of an expanded letter it is).
struct Element {
  std::uint32_t primary = 0;
  std::uint32_t secondary = 0;
};

enum Accent : std::uint32_t {
  kNone,
  kAcute,
  kGrave,
  kCircumflex,
  kDiaeresis,
  kTilde,
  kRing,
  kCedilla,
  kStroke,
  kCaron,
  kLigature
};

constexpr std::uint32_t kSymbols = 0x100, kDigits = 0x20000, kLetters = 0x30000,
                        kOtherLetters = 0x40000;

constexpr std::uint32_t Letter(char c) {
  return kLetters + static_cast<std::uint32_t>((c | 0x20) - 'a') * 2;
}

struct Decomposition {
  char base;    // 0: not a Latin letter of this table
  char second;  // the second letter of an expansion (ß, Æ, Œ), or 0
  Accent accent;
};

// Latin-1's letters (U+00C0 to U+00FF) and the others of Windows-1252.
Decomposition Decompose(char32_t c) {
  switch (c) {
    case 0x160:
    case 0x161:
      return {'s', 0, kCaron};
    case 0x17D:
    case 0x17E:
      return {'z', 0, kCaron};
    case 0x152:
    case 0x153:
      return {'o', 'e', kLigature};
    case 0x178:
      return {'y', 0, kDiaeresis};
    default:
      break;
  }
  if (c < 0xC0 || c > 0xFF || c == 0xD7 || c == 0xF7) return {0, 0, kNone};
  const char32_t u = c >= 0xE0 && c != 0xFF ? c - 0x20 : c;  // the capital
  if (u >= 0xC0 && u <= 0xC5) {
    static constexpr Accent kA[] = {kGrave, kAcute, kCircumflex, kTilde, kDiaeresis, kRing};
    return {'a', 0, kA[u - 0xC0]};
  }
  switch (u) {
    case 0xC6:
      return {'a', 'e', kLigature};
    case 0xC7:
      return {'c', 0, kCedilla};
    case 0xC8:
      return {'e', 0, kGrave};
    case 0xC9:
      return {'e', 0, kAcute};
    case 0xCA:
      return {'e', 0, kCircumflex};
    case 0xCB:
      return {'e', 0, kDiaeresis};
    case 0xCC:
      return {'i', 0, kGrave};
    case 0xCD:
      return {'i', 0, kAcute};
    case 0xCE:
      return {'i', 0, kCircumflex};
    case 0xCF:
      return {'i', 0, kDiaeresis};
    case 0xD0:
      return {'d', 0, kStroke};
    case 0xD1:
      return {'n', 0, kTilde};
    case 0xD2:
      return {'o', 0, kGrave};
    case 0xD3:
      return {'o', 0, kAcute};
    case 0xD4:
      return {'o', 0, kCircumflex};
    case 0xD5:
      return {'o', 0, kTilde};
    case 0xD6:
      return {'o', 0, kDiaeresis};
    case 0xD8:
      return {'o', 0, kStroke};
    case 0xD9:
      return {'u', 0, kGrave};
    case 0xDA:
      return {'u', 0, kAcute};
    case 0xDB:
      return {'u', 0, kCircumflex};
    case 0xDC:
      return {'u', 0, kDiaeresis};
    case 0xDD:
      return {'y', 0, kAcute};
    case 0xDF:
      return {'s', 's', kLigature};
    case 0xFF:
      return {'y', 0, kDiaeresis};
    default:
      return {0, 0, kNone};  // Þ and þ, after z
  }
}

bool Ignorable(char32_t c) { return c == '\'' || c == '-' || c == 0x2019 || c == 0xAD; }

char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  // Most names are ASCII: no call for those (a large catalogue's sort keys take a million).
  if (const auto b = static_cast<unsigned char>(s[i]); b < 0x80) {
    ++i;
    return b;
  }
  std::size_t length = 1;
  const auto cp = DecodeUtf8(s.substr(i), length);
  i += length;
  return cp.value_or(0xFFFD);
}

// The sort key of a text, one element at a time, with the ignorable characters left out.
class Elements {
 public:
  explicit Elements(std::string_view text) : text_(text) {}

  bool Next(Element& out) {
    if (pending_) {
      pending_ = false;
      out = pendingElement_;
      return true;
    }
    while (at_ < text_.size()) {
      const char32_t c = NextCodePoint(text_, at_);
      if (Ignorable(c)) continue;
      out = Weigh(c);
      return true;
    }
    return false;
  }

 private:
  Element Weigh(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
      return {Letter(static_cast<char>(c)), kNone};
    if (c >= '0' && c <= '9') return {kDigits + (c - '0'), kNone};
    if (c == 0xDE || c == 0xFE) return {Letter('z') + 1, kNone};  // thorn
    const Decomposition d = Decompose(c);
    if (d.base) {
      if (d.second) {
        pendingElement_ = {Letter(d.second), kLigature};
        pending_ = true;
      }
      return {Letter(d.base), d.accent};
    }
    if (c < 0x80 || (c >= 0xA0 && c < 0xC0) || c == 0xD7 || c == 0xF7 ||
        (c >= 0x2000 && c < 0x2070))
      return {kSymbols + c, kNone};
    return {kOtherLetters + c, kNone};
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool pending_ = false;
  Element pendingElement_;
};

int Compare(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// Compares the two texts' keys at one level: the primary weights, or the secondary ones.
template <typename Level>
int CompareLevel(std::string_view a, std::string_view b, Level level) {
  Elements x(a), y(b);
  Element p, q;
  for (;;) {
    const bool more = x.Next(p), moreToo = y.Next(q);
    if (!more || !moreToo) return more == moreToo ? 0 : more ? 1 : -1;
    if (const int c = Compare(level(p), level(q))) return c;
  }
}

// The apostrophes and hyphens passed over in `text`.
std::size_t CountIgnorable(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) count += Ignorable(NextCodePoint(text, i));
  return count;
}

}  // namespace

int CompareForDisplay(std::string_view a, std::string_view b) {
  if (const int c = CompareLevel(a, b, [](const Element& e) { return e.primary; })) return c;
  if (const int c = CompareLevel(a, b, [](const Element& e) { return e.secondary; })) return c;
  // Last, the passed-over apostrophes and hyphens: fewer first.
  const std::size_t countA = CountIgnorable(a), countB = CountIgnorable(b);
  if (countA != countB) return countA < countB ? -1 : 1;
  return 0;
}

std::u32string DisplaySortKey(std::string_view text) {
  // The primary weights, a 0 below every one of them (so that a text whose weights begin
  // another's sorts first), the secondary weights (as many as the primary ones: they are
  // compared only between texts of the same primary weights), and the passed-over count.
  std::u32string key;
  Elements elements(text);
  std::u32string secondary;
  key.reserve(2 * text.size() + 2);  // a weight or two a byte: grown once, not step by step
  secondary.reserve(text.size());
  for (Element e; elements.Next(e);) {
    key += static_cast<char32_t>(e.primary);
    secondary += static_cast<char32_t>(e.secondary);
  }
  key += U'\0';
  key += secondary;
  key += static_cast<char32_t>(CountIgnorable(text));
  return key;
}

}  // namespace quillary
