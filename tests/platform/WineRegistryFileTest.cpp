#include "platform/registry/WineRegistryFile.h"

#include <gtest/gtest.h>

#include "text/CaseFold.h"

namespace quillary::wine {
namespace {

constexpr const char* kHeader = "WINE REGISTRY Version 2\n";

struct ParseCase {
  const char* what;
  std::string body;  // after the header
  const char* key;   // looked up for a 32-bit program
  const char* value;
  std::string expected;  // the value's text; "(none)" when the key or value is not found
};

TEST(WineRegistryFile, ValueCases) {
  const std::string key = "[Software\\\\Game] 1700000000\n";
  const std::vector<ParseCase> cases = {
      {"plain string", key + "\"Name\"=\"text\"\n", "Software\\Game", "Name", "text"},
      {"str: prefix", key + "\"Name\"=str:\"text\"\n", "Software\\Game", "Name", "text"},
      {"value ending in a backslash", key + "\"Dir\"=\"C:\\\\Games\\\\\"\n", "Software\\Game",
       "Dir", "C:\\Games\\"},
      {"escaped quote", key + "\"Q\"=\"say \\\"hi\\\"\"\n", "Software\\Game", "Q", "say \"hi\""},
      {"\\x escape followed by a hex digit", key + "\"X\"=\"\\x00e9a\"\n", "Software\\Game", "X",
       "\xC3\xA9"
       "a"},
      {"short \\x escape", key + "\"X\"=\"caf\\xe9!\"\n", "Software\\Game", "X", "caf\xC3\xA9!"},
      {"raw UTF-8", key + "\"X\"=\"Zo\xC3\xAB\"\n", "Software\\Game", "X", "Zo\xC3\xAB"},
      {"control escapes", key + "\"X\"=\"a\\tb\\nc\"\n", "Software\\Game", "X", "a\tb\nc"},
      {"hex(1) without terminator", key + "\"H\"=hex(1):41,00,42,00\n", "Software\\Game", "H",
       "AB"},
      {"hex continuation", key + "\"H\"=hex(2):43,00,3a,00,\\\n  5c,00,00,00\n", "Software\\Game",
       "H", "C:\\"},
      {"dword as bytes", key + "\"D\"=dword:00000041\n", "Software\\Game", "D", "A"},
      {"name without regard to case", key + "\"main directory\"=\"m\"\n", "Software\\Game",
       "MAIN DIRECTORY", "m"},
      {"key without regard to case", key + "\"N\"=\"v\"\n", "SOFTWARE\\game", "N", "v"},
      {"no #time line needed", "[Software\\\\Game]\n\"N\"=\"v\"\n", "Software\\Game", "N", "v"},
      {"CRLF", "[Software\\\\Game] 1\r\n\"N\"=\"v\"\r\n", "Software\\Game", "N", "v"},
      {"default value", key + "@=\"d\"\n", "Software\\Game", "", "d"},
      {"value of another key", key + "\"N\"=\"v\"\n[Software\\\\Other] 1\n\"M\"=\"w\"\n",
       "Software\\Game", "M", "(none)"},
      {"missing key", key, "Software\\Missing", "N", "(none)"},
      {"no #arch: Wow6432Node not read", "[Software\\\\Wow6432Node\\\\Game] 1\n\"N\"=\"wow\"\n",
       "Software\\Game", "N", "(none)"},
      {"win64 reads Wow6432Node first",
       "#arch=win64\n[Software\\\\Game] 1\n\"N\"=\"plain\"\n[Software\\\\Wow6432Node\\\\Game] "
       "1\n\"N\"=\"wow\"\n",
       "Software\\Game", "N", "wow"},
      {"win64 falls back to the plain path", "#arch=win64\n" + key + "\"N\"=\"plain\"\n",
       "Software\\Game", "N", "plain"},
      {"mismatched #arch=win32 ignores Wow6432Node",
       "#arch=win32\n[Software\\\\Wow6432Node\\\\Game] 1\n\"N\"=\"wow\"\n", "Software\\Game", "N",
       "(none)"},
      {"escaped bracket in a key name", "[Software\\\\A\\]B] 1\n\"N\"=\"v\"\n", "Software\\A]B",
       "N", "v"},
      {"damaged value line is skipped", key + "\"Bad\"=\"unterminated\n\"N\"=\"v\"\n",
       "Software\\Game", "N", "v"},
  };
  for (const auto& c : cases) {
    const auto file = RegistryFile::Parse(kHeader + c.body);
    ASSERT_TRUE(file) << c.what;
    const auto* entry = file->FindKeyFor32BitProgram(c.key);
    std::string got = "(none)";
    if (entry) {
      for (const auto& v : entry->values)
        if (quillary::EqualsNoCase(v.name, c.value)) got = v.text;
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(WineRegistryFile, HeaderMustBeExact) {
  for (const char* text :
       {"", "WINE REGISTRY Version 2 \n", "\xEF\xBB\xBFWINE REGISTRY Version 2\n", "REGEDIT4\n",
        "WINE REGISTRY Version 1\n"})
    EXPECT_FALSE(RegistryFile::Parse(text)) << text;
  EXPECT_TRUE(RegistryFile::Parse("WINE REGISTRY Version 2"));
  EXPECT_TRUE(RegistryFile::Parse("WINE REGISTRY Version 2\r\n"));
}

TEST(WineRegistryFile, DataSizeCountsTheTerminator) {
  const auto file =
      RegistryFile::Parse(std::string(kHeader) + "[K] 1\n\"A\"=\"" + std::string(259, 'a') +
                          "\"\n\"B\"=\"" + std::string(260, 'b') + "\"\n");
  ASSERT_TRUE(file);
  const auto* key = file->FindKey("K");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->values[0].dataSize, 260u);
  EXPECT_EQ(key->values[1].dataSize, 261u);
}

// A system.reg like Wine writes it, with the game's keys among others.
std::string RealLookingSystemReg(const char* eol) {
  std::string text;
  for (const char* line :
       {"WINE REGISTRY Version 2", ";; All keys relative to \\\\Machine", "", "#arch=win64", "",
        "[Software\\\\Classes\\\\.exe] 1699999999", "#time=1da17400000000", "@=\"exefile\"",
        "\"Content Type\"=\"application/x-msdownload\"", "",
        "[Software\\\\Wow6432Node\\\\Millennium Interactive\\\\Creatures\\\\Hatchery\\\\0.1] "
        "1700000000",
        "#time=1da1747c66d0000", "\"Eggstra\"=\"xxxxxx\"", "\"Other\"=hex:01,02,\\", "  03,04", "",
        "[Software\\\\Wow6432Node\\\\Millennium Interactive\\\\Creatures\\\\1.0] 1700000000",
        "\"Main Directory\"=\"C:\\\\Program Files (x86)\\\\Creatures\\\\\"", ""}) {
    text += line;
    text += eol;
  }
  return text;
}

TEST(WineRegistryFile, WriteChangesOnlyTheValueAndTheKeyTime) {
  for (const char* eol : {"\n", "\r\n"}) {
    const std::string original = RealLookingSystemReg(eol);
    const auto file = RegistryFile::Parse(original);
    ASSERT_TRUE(file);
    const auto* hatchery =
        file->FindKeyFor32BitProgram("Software\\Millennium Interactive\\Creatures\\Hatchery\\0.1");
    ASSERT_TRUE(hatchery);
    const std::string edited = file->WithStringValue(*hatchery, "Eggstra", "x01xxx", 1800000000);

    std::string expected = original;
    auto replace = [&](const std::string& from, const std::string& to) {
      const auto at = expected.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      expected.replace(at, from.size(), to);
    };
    replace("Hatchery\\\\0.1] 1700000000", "Hatchery\\\\0.1] 1800000000");
    replace("#time=1da1747c66d0000", "#time=1dda4c66b338000");
    replace("\"Eggstra\"=\"xxxxxx\"", "\"Eggstra\"=\"x01xxx\"");
    EXPECT_EQ(edited, expected);

    // A key without the value gains one line after its last value; nothing else moves.
    const auto* game =
        file->FindKeyFor32BitProgram("Software\\Millennium Interactive\\Creatures\\1.0");
    const std::string added = file->WithStringValue(*game, "Eggstra", "000000", 1700000000);
    const std::string line =
        std::string("\"Main Directory\"=\"C:\\\\Program Files (x86)\\\\Creatures\\\\\"") + eol;
    std::string expectedAdded = original;
    expectedAdded.insert(expectedAdded.find(line) + line.size(),
                         std::string("\"Eggstra\"=\"000000\"") + eol);
    EXPECT_EQ(added, expectedAdded);

    // The edited text reads back.
    const auto reread = RegistryFile::Parse(edited);
    const auto* again = reread->FindKeyFor32BitProgram(
        "Software\\Millennium Interactive\\Creatures\\Hatchery\\0.1");
    EXPECT_EQ(again->values[0].text, "x01xxx");
    EXPECT_EQ(again->values[1].dataSize, 4u) << "the hex value with its continuation";
  }
}

}  // namespace
}  // namespace quillary::wine
