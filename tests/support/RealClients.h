#pragma once

#include <cstdlib>
#include <string>

namespace quillary::support {

inline bool Have(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace quillary::support

// Skips the test where `program` is absent, unless QUILLARY_REQUIRE_CLIENTS is set, as CI sets it.
#define REQUIRE_CLIENT(program)                                                         \
  if (!::quillary::support::Have(program)) {                                            \
    if (std::getenv("QUILLARY_REQUIRE_CLIENTS")) FAIL() << program " is not installed"; \
    GTEST_SKIP() << program " is not installed";                                        \
  }
