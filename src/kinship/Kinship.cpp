#include "kinship/Kinship.h"

#include <algorithm>
#include <unordered_map>

namespace quillary::kinship {

Kinship::Kinship(const Pedigree& pedigree)
    : pedigree_(pedigree),
      inbreeding_(pedigree.size(), 0.0),
      known_(pedigree.size(), false),
      fromA_(pedigree.size(), 0.0),
      fromB_(pedigree.size(), 0.0),
      listed_(pedigree.size(), false),
      byDepth_(pedigree.size() ? pedigree.MaxDepth() + 1 : 0) {}

double Kinship::Share(std::uint32_t individual) const {
  const auto& p = pedigree_.ParentsOf(individual);
  const bool mother = p.mother != Pedigree::kNone, father = p.father != Pedigree::kNone;
  if (mother && father) return 0.5 - 0.25 * (inbreeding_[p.mother] + inbreeding_[p.father]);
  if (mother) return 0.75 - 0.25 * inbreeding_[p.mother];
  if (father) return 0.75 - 0.25 * inbreeding_[p.father];
  return 1.0;
}

double Kinship::WeightedProduct(std::uint32_t a, std::uint32_t b) {
  // Every parent is shallower than its children: taking the depths from the deepest up, an
  // ancestor is taken only after all of its descendants in the walk, its L complete.
  const std::uint32_t top = std::max(pedigree_.Depth(a), pedigree_.Depth(b));
  auto list = [&](std::uint32_t individual) {
    if (listed_[individual]) return;
    listed_[individual] = true;
    byDepth_[pedigree_.Depth(individual)].push_back(individual);
  };
  fromA_[a] += 1.0;
  fromB_[b] += 1.0;
  list(a);
  list(b);
  double sum = 0.0;
  for (std::uint32_t depth = top + 1; depth-- > 0;) {
    auto& level = byDepth_[depth];
    // Nothing of the same depth is an ancestor of another, so the level can be walked in any
    // order while its parents, all shallower, are added.
    for (std::size_t i = 0; i < level.size(); ++i) {
      const std::uint32_t k = level[i];
      const double la = fromA_[k], lb = fromB_[k];
      sum += la * lb * Share(k);
      const auto& p = pedigree_.ParentsOf(k);
      for (const std::uint32_t parent : {p.mother, p.father}) {
        if (parent == Pedigree::kNone) continue;
        fromA_[parent] += 0.5 * la;
        fromB_[parent] += 0.5 * lb;
        list(parent);
      }
      fromA_[k] = fromB_[k] = 0.0;
      listed_[k] = false;
    }
    level.clear();
  }
  return sum;
}

double Kinship::ComputeInbreeding(std::uint32_t individual) {
  const auto& p = pedigree_.ParentsOf(individual);
  if (p.mother == Pedigree::kNone || p.father == Pedigree::kNone) return 0.0;
  // F(x) = phi(mother, father).
  return 0.5 * WeightedProduct(p.mother, p.father);
}

void Kinship::EnsureInbreeding(std::uint32_t individual) {
  if (known_[individual]) return;
  // The ancestors without a coefficient yet (an ancestor of a known one is known), shallowest
  // first: each is computed after its parents.
  std::vector<std::uint32_t> missing{individual}, stack{individual};
  known_[individual] = true;  // marks "listed" during the gathering
  while (!stack.empty()) {
    const std::uint32_t at = stack.back();
    stack.pop_back();
    const auto& p = pedigree_.ParentsOf(at);
    for (const std::uint32_t parent : {p.mother, p.father}) {
      if (parent == Pedigree::kNone || known_[parent]) continue;
      known_[parent] = true;
      missing.push_back(parent);
      stack.push_back(parent);
    }
  }
  std::sort(missing.begin(), missing.end(), [&](std::uint32_t x, std::uint32_t y) {
    return pedigree_.Depth(x) < pedigree_.Depth(y);
  });
  for (const std::uint32_t x : missing) inbreeding_[x] = ComputeInbreeding(x);
}

double Kinship::Inbreeding(std::uint32_t individual) {
  EnsureInbreeding(individual);
  return inbreeding_[individual];
}

double Kinship::Coefficient(std::uint32_t a, std::uint32_t b) {
  EnsureInbreeding(a);
  EnsureInbreeding(b);
  return 0.5 * WeightedProduct(a, b);
}

const std::vector<double>& Kinship::InbreedingOfAll() {
  // By depth, so that every parent's coefficient is known before its children's; full siblings
  // (the same two parents) are computed once.
  std::vector<std::uint32_t> order(pedigree_.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
    return pedigree_.Depth(x) < pedigree_.Depth(y);
  });
  std::unordered_map<std::uint64_t, double> byParents;  // mother, father
  for (const std::uint32_t x : order) {
    if (known_[x]) continue;
    const auto& p = pedigree_.ParentsOf(x);
    if (p.mother == Pedigree::kNone || p.father == Pedigree::kNone) {
      inbreeding_[x] = 0.0;
    } else {
      const auto [found, added] =
          byParents.try_emplace(std::uint64_t{p.mother} << 32 | p.father, 0.0);
      if (added) found->second = ComputeInbreeding(x);
      inbreeding_[x] = found->second;
    }
    known_[x] = true;
  }
  return inbreeding_;
}

}  // namespace quillary::kinship
