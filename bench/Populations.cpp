#include "Populations.h"

#include <memory>

namespace quillary::bench {
namespace {

// Four-character identifiers in the game's style: a digit and three capitals.
std::string Identifier(std::size_t n) {
  std::string id(4, '0');
  id[0] = static_cast<char>('0' + n % 10);
  n /= 10;
  for (int i = 1; i < 4; ++i, n /= 26) id[i] = static_cast<char>('A' + n % 26);
  return id;
}

}  // namespace

Population::Population(std::size_t count) {
  // 175,760 distinct identifiers; larger populations repeat some, as duplicated exports do.
  std::vector<std::string> ids;
  ids.reserve(count);
  std::uint64_t state = 88172645463325252ull;
  auto random = [&] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return state;
  };
  const std::size_t generationSize = count / 10 + 1;
  for (std::size_t i = 0; i < count; ++i) {
    auto record = std::make_unique<CreatureRecord>();
    record->pszName = "Norn" + std::to_string(i);
    record->pszFilePath = "/world/My Creatures/Norn" + std::to_string(i) + ".exp";
    record->pszGenomeId = Identifier(i);
    if (i < generationSize) {
      const int egg = 1 + static_cast<int>(random() % 6);
      record->pszMotherId = "mum" + std::to_string(egg);
      record->pszFatherId = "dad" + std::to_string(egg);
    } else {
      // Parents from the generation before this one.
      const std::size_t generationStart = (i / generationSize - 1) * generationSize;
      record->pszMotherId = Identifier(generationStart + random() % generationSize);
      record->pszFatherId = Identifier(generationStart + random() % generationSize);
    }
    PushFront(head, std::move(record));
  }
}

}  // namespace quillary::bench
