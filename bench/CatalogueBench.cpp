/*
 * Times the linking of parents over a list generated in memory, and the loading of a catalogue
 * from disk beside a plain read of the same files. A load and a read with equal count and size
 * setting share one World, which World::Get makes on first use and keeps until the program exits.
 * Making the files therefore stays outside the timed loops. Items processed are passes times the
 * argument, so the rates can be compared per record or per file.
 */
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "ExpFileWriter.h"
#include "Populations.h"
#include "catalogue/CatalogueLoad.h"
#include "catalogue/ParentLinks.h"
#include "platform/files/FileSystem.h"

namespace quillary::bench {
namespace {

namespace fs = std::filesystem;

void BM_LinkParents(benchmark::State& state) {
  const Population population(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // The population is made once, so passes after the first link records that an earlier pass has
    // already been over.
    LinkParents(population.head);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LinkParents)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A world of exported creature files on disk, in folders of 500, made once per run.
class World {
 public:
  World(std::size_t files, bool realistic) {
    std::string pattern = (fs::temp_directory_path() / "quillary-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place with a unique suffix, which is why the pattern is a
    // writable string.
    root_ = ::mkdtemp(pattern.data());
    for (std::size_t i = 0; i < files; ++i) {
      demo::ExpFileLayout layout{.genomeId = std::to_string(i % 10) + "ABC",
                                 .motherId = "mum1",
                                 .fatherId = "dad1",
                                 .name = "Norn" + std::to_string(i)};
      if (realistic) layout = demo::RealisticSize(layout);
      // Integer division picks the folder: file 1234 becomes folder2/n1234.exp.
      const fs::path path =
          root_ / ("folder" + std::to_string(i / 500)) / ('n' + std::to_string(i) + ".exp");
      demo::WriteExpFile(path, layout);
    }
    // The files in the order a directory walk meets them, as the load reads them.
    std::vector<fs::path> folders;
    // root_ holds nothing but folders, so each entry can itself be iterated. The order is left
    // unsorted.
    for (const auto& entry : fs::directory_iterator(root_)) folders.push_back(entry.path());
    for (const auto& folder : folders)
      for (const auto& entry : fs::directory_iterator(folder))
        paths_.push_back(entry.path().string());
  }
  ~World() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }
  const std::vector<std::string>& paths() const { return paths_; }

  static World& Get(std::size_t files, bool realistic) {
    // Static, because Google Benchmark may call a benchmark function several times while it
    // settles the iteration count. The directories are removed when the map is destroyed at normal
    // exit.
    static std::map<std::pair<std::size_t, bool>, std::unique_ptr<World>> worlds;
    // A new key inserts a null pointer, which the next line takes as the sign to build the world.
    auto& world = worlds[{files, realistic}];
    if (!world) world = std::make_unique<World>(files, realistic);
    return *world;
  }

 private:
  fs::path root_;
  std::vector<std::string> paths_;
};

// A window that draws nothing: the load alone is measured.
class NullWindow final : public CatalogueWindow, public ProgressControl {
 public:
  void SetStatusText(std::string_view) override {}
  ProgressControl& ProgressBar() override { return *this; }
  void SetViewButtonCheck(ViewButton, bool) override {}
  void ShowAncestors() override {}
  // The one member with real work behind it: the load reads the actual disk.
  files::FileSystem& Files() override { return files::HostFileSystem(); }
  void SetRange(int, int) override {}
  void SetStep(int) override {}
  void StepIt() override {}
  void SetPos(int) override {}
};

void Load(benchmark::State& state, bool realistic) {
  const World& world = World::Get(static_cast<std::size_t>(state.range(0)), realistic);
  NullWindow window;
  CreatureRecord* head = nullptr;
  for (auto _ : state) {
    // Made anew each pass, so every load starts from the same string whatever the call does to it.
    std::string mainDir = world.root().string();
    LoadCatalogue(mainDir, head, window);
  }
  // head carries over from pass to pass; what the last one left is freed here, outside the timing.
  FreeCatalogue(head);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What it takes simply to read the same files' bytes, for comparison with the load: open,
// read into one buffer, close.
void ReadBytes(benchmark::State& state, bool realistic) {
  const World& world = World::Get(static_cast<std::size_t>(state.range(0)), realistic);
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    std::size_t total = 0;
    for (const auto& path : world.paths()) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      // Each read overwrites the buffer from its start, since only the byte count is kept. Zero at
      // end of file, or -1 on an error, ends the loop.
      for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
        total += static_cast<std::size_t>(n);
      ::close(fd);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadRealisticFiles(benchmark::State& state) { Load(state, true); }
void BM_ReadRealisticFileBytes(benchmark::State& state) { ReadBytes(state, true); }
void BM_LoadSmallFiles(benchmark::State& state) { Load(state, false); }
void BM_ReadSmallFileBytes(benchmark::State& state) { ReadBytes(state, false); }
// The argument must match that of the paired read benchmark, or the two would use different
// worlds.
BENCHMARK(BM_LoadRealisticFiles)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRealisticFileBytes)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSmallFiles)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSmallFileBytes)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillary::bench
