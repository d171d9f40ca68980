// Real Wine as the judge of system.reg layouts: for each, what `wine reg query` reads must be
// what our parser reads, and after our write Wine must read the new value and every other value
// as before.
#include <gtest/gtest.h>

#include "platform/files/FileSystem.h"
#include "platform/wine/WinePrefixRegistry.h"
#include "platform/wine/WineRegistryFile.h"
#include "support/FileText.h"
#include "support/RealWine.h"

namespace quillary {
namespace {

namespace fs = std::filesystem;
using support::ReadText;
using support::WriteText;

struct Probe {
  const char* key;  // below HKLM, in the 64-bit view (the plain path of a 64-bit prefix)
  const char* value;
};

struct Layout {
  const char* name;
  std::string blocks;  // appended to the prefix's own system.reg
  std::vector<Probe> probes;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

// The key the write goes to.
constexpr const char* kKey = "Software\\QuillaryTest\\A";

std::vector<Layout> Layouts() {
  const std::string a = "[Software\\\\QuillaryTest\\\\A] 1700000000\n";
  const std::string b = "[Software\\\\QuillaryTest\\\\B] 1700000000\n";
  const Probe aEgg{kKey, "Eggstra"}, aOther{kKey, "Other"},
      bOther{"Software\\QuillaryTest\\B", "Other"}, bEgg{"Software\\QuillaryTest\\B", "Eggstra"};
  return {
      {"TimeLineAfterAValue",
       a + "\"Eggstra\"=\"xxxxxx\"\n#time=1da1747c66d0000\n" + b + "\"Other\"=\"b\"\n",
       {aEgg, bOther, bEgg}},
      {"KeyTwiceInAnotherCase",
       a + "\"Eggstra\"=\"first\"\n\"Other\"=\"o1\"\n[software\\\\QUILLARYTEST\\\\a] "
           "1\n\"Eggstra\"=\"later\"\n",
       {aEgg, aOther}},
      {"KeyTwiceValueInTheFirst",
       a + "\"Eggstra\"=\"first\"\n[SOFTWARE\\\\quillarytest\\\\A] 1\n\"Other\"=\"o2\"\n",
       {aEgg, aOther}},
      {"SpacesAroundEqualsAndIndent",
       "  " + a + "  \"Eggstra\" = \"xxxxxx\"\n\t\"Other\"\t=\"o\"\n",
       {aEgg, aOther}},
      {"StringEndingInEscapedBackslash",
       a + "\"Other\"=\"C:\\\\\"\n" + b + "\"Other\"=\"b\"\n",
       {aEgg, aOther, bOther}},
      {"HexContinuationSwallowsAKeyLine",
       a + "\"Other\"=hex:00,\\\n" + b + "\"Eggstra\"=\"n\"\n",
       {aEgg, bEgg}},
      {"ValueContinuedOverLines",
       a + "\"Eggstra\"=hex(1):41,00,\\\n  42,00\n\"Other\"=\"o\"\n",
       {aEgg, aOther}},
      {"LaterDamagedLine",
       a + "\"Eggstra\"=\"xxxxxx\"\n\"Other\"=\"o\"\n\"Other\"=dword\n",
       {aEgg, aOther}},
      {"EndsAfterTheCrOfACrlf", a + "\"Other\"=\"o\"\r", {aEgg, aOther}},
      {"EndsOnTheKeyLine", "[Software\\\\QuillaryTest\\\\A] 1700000000", {aEgg}},
  };
}

class WineReadsAsWeRead : public ::testing::TestWithParam<Layout> {};

// What Wine reads for each probe ("(none)" for a missing value), from a server started on the
// file and killed without a save, so that the file stays as written.
std::vector<std::string> WineReads(const support::WinePrefixCopy& prefix,
                                   const std::vector<Probe>& probes) {
  prefix.StartServer();
  std::vector<std::string> reads;
  for (const auto& p : probes)
    reads.push_back(prefix.Query(p.key, p.value, "/reg:64").value_or("(none)"));
  prefix.StopServer(/*save=*/false);
  return reads;
}

std::vector<std::string> OurReads(const std::string& text, const std::vector<Probe>& probes) {
  const auto file = wine::RegistryFile::Parse(text);
  std::vector<std::string> reads;
  for (const auto& p : probes) {
    const auto* key = file ? file->FindKey(p.key) : nullptr;
    const auto* value = key ? wine::RegistryFile::FindValue(*key, p.value) : nullptr;
    reads.push_back(value && value->isText ? value->text : value ? "" : "(none)");
  }
  return reads;
}

TEST_P(WineReadsAsWeRead, BeforeAndAfterTheWrite) {
  const auto templatePrefix = support::WineTemplatePrefix();
  if (!templatePrefix) GTEST_SKIP() << "wine is not installed";
  const Layout& layout = GetParam();
  support::WinePrefixCopy prefix(*templatePrefix);
  const std::string original = ReadText(prefix.systemReg()) + layout.blocks;
  WriteText(prefix.systemReg(), original);

  const auto before = WineReads(prefix, layout.probes);
  EXPECT_EQ(OurReads(original, layout.probes), before);

  // The write, with no server running: a direct edit of the file.
  WriteText(prefix.systemReg(), original);
  WinePrefixRegistry registry(prefix.path(), WinePrefixRegistry::Options(files::HostFileSystem()));
  auto key = registry.OpenKey(kKey);
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->SetStringValue("Eggstra", "111111"));
  const std::string edited = ReadText(prefix.systemReg());
  EXPECT_EQ(edited.substr(0, original.size() - layout.blocks.size()),
            original.substr(0, original.size() - layout.blocks.size()))
      << "the prefix's own keys are untouched";

  auto expected = before;
  for (std::size_t i = 0; i < layout.probes.size(); ++i)
    if (std::string_view(layout.probes[i].key) == kKey &&
        std::string_view(layout.probes[i].value) == "Eggstra")
      expected[i] = "111111";
  EXPECT_EQ(WineReads(prefix, layout.probes), expected);
  EXPECT_EQ(OurReads(edited, layout.probes), expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, WineReadsAsWeRead, ::testing::ValuesIn(Layouts()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quillary
