/*
 * Turns a tween's progress fraction into an eased fraction with one closed formula per curve, and
 * converts curve values to and from their text names. Evaluate settles the two end points first,
 * then switches on the curve; the bounce, elastic and flash families share the helpers above it.
 * Name and TryParse both read one table indexed by the enum value, so the two directions agree.
 * Nothing here keeps state between calls, so the functions can be called in any order.
 */
#include "engine/tween/ease.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Engine::Eases {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of equal steepness, each shifted to its own centre and lifted so that neighbours
// meet at 1. For t = 0.5 the second applies: 0.5 - 1.5/2.75 is about -0.045, which squared and
// scaled gives 0.0156, plus 0.75 makes about 0.766.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Phase shift that makes amplitude * sin(-shift * 2pi / period) equal -1, so the elastic curves
// start and end on their end values. Amplitudes up to 1 use a quarter period, which also keeps
// asin's argument within its domain. Amplitude 2 with period 0.3 gives 0.3 / 2pi * pi/6 = 0.025.
float ElasticShift(float amplitude, float period) {
  if (amplitude <= 1.0f) return period / 4.0f;
  return period / (2.0f * kPi) * std::asin(1.0f / amplitude);
}

// The squared sine lifts the base line to 1 at every peak and back down to it between peaks. The
// count is rounded to a whole number of at least 1, so the wave is back on the base line at t = 1.
// With param 3 the peaks are at t = 1/6, 1/2 and 5/6.
float Flashes(float base, float t, float param) {
  const float n = param < 0.0f ? 1.0f : std::max(1.0f, std::round(param));
  const float s = std::sin(kPi * n * t);
  return base + (1.0f - base) * s * s;
}

float InOutQuad(float t) { return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t); }

// Indexed by the enum's numeric value, so the order must match the Ease declaration and Custom
// must stay its last member. An enumerator added without a name here would leave an empty entry at
// the end.
constexpr std::array<std::string_view, static_cast<size_t>(Ease::Custom) + 1> kNames = {
    "Linear",       "InSine",     "OutSine",    "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic",     "InOutCubic", "InQuart",    "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",       "OutExpo",    "InOutExpo",  "InCirc",    "OutCirc",    "InOutCirc", "InElastic",   "OutElastic",
    "InOutElastic", "InBack",     "OutBack",    "InOutBack", "InBounce",   "OutBounce", "InOutBounce", "Flash",
    "InFlash",      "OutFlash",   "InOutFlash", "Custom"};

}  // namespace

float Evaluate(Ease ease, float t, float param, float period) {
  // Exact end points for every curve, whatever rounding the formulas would leave.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // Formulas from here on can assume t strictly between 0 and 1. InExpo relies on this: at t = 0
  // it would give 2^-10, about 0.001, instead of 0.
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      return InOutQuad(t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      const float u = t - 1.0f;
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      const float u = t - 1.0f;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      const float u = t - 1.0f;
      return u * u * u * u * u + 1.0f;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      const float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u * u * u + 1.0f;
    }
    case Ease::InExpo:
      return std::exp2(10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      if (t < 0.5f) return 0.5f * std::exp2(20.0f * t - 10.0f);
      return 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: {
      const float u = t - 1.0f;
      return std::sqrt(1.0f - u * u);
    }
    case Ease::InOutCirc: {
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
      const float u = 2.0f * t - 2.0f;
      return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic: {
      // Amplitudes below 1, including the negative default marker, become 1; a smaller one could
      // not reach the end value at the start of the swing.
      const float a = param < 1.0f ? 1.0f : param;
      const float p = period > 0.0f ? period : (ease == Ease::InOutElastic ? 0.45f : 0.3f);
      const float s = ElasticShift(a, p);
      const float w = 2.0f * kPi / p;
      if (ease == Ease::InElastic) {
        const float u = t - 1.0f;
        return -(a * std::exp2(10.0f * u) * std::sin((u - s) * w));
      }
      if (ease == Ease::OutElastic) return a * std::exp2(-10.0f * t) * std::sin((t - s) * w) + 1.0f;
      // Maps t to -1..1 so the growing and decaying halves meet at t = 0.5, where both formulas
      // give 0.5.
      const float u = 2.0f * t - 1.0f;
      if (u < 0.0f) return -0.5f * a * std::exp2(10.0f * u) * std::sin((u - s) * w);
      return 0.5f * a * std::exp2(-10.0f * u) * std::sin((u - s) * w) + 1.0f;
    }
    case Ease::InBack: {
      // Only a negative param selects the default, so an explicit 0 means no overshoot and the
      // curve becomes t cubed.
      const float s = param < 0.0f ? kDefaultOvershoot : param;
      return t * t * ((s + 1.0f) * t - s);
    }
    case Ease::OutBack: {
      const float s = param < 0.0f ? kDefaultOvershoot : param;
      const float u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
      const float s = (param < 0.0f ? kDefaultOvershoot : param) * 1.525f;
      const float u = 2.0f * t;
      if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
      const float v = u - 2.0f;
      return 0.5f * (v * v * ((s + 1.0f) * v + s) + 2.0f);
    }
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // Each half is a bounce at double speed and half height, the first one mirrored. At t = 0.25
      // this is 0.5 * (1 - OutBounce(0.5)), about 0.117.
      if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
      return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    case Ease::Flash:
      return Flashes(t, t, param);
    case Ease::InFlash:
      return Flashes(t * t, t, param);
    case Ease::OutFlash:
      return Flashes(t * (2.0f - t), t, param);
    case Ease::InOutFlash:
      return Flashes(InOutQuad(t), t, param);
    case Ease::Custom:
      return t;  // the tween evaluates its own curve
  }
  return t;
}

// A value outside the enum gets "Linear", in line with Evaluate, which returns t for it. The view
// points at a string literal and so stays valid.
std::string_view Name(Ease ease) {
  const auto i = static_cast<size_t>(ease);
  return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

// The match is exact and case-sensitive. On failure `out` keeps its previous value, so a caller
// can preset a fallback.
bool TryParse(std::string_view name, Ease& out) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

}  // namespace Engine::Eases
