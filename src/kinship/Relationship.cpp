#include "kinship/Relationship.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <queue>
#include <tuple>
#include <unordered_map>

#include "text/Utf8.h"

namespace quillary::kinship {
namespace {

constexpr std::uint32_t kNone = Pedigree::kNone;

std::uint64_t SaturatingAdd(std::uint64_t x, std::uint64_t y) {
  return x > std::numeric_limits<std::uint64_t>::max() - y
             ? std::numeric_limits<std::uint64_t>::max()
             : x + y;
}
std::uint64_t SaturatingMultiply(std::uint64_t x, std::uint64_t y) {
  return y != 0 && x > std::numeric_limits<std::uint64_t>::max() / y
             ? std::numeric_limits<std::uint64_t>::max()
             : x * y;
}

// The individual and its ancestors, but none reached only through `avoided`.
std::vector<bool> AncestryOf(const Pedigree& pedigree, std::uint32_t individual,
                             std::uint32_t avoided = kNone) {
  std::vector<bool> in(pedigree.size());
  std::vector<std::uint32_t> stack{individual};
  in[individual] = true;
  while (!stack.empty()) {
    const auto& p = pedigree.ParentsOf(stack.back());
    stack.pop_back();
    for (const std::uint32_t parent : {p.mother, p.father})
      if (parent != kNone && parent != avoided && !in[parent]) {
        in[parent] = true;
        stack.push_back(parent);
      }
  }
  return in;
}

// A line of descent from one of the two creatures reaching a common ancestor.
struct Arrival {
  std::uint32_t ancestor;
  std::uint32_t child;  // the creature just below the ancestor; kNone when it is the start
  int generations;
  std::uint64_t paths;
  Sex asParent;  // whether the ancestor is the child's mother or father
};

// The lines of descent from `start` up to the ancestors in `ends` that pass none on the way (the
// start itself ends a line of no generations when `startEnds`). Only creatures outside `ends`
// lie inside such a line.
std::vector<Arrival> Arrivals(const Pedigree& pedigree, std::uint32_t start,
                              const std::vector<bool>& ends, bool startEnds) {
  std::vector<Arrival> arrivals;
  if (startEnds) arrivals.push_back({start, kNone, 0, 1, Sex::kUnknown});
  // Paths by length, for each creature reached; the deepest taken first, so that a creature is
  // taken after every child of it in the walk.
  std::unordered_map<std::uint32_t, std::map<int, std::uint64_t>> paths;
  paths[start][0] = 1;
  std::priority_queue<std::pair<std::uint32_t, std::uint32_t>> queue;  // depth, creature
  queue.emplace(pedigree.Depth(start), start);
  while (!queue.empty()) {
    const std::uint32_t at = queue.top().second;
    queue.pop();
    const auto found = paths.find(at);
    if (found == paths.end()) continue;  // taken already
    const std::map<int, std::uint64_t> here = std::move(found->second);
    paths.erase(found);
    const auto& p = pedigree.ParentsOf(at);
    for (const auto& [parent, sex] : {std::pair{p.mother, Sex::kFemale}, {p.father, Sex::kMale}}) {
      if (parent == kNone) continue;
      for (const auto& [length, count] : here) {
        if (ends[parent]) {
          arrivals.push_back({parent, at, length + 1, count, sex});
        } else {
          auto [slot, added] = paths.try_emplace(parent);
          if (added) queue.emplace(pedigree.Depth(parent), parent);
          auto& c = slot->second[length + 1];
          c = SaturatingAdd(c, count);
        }
      }
    }
  }
  return arrivals;
}

std::string Ordinal(int n) {
  static constexpr const char* kWords[] = {"",      "first",    "second",  "third",  "fourth",
                                           "fifth", "sixth",    "seventh", "eighth", "ninth",
                                           "tenth", "eleventh", "twelfth"};
  if (n >= 0 && n <= 12) return kWords[n];
  const int last = n % 10, lastTwo = n % 100;
  const char* suffix = lastTwo >= 11 && lastTwo <= 13 ? "th"
                       : last == 1                    ? "st"
                       : last == 2                    ? "nd"
                       : last == 3                    ? "rd"
                                                      : "th";
  return std::to_string(n) + suffix;
}

std::string Times(int n) {
  static constexpr const char* kWords[] = {
      "",          "once",        "twice",       "three times", "four times", "five times",
      "six times", "seven times", "eight times", "nine times",  "ten times"};
  if (n >= 0 && n <= 10) return kWords[n];
  return std::to_string(n) + " times";
}

// "great-" for each generation beyond the second: "great-great-" up to three, then "4th great-".
std::string Greats(int count) {
  if (count <= 0) return "";
  if (count <= 3) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "great-";
    return text;
  }
  return Ordinal(count) + " great-";
}

// Words for each sex: the female's, the male's, and the word when the sex is not known.
struct Gendered {
  std::string female, male, unknown;
  std::string For(Sex sex) const {
    return sex == Sex::kFemale ? female : sex == Sex::kMale ? male : unknown;
  }
};

// `prefix` before each alternative of an "x or y" text.
std::string Prefixed(const std::string& prefix, const std::string& words) {
  const auto at = words.find(" or ");
  if (at == std::string::npos) return prefix + words;
  std::string text = prefix;
  return text.append(words, 0, at).append(" or ").append(prefix).append(words, at + 4);
}

// "half-" before a plain word ("half-sister"), "half " before more ("half first cousin",
// "half great-aunt").
std::string Half(const std::string& words) {
  const std::string first = words.substr(0, words.find(" or "));
  return Prefixed(first.find_first_of(" -") == std::string::npos ? "half-" : "half ", words);
}

}  // namespace

std::vector<RelationshipLine> CommonAncestry(const Pedigree& pedigree, std::uint32_t a,
                                             std::uint32_t b) {
  if (a == b) return {RelationshipLine{{a}, 0, 0, 1}};
  // A line from a ends at the first creature on it that b reaches without passing through a:
  // there a nearer line meets it. An ancestor that b has only through a ends nothing, so when a
  // is b's mother, a line up from her can still meet one up from b's father. The same from b.
  const auto ofA = AncestryOf(pedigree, a), ofB = AncestryOf(pedigree, b);
  const auto ofAWithoutB = AncestryOf(pedigree, a, b), ofBWithoutA = AncestryOf(pedigree, b, a);
  std::vector<bool> endsA(pedigree.size()), endsB(pedigree.size());
  for (std::size_t i = 0; i < endsA.size(); ++i) {
    endsA[i] = ofA[i] && ofBWithoutA[i];
    endsB[i] = ofB[i] && ofAWithoutB[i];
  }
  const auto fromA = Arrivals(pedigree, a, endsA, ofB[a]);
  const auto fromB = Arrivals(pedigree, b, endsB, ofA[b]);

  // Each line of a meeting each line of b at the same ancestor. They share nobody else: b's
  // lines never pass through a (a ends them, if b has a at all), so a creature inside both would
  // be one that b reaches without passing through a, which ends a's line.
  struct Raw {
    std::uint32_t ancestor, childA, childB;
    int up, down;
    std::uint64_t paths;
    Sex asParent;
  };
  std::multimap<std::uint32_t, const Arrival*> byAncestor;
  for (const Arrival& x : fromB) byAncestor.emplace(x.ancestor, &x);
  // Grouped by the generations and the children below the ancestors, where a couple shows.
  std::map<std::tuple<int, int, std::uint32_t, std::uint32_t>, std::vector<Raw>> groups;
  for (const Arrival& x : fromA) {
    const auto [first, last] = byAncestor.equal_range(x.ancestor);
    for (auto it = first; it != last; ++it) {
      const Arrival& y = *it->second;
      groups[{x.generations, y.generations, x.child, y.child}].push_back(
          {x.ancestor, x.child, y.child, x.generations, y.generations,
           SaturatingMultiply(x.paths, y.paths), y.asParent});
    }
  }

  std::vector<RelationshipLine> lines;
  for (auto& [key, raws] : groups) {
    const auto [up, down, childA, childB] = key;
    // Merge the same ancestor reached by several equal paths.
    std::map<std::uint32_t, Raw> byAncestorOnce;
    for (const Raw& r : raws) {
      auto [slot, added] = byAncestorOnce.try_emplace(r.ancestor, r);
      if (!added) slot->second.paths = SaturatingAdd(slot->second.paths, r.paths);
    }
    if (up == 0 || down == 0) {
      for (const auto& [ancestor, r] : byAncestorOnce) {
        RelationshipLine line{{ancestor}, up, down, r.paths};
        line.asParent = up == 0 ? r.asParent : Sex::kUnknown;
        lines.push_back(std::move(line));
      }
      continue;
    }
    const auto& pa = pedigree.ParentsOf(childA);
    const auto& pb = pedigree.ParentsOf(childB);
    const bool couple = pa.mother != kNone && pa.father != kNone && pa.mother == pb.mother &&
                        pa.father == pb.father && byAncestorOnce.count(pa.mother) &&
                        byAncestorOnce.count(pa.father);
    if (couple) {
      RelationshipLine line{{pa.mother, pa.father}, up, down, byAncestorOnce.at(pa.mother).paths};
      lines.push_back(std::move(line));
      byAncestorOnce.erase(pa.mother);
      byAncestorOnce.erase(pa.father);
    }
    for (const auto& [shared, r] : byAncestorOnce) {
      const std::uint32_t ancestor = shared;  // a lambda may not capture a structured binding
      // The other parent on each side, below the shared one.
      auto other = [&](const Pedigree::Parents& p) {
        return p.mother == ancestor ? p.father : p.mother;
      };
      const bool bothKnown = other(pa) != kNone && other(pb) != kNone;
      RelationshipLine line{{ancestor}, up, down, r.paths};
      line.blood = bothKnown ? RelationshipLine::Blood::kHalf : RelationshipLine::Blood::kUnsure;
      lines.push_back(std::move(line));
    }
  }

  // Lines that differ only in the creatures below the ancestors (a creature whose parents are
  // both its aunt's half-siblings, say) say the same: one line, with the paths of both.
  std::map<std::tuple<std::vector<std::uint32_t>, int, int, RelationshipLine::Blood, Sex>,
           std::size_t>
      seen;
  std::vector<RelationshipLine> merged;
  for (auto& line : lines) {
    const auto [found, added] = seen.try_emplace(
        {line.ancestors, line.fromA, line.fromB, line.blood, line.asParent}, merged.size());
    if (added)
      merged.push_back(std::move(line));
    else
      merged[found->second].paths = SaturatingAdd(merged[found->second].paths, line.paths);
  }
  lines = std::move(merged);

  // Two couples at the same generations: double cousins, or a double aunt.
  std::map<std::pair<int, int>, int> couples;
  for (const auto& line : lines)
    if (line.ancestors.size() == 2) ++couples[{line.fromA, line.fromB}];
  for (auto& line : lines)
    line.isDouble = line.ancestors.size() == 2 && couples[{line.fromA, line.fromB}] > 1;

  std::stable_sort(lines.begin(), lines.end(), [](const auto& x, const auto& y) {
    return std::tuple(x.fromA + x.fromB, std::abs(x.fromA - x.fromB), x.ancestors) <
           std::tuple(y.fromA + y.fromB, std::abs(y.fromA - y.fromB), y.ancestors);
  });
  return lines;
}

std::string RelationshipWords(const RelationshipLine& line, Sex sexOfA) {
  const int up = line.fromA, down = line.fromB;
  if (up == 0 && down == 0) return "the same creature";
  std::string words;
  if (up == 0) {  // a is b's ancestor
    const Gendered parent{"mother", "father", "parent"};
    const std::string base = parent.For(line.asParent);
    words = down == 1 ? base : Greats(down - 2) + "grand" + base;
  } else if (down == 0) {  // a is b's descendant
    const std::string base = Gendered{"daughter", "son", "child"}.For(sexOfA);
    words = up == 1 ? base : Greats(up - 2) + "grand" + base;
  } else if (up == 1 && down == 1) {
    words = Gendered{"sister", "brother", "sibling"}.For(sexOfA);
    if (line.blood == RelationshipLine::Blood::kWhole) words = "full " + words;
  } else if (up == 1) {
    words = Prefixed(Greats(down - 2), Gendered{"aunt", "uncle", "aunt or uncle"}.For(sexOfA));
  } else if (down == 1) {
    words = Prefixed(Greats(up - 2), Gendered{"niece", "nephew", "niece or nephew"}.For(sexOfA));
  } else {
    words = Ordinal(std::min(up, down) - 1) + " cousin";
    if (up != down) words.append(" ").append(Times(std::abs(up - down))).append(" removed");
  }
  if (up > 0 && down > 0) {
    if (line.blood == RelationshipLine::Blood::kHalf) words = Half(words);
    if (line.isDouble) words = "double " + words;
  }
  return words;
}

std::string PairWords(const RelationshipLine& line) {
  const int up = line.fromA, down = line.fromB;
  const int near = std::min(up, down), far = std::max(up, down);
  std::string words;
  if (far == 0) return "the same creature";
  if (near == 0) {
    words = far == 1 ? "parent and child"
                     : Greats(far - 2) + "grandparent and " + Greats(far - 2) + "grandchild";
  } else if (far == 1) {
    words = line.blood == RelationshipLine::Blood::kWhole  ? "full siblings"
            : line.blood == RelationshipLine::Blood::kHalf ? "half-siblings"
                                                           : "siblings";
    return words;
  } else if (near == 1) {
    words = Greats(far - 2) + "aunt/uncle and " + Greats(far - 2) + "niece/nephew";
  } else {
    words = Ordinal(near - 1) + " cousins";
    if (far != near) words.append(" ").append(Times(far - near)).append(" removed");
  }
  if (line.blood == RelationshipLine::Blood::kHalf) words = "half " + words;
  if (line.isDouble) words = "double " + words;
  return words;
}

std::string CreatureText(const PopulationGraph& graph, std::uint32_t creature) {
  const auto& c = graph.creatures()[creature];
  std::string text = c.name.empty() ? "<Unknown>" : c.name;
  if (!c.identifier.empty()) {
    text += " (";
    AppendWindows1252AsUtf8(text, c.identifier);
    text += ")";
  }
  return text;
}

std::string LineText(const PopulationGraph& graph, std::uint32_t a, std::uint32_t b,
                     const RelationshipLine& line) {
  // Appended piece by piece: "literal" + a new string makes GCC 12 warn falsely (its bug 105329).
  const std::string nameA = CreatureText(graph, a);
  std::string text = nameA;
  if (line.fromA == 0 && line.fromB == 0) return text.append(" is the same creature");
  const std::string nameB = CreatureText(graph, b);
  auto generations = [&](int n) {
    text.append(std::to_string(n)).append(n == 1 ? " generation" : " generations");
  };
  text.append(" is ").append(nameB).append("'s ");
  text.append(RelationshipWords(line, graph.creatures()[a].sex));
  if (line.fromA == 0 || line.fromB == 0) {
    text.append(", ");
    generations(line.fromA + line.fromB);
    text.append(" apart");
  } else {
    text.append(", through ").append(CreatureText(graph, line.ancestors[0]));
    if (line.ancestors.size() > 1)
      text.append(" and ").append(CreatureText(graph, line.ancestors[1]));
    text.append(", ");
    generations(line.fromA);
    if (line.fromA == line.fromB) {
      text.append(" above each");
    } else {
      text.append(" above ").append(nameA).append(" and ").append(std::to_string(line.fromB));
      text.append(" above ").append(nameB);
    }
  }
  if (line.paths > 1)
    text.append(" (").append(std::to_string(line.paths)).append(" lines of descent)");
  return text;
}

std::string DecimalText(double value) {
  char buffer[400];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return error == std::errc() ? std::string(buffer, end) : std::string("nan");
}

Relationship Relate(const Pedigree& pedigree, Kinship& kinship, std::uint32_t a, std::uint32_t b) {
  return {kinship.Coefficient(a, b), CommonAncestry(pedigree, a, b)};
}

}  // namespace quillary::kinship
