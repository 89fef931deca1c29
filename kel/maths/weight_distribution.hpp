#pragma once
#include <string_view>

namespace Kel::Maths {

class IWeightable {
 public:
  virtual ~IWeightable() = default;
  virtual float Weight() const = 0;
};

// A value range [Min, Max] with a weight, for weighted range draws.
class WeightDistribution {
 public:
  WeightDistribution() = default;
  WeightDistribution(float from, float to, float weight) : min_(from), max_(to), weight_(weight) {}
  // Reads "(min; max; weight)": parentheses and blanks are dropped, parts split at ';', numbers
  // in the classic format; a part that is not a number reads as 0. Throws std::out_of_range when
  // fewer than three parts are present.
  explicit WeightDistribution(std::string_view text);

  float Min() const { return min_; }
  float Max() const { return max_; }
  float Weight() const { return weight_; }
  void SetWeight(float weight) { weight_ = weight; }

 private:
  float min_ = 0.0f;
  float max_ = 0.0f;
  float weight_ = 0.0f;
};

}  // namespace Kel::Maths
