#pragma once

#include <cstdint>
#include <vector>

#include "kinship/Pedigree.h"

namespace quillary::kinship {

// Coefficients of kinship and inbreeding over a pedigree.
//
// - The coefficient of kinship phi(a, b): the chance that a gene drawn at random from a and one
//   drawn from b are copies of the same gene of a common ancestor. phi(a, a) = (1 + F(a)) / 2.
// - The inbreeding coefficient F(x) = phi(mother, father); 0 for a founder and for a creature
//   with one known parent.
//
// Both come from the decomposition of the relationship matrix A = L D L' (Henderson 1976), as
// Meuwissen and Luo compute it: "Computing inbreeding coefficients in large populations",
// Genetics Selection Evolution 24 (1992) 305-313. Row x of L holds what each ancestor k passed
// to x (halved at every generation, summed over the paths); D holds each individual's own
// share, 1/2 - (F(mother) + F(father))/4 with both parents known, 3/4 - F(parent)/4 with one,
// 1 for a founder. Then F(x) = sum over k of L[x][k]^2 D[k] - 1 and
// phi(a, b) = sum over k of L[a][k] L[b][k] D[k] / 2: each costs a walk over the ancestors
// alone, never an n x n table, and the whole population costs the sum of its ancestries.
// Full siblings share one computation.
//
// The inbreeding coefficients are computed when first asked for and kept. Not safe to use from
// two threads at once.
class Kinship {
 public:
  explicit Kinship(const Pedigree& pedigree);

  double Inbreeding(std::uint32_t individual);
  double Coefficient(std::uint32_t a, std::uint32_t b);
  // F for every individual, in the pedigree's numbering.
  const std::vector<double>& InbreedingOfAll();

 private:
  // Computes F for `individual` and every ancestor of it that has none yet.
  void EnsureInbreeding(std::uint32_t individual);
  // F of an individual whose ancestors' coefficients are known.
  double ComputeInbreeding(std::uint32_t individual);
  double Share(std::uint32_t individual) const;  // D
  // The sum over the ancestors k of a and b of L[a][k] L[b][k] D[k], youngest ancestors first
  // (by depth), so that each one's L is complete when its turn comes.
  double WeightedProduct(std::uint32_t a, std::uint32_t b);

  const Pedigree& pedigree_;
  std::vector<double> inbreeding_;
  std::vector<bool> known_;
  // Scratch space of the walks, back to zero after each.
  std::vector<double> fromA_, fromB_;
  std::vector<bool> listed_;
  std::vector<std::vector<std::uint32_t>> byDepth_;
};

}  // namespace quillary::kinship
