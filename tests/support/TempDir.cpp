/*
 * Makes a directory of random name under the system's temporary directory and takes it down again
 * with the object. The constructor either leaves path_ naming a directory it has just created
 * itself or throws, so the destructor removes nothing it did not make.
 */
#include "support/TempDir.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace quillary::support {

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate = std::filesystem::temp_directory_path() /
                           ("quillary-test-" + std::to_string(random() % 100000000));
    std::error_code error;
    // False when the name is already taken, so another run's directory is never shared; another
    // number is drawn.
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary directory could be made");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave unreadable directories behind; make them removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // The rights are added before the increment, which is what steps into this directory.
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quillary::support
