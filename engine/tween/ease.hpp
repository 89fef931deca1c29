#pragma once
#include <cstdint>
#include <string_view>

namespace Engine {

// Easing curves: t in [0, 1] -> eased fraction, 0 -> 0 and 1 -> 1 for every built-in curve (Back
// and Elastic leave [0, 1] in between). The default of every tween is OutQuad (Eases::kDefault);
// sequences default to Linear.
enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
  Custom,  // a curve function set on the tween
};

namespace Eases {

inline constexpr Ease kDefault = Ease::OutQuad;
inline constexpr float kDefaultOvershoot = 1.70158f;

// `param` (negative: the family's default) is the overshoot of Back (1.70158), the amplitude of
// Elastic (1) and the number of flashes of the Flash family (1). `period` (0 or less: default) is
// the period of Elastic (0.3, InOut 0.45); the Flash family ignores it.
// Flash curves swing to the end value `param` times over a rising base line (linear for Flash,
// quadratic in, out or in-out for the others) and settle on the end value.
float Evaluate(Ease ease, float t, float param = -1.0f, float period = 0.0f);

std::string_view Name(Ease ease);
// Parses the names above (as written, e.g. "OutBack"); false for anything else.
bool TryParse(std::string_view name, Ease& out);

}  // namespace Eases
}  // namespace Engine
