/*
 * Feeds small registry texts to the parser for Wine's registry files and checks what can be looked
 * up in them, then has one string value written and compares the whole resulting text. A test
 * parses a text, finds a key by its path, and hands that key to the value lookup or to the write.
 * The write returns new text and leaves the parsed file as it was, so one parsed file can serve
 * several edits.
 */
#include "platform/wine/WineRegistryFile.h"

#include <gtest/gtest.h>

namespace quillary::wine {
namespace {

constexpr const char* kHeader = "WINE REGISTRY Version 2\n";

// One text and one lookup in it. "(none)" and an empty expected text are different outcomes: a
// value whose data is damaged is still found, with empty text.
struct ParseCase {
  const char* what;
  std::string body;  // after the header
  const char* key;   // looked up for a 32-bit program
  const char* value;
  std::string expected;  // the value's text; "(none)" when the key or value is not found
};

// The lookup is the one for 32-bit programs because the #arch line decides whether the Wow6432Node
// path counts: under win64 it is tried before the plain path, otherwise it is not read.
TEST(WineRegistryFile, ValueCases) {
  // The file doubles each backslash and the C++ literal doubles it again: four here are two in the
  // file and one in the path looked up.
  const std::string key = "[Software\\\\Game] 1700000000\n";
  // \x takes up to four hex digits, so \x00e9a is U+00E9 (bytes C3 A9) and then a plain a, while
  // \xe9! stops at the exclamation mark. Hex strings are little-endian UTF-16: 41,00,42,00 is AB.
  // dword:00000041 is the bytes 41 00 00 00, read as A. The expected C3 A9 a is split into two
  // literals because C++ would take the a as one more digit of the escape.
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
      // Shapes that Wine reads though it never writes them.
      {"spaces around =", key + "\"N\" = \"v\"\n", "Software\\Game", "N", "v"},
      {"indented lines", "  " + key + "\t\"N\"=\"v\"\n", "Software\\Game", "N", "v"},
      {"the later of two lines wins", key + "\"N\"=\"old\"\n\"n\"=\"new\"\n", "Software\\Game", "N",
       "new"},
      {"a key in two blocks is one key, the later value wins",
       key + "\"N\"=\"first\"\n[software\\\\GAME] 1\n\"N\"=\"second\"\n", "Software\\Game", "N",
       "second"},
      {"a damaged later line leaves the value empty", key + "\"N\"=\"v\"\n\"N\"=garbage\n",
       "Software\\Game", "N", ""},
      {"a string value is complete on its line",
       key + "\"S\"=\"C:\\\\\"\n[Software\\\\Next] 1\n\"N\"=\"next\"\n", "Software\\Next", "N",
       "next"},
      {"hex continuation takes the next line whatever it is",
       key + "\"H\"=hex:00,\\\n[Software\\\\Next] 1\n\"N\"=\"next\"\n", "Software\\Game", "N",
       "next"},
      {"text after a closing quote is ignored", key + "\"N\"=\"v\" trailing\n", "Software\\Game",
       "N", "v"},
      {"the file may end after a CR", key + "\"N\"=\"v\"\r", "Software\\Game", "N", "v"},
      {"#arch inside a block is no architecture",
       "[Software\\\\Other] 1\n#arch=win64\n[Software\\\\Wow6432Node\\\\Game] 1\n\"N\"=\"wow\"\n",
       "Software\\Game", "N", "(none)"},
  };
  for (const auto& c : cases) {
    const auto file = RegistryFile::Parse(kHeader + c.body);
    ASSERT_TRUE(file) << c.what;
    const auto match = file->FindKeyFor32BitProgram(c.key);
    std::string got = "(none)";
    // Either step may find nothing, and both then leave "(none)" in place: no key gives an empty
    // match, no value a null pointer.
    if (match) {
      if (const auto* v = RegistryFile::FindValue(*match->key, c.value)) got = v->text;
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// A hex value goes on until a line without a trailing backslash. Its size shows that no line was
// lost, and the value after it that reading resumes at the right place.
TEST(WineRegistryFile, LongHexDataContinuedOverManyLines) {
  // 100,000 continuation lines: each is read once (reading them again made this take hours).
  std::string text = std::string(kHeader) + "[K] 1\n\"H\"=hex:00,\\\n";
  for (int i = 0; i < 100000; ++i) text += "  01,02,03,04,\\\n";
  text += "  ff\n\"After\"=\"a\"\n";
  const auto file = RegistryFile::Parse(text);
  ASSERT_TRUE(file);
  const auto* key = file->FindKey("K");
  // One byte on the value's own line, four on each of 100,000 lines and one on the last: 1 +
  // 400,000 + 1 = 400,002.
  EXPECT_EQ(RegistryFile::FindValue(*key, "H")->dataSize, 400002u);
  EXPECT_EQ(RegistryFile::FindValue(*key, "After")->text, "a");
}

// The quick look before a parse: it may say yes wrongly, never no.
TEST(WineRegistryFile, MayHoldKeyNeverMissesAKeyThatIsThere) {
  const std::string file =
      "WINE REGISTRY Version 2\n#arch=win64\n[Software\\\\Wow6432Node\\\\MILLENNIUM interactive\\\\"
      "Creatures\\\\1.0] 1\n[Software\\\\Caf\\xe9] 1\n";
  // The second field is what the quick look answers, not whether the key exists.
  struct Case {
    const char* path;
    bool may;
  };
  for (const Case& c : std::vector<Case>{
           {"Software\\Millennium Interactive\\Creatures\\1.0", true},
           {"Software\\Gameware Development\\Creatures 1\\1.0", false},
           {"Software\\Caf\xc3\xa9",
            true},  // written escaped: it cannot be looked for as it stands
           {"", true},
       }) {
    EXPECT_EQ(RegistryFile::MayHoldKey(file, c.path), c.may) << c.path;
    // A no promises that the key is absent, so the full lookup must agree. A yes promises nothing
    // and is not checked in this loop.
    if (!c.may) {
      EXPECT_FALSE(RegistryFile::Parse(file)->FindKeyFor32BitProgram(c.path));
    }
  }
  EXPECT_TRUE(RegistryFile::Parse(file)->FindKeyFor32BitProgram(
      "Software\\Millennium Interactive\\Creatures\\1.0"));
}

// The first line must match to the byte: a trailing space, a byte order mark, another version or
// another format's header refuses the file. Its line ending is free: CRLF will do, or none where
// the text ends.
TEST(WineRegistryFile, HeaderMustBeExact) {
  for (const char* text :
       {"", "WINE REGISTRY Version 2 \n", "\xEF\xBB\xBFWINE REGISTRY Version 2\n", "REGEDIT4\n",
        "WINE REGISTRY Version 1\n"})
    EXPECT_FALSE(RegistryFile::Parse(text)) << text;
  EXPECT_TRUE(RegistryFile::Parse("WINE REGISTRY Version 2"));
  EXPECT_TRUE(RegistryFile::Parse("WINE REGISTRY Version 2\r\n"));
}

// The size counts the closing zero though the file does not write it: 259 letters give 260, and
// 260 give 261.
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
  // The Hatchery's key has a #time line and a hex value over two lines. The other game key has no
  // #time line, so the write test can cover both kinds.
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

// Whole texts are compared, so a changed line ending, a moved line or a reformatted neighbour
// shows up too. CRLF has its own round because an added line must take the file's own ending.
TEST(WineRegistryFile, WriteChangesOnlyTheValueAndTheKeyTime) {
  for (const char* eol : {"\n", "\r\n"}) {
    const std::string original = RealLookingSystemReg(eol);
    const auto file = RegistryFile::Parse(original);
    ASSERT_TRUE(file);
    const auto hatchery =
        file->FindKeyFor32BitProgram("Software\\Millennium Interactive\\Creatures\\Hatchery\\0.1");
    ASSERT_TRUE(hatchery);
    EXPECT_EQ(hatchery->view, View::k32Bit);
    const auto edited = file->WithStringValue(*hatchery->key, "Eggstra", "x01xxx", 1800000000);
    ASSERT_TRUE(edited);

    std::string expected = original;
    // Builds the expected text by changing the first occurrence of the search text, which must
    // therefore be long enough to be unique. When the assertion fails it leaves only this lambda,
    // not the test.
    auto replace = [&](const std::string& from, const std::string& to) {
      const auto at = expected.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      expected.replace(at, from.size(), to);
    };
    replace("Hatchery\\\\0.1] 1700000000", "Hatchery\\\\0.1] 1800000000");
    // The same moment as on the key line, as a FILETIME in hex, which counts 100 ns units from
    // 1601: (1800000000 + 11644473600) * 10,000,000 = 134444736000000000 = 1dda4c66b338000.
    replace("#time=1da1747c66d0000", "#time=1dda4c66b338000");
    replace("\"Eggstra\"=\"xxxxxx\"", "\"Eggstra\"=\"x01xxx\"");
    EXPECT_EQ(*edited, expected);

    // A key without the value gains one line after its key line; nothing else moves.
    const auto game =
        file->FindKeyFor32BitProgram("Software\\Millennium Interactive\\Creatures\\1.0");
    // The expected text starts from the original again, so the first edit must not show in this
    // one. The time given equals the one on the key line, which therefore stays the same, and a
    // block without a #time line gets none.
    const auto added = file->WithStringValue(*game->key, "Eggstra", "000000", 1700000000);
    // The line ending is part of the search text, so that the insertion point is the start of the
    // next line.
    const std::string keyLine =
        std::string(
            "[Software\\\\Wow6432Node\\\\Millennium Interactive\\\\Creatures\\\\1.0] 1700000000") +
        eol;
    std::string expectedAdded = original;
    expectedAdded.insert(expectedAdded.find(keyLine) + keyLine.size(),
                         std::string("\"Eggstra\"=\"000000\"") + eol);
    EXPECT_EQ(added, expectedAdded);

    // The edited text reads back.
    const auto reread = RegistryFile::Parse(*edited);
    const auto again = reread->FindKeyFor32BitProgram(
        "Software\\Millennium Interactive\\Creatures\\Hatchery\\0.1");
    EXPECT_EQ(RegistryFile::FindValue(*again->key, "Eggstra")->text, "x01xxx");
    EXPECT_EQ(RegistryFile::FindValue(*again->key, "Other")->dataSize, 4u)
        << "the hex value with its continuation";
  }
}

// Hand-edited layouts: what the write makes of each. The key is Software\Game, the value
// "Eggstra" set to "111111" at time 2 ("#time=19db1ded66fad00" is the FILETIME of 2).
TEST(WineRegistryFile, WriteCases) {
  struct Case {
    const char* what;
    std::string body;      // after the header
    std::string expected;  // the whole body after the write; "(refused)" when nothing is written
  };
  const std::string refused = "(refused)";
  // An existing value is replaced where it stands; a new one goes after the key line, or after the
  // #time line that follows it. The key line's time becomes 2, but a key line without a time gets
  // none. New lines take the file's ending, while the end of the text keeps its form: a body that
  // stops on the key line gains a value with no newline after it. The zero-byte case passes its
  // length, 26, because a bare literal would be cut before the zero.
  const std::vector<Case> cases = {
      {"#time after a value line, then another key",
       "[Software\\\\Game] 1\n\"Eggstra\"=\"xxxxxx\"\n#time=1\n[Software\\\\Next] 1\n\"A\"=\"b\"\n",
       "[Software\\\\Game] 2\n\"Eggstra\"=\"111111\"\n#time=19db1ded66fad00\n[Software\\\\Next] "
       "1\n\"A\"=\"b\"\n"},
      {"a key in two blocks: the block holding the value Wine reads",
       "[Software\\\\Game] 1\n\"Eggstra\"=\"old\"\n[SOFTWARE\\\\game] 1\n\"Eggstra\"=\"later\"\n",
       "[Software\\\\Game] 1\n\"Eggstra\"=\"old\"\n[SOFTWARE\\\\game] 2\n\"Eggstra\"=\"111111\"\n"},
      {"a key in two blocks without the value: the later block",
       "[Software\\\\Game] 1\n\"A\"=\"b\"\n[software\\\\game] 1\n#time=1\n\"C\"=\"d\"\n",
       "[Software\\\\Game] 1\n\"A\"=\"b\"\n[software\\\\game] "
       "2\n#time=19db1ded66fad00\n\"Eggstra\"=\"111111\"\n\"C\"=\"d\"\n"},
      {"spaces round = and an indented line keep their indent",
       "[Software\\\\Game] 1\n  \"Eggstra\" = \"xxxxxx\"\n",
       "[Software\\\\Game] 2\n  \"Eggstra\"=\"111111\"\n"},
      {"a string ending in an escaped backslash does not continue",
       "[Software\\\\Game] 1\n\"Dir\"=\"C:\\\\\"\n[Software\\\\Next] 1\n\"Eggstra\"=\"n\"\n",
       "[Software\\\\Game] 2\n\"Eggstra\"=\"111111\"\n\"Dir\"=\"C:\\\\\"\n[Software\\\\Next] "
       "1\n\"Eggstra\"=\"n\"\n"},
      {"a hex value that swallows the next key line: the value is in this key",
       "[Software\\\\Game] 1\n\"H\"=hex:00,\\\n[Software\\\\Next] 1\n\"Eggstra\"=\"n\"\n",
       "[Software\\\\Game] 2\n\"H\"=hex:00,\\\n[Software\\\\Next] 1\n\"Eggstra\"=\"111111\"\n"},
      {"a value continued over lines becomes one line",
       "[Software\\\\Game] 1\n\"Eggstra\"=hex(1):41,00,\\\n  42,00\n\"Z\"=\"z\"\n",
       "[Software\\\\Game] 2\n\"Eggstra\"=\"111111\"\n\"Z\"=\"z\"\n"},
      {"the file ends after the CR of a CRLF", "[Software\\\\Game] 1\r\n\"A\"=\"b\"\r",
       "[Software\\\\Game] 2\r\n\"Eggstra\"=\"111111\"\r\n\"A\"=\"b\"\r"},
      {"the file ends on the key line", "[Software\\\\Game] 1",
       "[Software\\\\Game] 2\n\"Eggstra\"=\"111111\""},
      {"the file ends on the key line and a CR", "[Software\\\\Game] 1\r",
       "[Software\\\\Game] 2\r\n\"Eggstra\"=\"111111\""},
      {"a key line without a time", "[Software\\\\Game]\n",
       "[Software\\\\Game]\n\"Eggstra\"=\"111111\"\n"},
      {"a zero byte: Wine's reading is in doubt",
       std::string("[Software\\\\Game] 1\n\"A\"=\"b\0\"\n", 26), refused},
      {"an empty path element: the key may be another",
       "[Software\\\\\\\\Game] 1\n[Software\\\\Game] 1\n", refused},
      {"an unknown #arch: Wine stops reading and never saves the file",
       "[Software\\\\Game] 1\n[damaged\n#arch=win65\n", refused},
  };
  for (const auto& c : cases) {
    const auto file = RegistryFile::Parse(kHeader + c.body);
    ASSERT_TRUE(file) << c.what;
    // A lookup that finds no key counts as refused as well, since the result then stays empty.
    const auto* key = file->FindKey("Software\\Game");
    std::optional<std::string> edited;
    if (key) edited = file->WithStringValue(*key, "Eggstra", "111111", 2);
    EXPECT_EQ(edited.value_or(refused), c.expected == refused ? refused : kHeader + c.expected)
        << c.what;
  }
}

}  // namespace
}  // namespace quillary::wine
