/*
 * Lets a search that wants to own its registries run over one that the caller keeps. The wrapper
 * passes each call straight on, so the answers are those of the registry underneath.
 */
#include "testing/Installations.h"

namespace quillary::support {
namespace {

// Another's registry, used through this one.
class BorrowedRegistry final : public Registry {
 public:
  explicit BorrowedRegistry(Registry& registry) : registry_(registry) {}
  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path) override {
    return registry_.OpenKey(root, path);
  }
  std::vector<std::string> KeysBelow(RegistryRoot root, std::string_view path) override {
    return registry_.KeysBelow(root, path);
  }
  std::string HostPath(std::string_view registeredPath) override {
    return registry_.HostPath(registeredPath);
  }

 private:
  Registry& registry_;
};

}  // namespace

std::vector<Installation> InstallationsIn(Registry& registry, files::FileSystem& files,
                                          std::string prefix) {
  std::vector<InstallationPlace> places;
  // A place holds its registry through a unique_ptr and deletes it in the end. Only the wrapper is
  // handed over, so that deletion leaves the caller's registry alone.
  places.push_back(
      {InstallationKind::kWine, std::move(prefix), std::make_unique<BorrowedRegistry>(registry)});
  return FindInstallations(std::move(places), files);
}

}  // namespace quillary::support
