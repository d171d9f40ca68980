#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CreatureRecord.h"

namespace quillary {

// The population as a family graph, for exports and charts: one creature per genome identifier,
// its parents, and one family per pair of parents.
//
// - Records whose identifiers are equal without regard to case (as the parent links compare
//   them) are one creature. Its name and its parents are those of the record that a parent link
//   to that identifier finds: the last of them in the catalogue's list, which is the first read
//   in the folders' order (never the Grendel record, which no link finds, while a file has his
//   identifier). So the tree, the exports and the chart agree. A record with an empty
//   identifier is a creature of its own.
// - Grendel is a creature like any other, whose children are those that name "gren" as a
//   parent; as in the descendant view, a creature of his identifier is nobody's child.
// - A mother's or father's identifier gives that creature as the parent, except an empty one and
//   those of the Hatchery's egg genomes ("mum1" to "mum6", "dad1" to "dad6"), which give none: the
//   clinic's eggs are not siblings. An identifier that no record holds gives one unknown
//   creature per identifier, so that full siblings stay siblings.
// - Loops and self-parents stay as the identifiers give them.
class PopulationGraph {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  enum class Sex { kUnknown, kMale, kFemale };

  struct Creature {
    std::string name;        // UTF-8, decoded from Windows-1252; empty for an unknown parent
    std::string identifier;  // as its record (or the first child naming it) spells it
    std::vector<const CreatureRecord*> records;  // in the catalogue's order; none when unknown
    const CreatureRecord* record = nullptr;      // the one that gives its name and parents
    std::uint32_t mother = kNone, father = kNone;
    std::uint32_t childOf = kNone;        // the family of its parents
    std::vector<std::uint32_t> parentOf;  // the families where it is a parent, in order made
    Sex sex = Sex::kUnknown;  // male when a father, female when a mother, unknown when both
    bool known() const { return !records.empty(); }
  };
  struct Family {
    std::uint32_t father = kNone, mother = kNone;
    std::vector<std::uint32_t> children;  // in the creatures' order
  };

  // Builds the graph of the catalogue that starts at `first` (links need not be set).
  explicit PopulationGraph(const CreatureRecord* first);

  // The creatures of the records first, in the order their first records stand, then the
  // unknown parents in the order they are first named.
  const std::vector<Creature>& creatures() const { return creatures_; }
  // In the order of their first children.
  const std::vector<Family>& families() const { return families_; }
  // The creature that `record` belongs to; nothing for a record not in the catalogue.
  std::optional<std::uint32_t> CreatureOf(const CreatureRecord* record) const;

  // The creature itself, its ancestors to `up` generations and its descendants to `down` with
  // the other parent of each family on the way down, each once, in the order met (nearest
  // first).
  std::vector<std::uint32_t> Neighbourhood(std::uint32_t creature, int up, int down) const;

 private:
  std::vector<Creature> creatures_;
  std::vector<Family> families_;
  std::vector<std::pair<const CreatureRecord*, std::uint32_t>> byRecord_;  // sorted
};

// True for the identifiers of the Hatchery's egg genomes, "mum1" to "mum6" and "dad1" to "dad6",
// in any case.
bool IsEggGenomeIdentifier(std::string_view identifier);

}  // namespace quillary
