// libFuzzer target for the exported creature file reader: any bytes must yield a record or
// none, without reading outside them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "catalogue/CreatureFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Copy into an exact-size heap block so AddressSanitizer sees every byte past the end.
  std::vector<unsigned char> bytes(data, data + size);
  if (const auto fields = quillary::ParseCreatureFile(bytes)) {
    volatile std::size_t sink = fields->name.size() + fields->genomeId.size() +
                                fields->motherId.size() + fields->fatherId.size();
    (void)sink;
  }
  return 0;
}
