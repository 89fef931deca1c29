/*
 * Turns the JSON steps of a finger script into a flat list of frames and later replays that list,
 * one frame per call, into the touch system and the UI's pointers. Load reads the text, and Parse
 * checks it and feeds the steps in order to one Compiler, which carries the held fingers from step
 * to step. Durations are spent while parsing, so the player needs no more than an index into the
 * frames. World points become screen points at playback, through whichever camera is the main one
 * in that frame. The first bad step ends the parse with an error and no script.
 */
#include "games/level_scripts/finger_script.hpp"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "engine/io/file_system.hpp"
#include "engine/io/json_depth.hpp"
#include "engine/render/camera.hpp"
#include "engine/touch/touch.hpp"
#include "engine/ui/event_system.hpp"

namespace Games::LevelScripts {

namespace {

using Json = nlohmann::json;

// Builds the frames while the steps are read; `held` is where each finger down is.
class Compiler {
 public:
  // Frames go straight into the caller's vector, which must outlive the compiler. A failed step
  // can leave some of its frames there; Parse then drops the whole script.
  explicit Compiler(std::vector<FingerScript::Frame>& frames) : frames_(frames) {}

  // Each returns false with `error` set (without the file name) when the step cannot be played.
  bool Step(const Json& step, std::string& error) {
    if (!step.is_object()) return Fail(error, "a step is an object");
    // The keys are tried in a fixed order and the first one found decides the step: one with both
    // "wait" and "press" only waits. A wait of 0 is valid and adds no frame.
    if (step.contains("wait")) {
      int n = 0;
      return Count(step["wait"], n, error) && Frames(n, error);
    }
    const int finger = step.contains("finger") ? FingerOf(step["finger"]) : 0;
    if (finger < 0) return Fail(error, "\"finger\" is 0.." + std::to_string(FingerScript::kMaxFingers - 1));
    int frames = 1;
    if (step.contains("frames") && !Count(step["frames"], frames, error)) return false;
    // Zero is fine for a wait but not here: Glide would emit nothing and leave the finger at its
    // old place.
    if (frames < 1) return Fail(error, "\"frames\" is at least 1");
    Engine::Vector2 at;
    if (step.contains("press")) return Point(step["press"], at, error) && Press(finger, at, error);
    if (step.contains("move")) {
      if (!held_.count(finger)) return Fail(error, "\"move\" needs finger " + std::to_string(finger) + " down");
      return Point(step["move"], at, error) && Glide(finger, at, frames, error);
    }
    if (step.contains("release")) {
      const int lifted = FingerOf(step["release"]);
      if (lifted < 0 || !held_.count(lifted)) return Fail(error, "\"release\" names a finger that is not down");
      return Release(lifted, error);
    }
    if (step.contains("tap"))
      return Point(step["tap"], at, error) && Press(finger, at, error) && Release(finger, error);
    // The press already takes one of the frames, hence the one less. With "frames" 5 the finger is
    // down for 1 + 4 frames and the lift adds a sixth.
    if (step.contains("hold")) {
      return Point(step["hold"], at, error) && Press(finger, at, error) && Frames(frames - 1, error) &&
             Release(finger, error);
    }
    // The frame count applies to each leg, not to the whole path. Three points with "frames" 10
    // make 1 press, 2 * 10 glide frames and 1 lift, 22 in all.
    for (const char* key : {"drag", "swipe"}) {
      if (!step.contains(key)) continue;
      const Json& points = step[key];
      if (!points.is_array() || points.size() < 2)
        return Fail(error, std::string("\"") + key + "\" needs two points or more");
      if (!Point(points[0], at, error) || !Press(finger, at, error)) return false;
      for (std::size_t i = 1; i < points.size(); ++i)
        if (!Point(points[i], at, error) || !Glide(finger, at, frames, error)) return false;
      return Release(finger, error);
    }
    return Fail(error, "unknown step (expected wait, press, move, release, tap, hold, drag or swipe)");
  }

  bool EndsWithFingersDown() const { return !held_.empty(); }

 private:
  static bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
  }
  static int FingerOf(const Json& value) {
    if (!value.is_number_integer()) return -1;
    // Read wide and checked before narrowing; 4294967296 cut to 32 bits would otherwise pass as
    // finger 0. A value written as 1.0 is not an integer to the JSON library and is refused above.
    const auto n = value.get<long long>();
    return n >= 0 && n < FingerScript::kMaxFingers ? static_cast<int>(n) : -1;
  }
  static bool Count(const Json& value, int& out, std::string& error) {
    if (!value.is_number_integer() || value.get<long long>() < 0 ||
        value.get<long long>() > static_cast<long long>(FingerScript::kMaxFrames))
      return Fail(error, "a frame count is a whole number 0.." + std::to_string(FingerScript::kMaxFrames));
    out = static_cast<int>(value.get<long long>());
    return true;
  }
  static bool Point(const Json& value, Engine::Vector2& out, std::string& error) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
      return Fail(error, "a point is [x, y]");
    const double x = value[0].get<double>(), y = value[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
      return Fail(error, "a point lies within 1e6 of the origin");
    out = Engine::Vector2(static_cast<float>(x), static_cast<float>(y));
    return true;
  }

  // Writes one frame: the held fingers as down, then the lifted ones as up, each group by finger
  // number. Clearing the lifted ones makes a lift show up in exactly one frame. With no finger in
  // either map an empty frame is still added, because it takes up time in the play.
  bool Emit(std::string& error) {
    if (frames_.size() >= FingerScript::kMaxFrames)
      return Fail(error, "the script is longer than " + std::to_string(FingerScript::kMaxFrames) + " frames");
    FingerScript::Frame frame;
    frame.reserve(held_.size() + lifting_.size());
    for (const auto& [finger, at] : held_) frame.push_back({finger, at, true});
    for (const auto& [finger, at] : lifting_) frame.push_back({finger, at, false});
    lifting_.clear();
    frames_.push_back(std::move(frame));
    return true;
  }
  bool Frames(int n, std::string& error) {
    for (int i = 0; i < n; ++i)
      if (!Emit(error)) return false;
    return true;
  }
  bool Press(int finger, const Engine::Vector2& at, std::string& error) {
    if (held_.count(finger)) return Fail(error, "finger " + std::to_string(finger) + " is already down");
    held_[finger] = at;
    return Emit(error);
  }
  bool Glide(int finger, const Engine::Vector2& to, int frames, std::string& error) {
    // The start is copied first, since the loop overwrites the held position. The last step has
    // the factor 1: from x = 0 to 8 in 4 frames the finger is at 2, 4, 6 and 8. Callers make sure
    // the finger is held, as the lookup would otherwise create it at a default position.
    const Engine::Vector2 from = held_[finger];
    for (int i = 1; i <= frames; ++i) {
      held_[finger] = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
      if (!Emit(error)) return false;
    }
    return true;
  }
  bool Release(int finger, std::string& error) {
    // The finger moves from one map to the other before the frame is written, so that frame does
    // not report it both down and up. It is lifted at its last held position.
    lifting_[finger] = held_[finger];
    held_.erase(finger);
    return Emit(error);
  }

  std::vector<FingerScript::Frame>& frames_;
  std::map<int, Engine::Vector2> held_;
  std::map<int, Engine::Vector2> lifting_;
};

}  // namespace

std::optional<FingerScript> FingerScript::Parse(std::string_view text, const std::string& fileName,
                                                std::string& error) {
  const std::string file = "finger script '" + Engine::Log::Escape(fileName) + "'";
  if (text.size() > kMaxFileBytes) {
    error = file + " is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return std::nullopt;
  }
  // The last argument turns off exceptions: a syntax error yields a discarded value, which the
  // next line tests.
  const Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    error = file + " is not a JSON object";
    return std::nullopt;
  }
  if (Engine::JsonNestedDeeperThan(document, 8)) {
    error = file + " is nested deeper than 8 levels";
    return std::nullopt;
  }
  FingerScript script;
  // A name that is not a string is ignored, whereas a bad "frameSeconds" below refuses the script.
  if (auto name = document.find("name"); name != document.end() && name->is_string()) script.name_ = *name;
  if (auto step = document.find("frameSeconds"); step != document.end()) {
    if (!step->is_number() || !(step->get<double>() > 0.0 && step->get<double>() <= 1.0)) {
      error = file + ": \"frameSeconds\" is a number in (0, 1]";
      return std::nullopt;
    }
    script.frameSeconds_ = step->get<float>();
  }
  const auto steps = document.find("steps");
  if (steps == document.end() || !steps->is_array()) {
    error = file + ": \"steps\" is a list";
    return std::nullopt;
  }
  // Steps and frames have separate limits because a short step can stand for many frames; Emit
  // enforces the frame limit as they are written.
  if (steps->size() > kMaxSteps) {
    error = file + " has more than " + std::to_string(kMaxSteps) + " steps";
    return std::nullopt;
  }
  Compiler compiler(script.frames_);
  for (std::size_t i = 0; i < steps->size(); ++i) {
    std::string why;
    if (!compiler.Step((*steps)[i], why)) {
      // Steps are counted from 1 in the message, so index 0 is reported as step 1.
      error = file + ", step " + std::to_string(i + 1) + ": " + why;
      return std::nullopt;
    }
  }
  if (compiler.EndsWithFingersDown()) {
    // A finger left down would be lifted by the touch system where it was; say so, it is rarely meant.
    Engine::Log::Warning("[FingerScript] " + file + " ends with a finger still down");
  }
  return script;
}

std::optional<FingerScript> FingerScript::Load(const std::string& relative, std::string& error) {
  auto text = Engine::FileSystem::ReadAllTextBelow(Engine::Paths::ContentRoot(), relative, kMaxFileBytes);
  if (!text.Ok()) {
    error = "finger script '" + Engine::Log::Escape(relative) + "' cannot be read: " + text.Message();
    return std::nullopt;
  }
  return Parse(text.Value(), relative, error);
}

bool FingerScriptPlayer::InjectNextFrame() {
  if (Ended()) return false;
  const auto camera = Engine::Camera::Main();
  if (!camera) {
    Engine::Log::Error("[FingerScript] no main camera to place the fingers with");
    // The position is not advanced here, so the next call tries the same frame again.
    return false;
  }
  for (const auto& touch : script_->At(next_)) {
    const Engine::Vector3 screen = camera->WorldToScreenPoint(Engine::Vector3(touch.world.x, touch.world.y, 0.0f));
    const Engine::Vector2 point(screen.x, screen.y);
    // The UI hears fingers through its own pointers, as it does from a window's touches.
    Engine::Touch::InjectFinger(touch.finger, point, touch.down);
    Engine::EventSystem::InjectPointer(touch.finger, point, touch.down);
    // The pointer goes only after its up event has been injected, so the UI gets the release
    // first.
    if (!touch.down) Engine::EventSystem::RemovePointer(touch.finger);
  }
  ++next_;
  return true;
}

void FingerScriptPlayer::LiftAll() {
  // Nothing has been reported yet, and the unsigned index below would wrap around.
  if (next_ == 0) return;
  const auto camera = Engine::Camera::Main();
  for (const auto& touch : script_->At(next_ - 1)) {
    if (!touch.down) continue;
    // Without a main camera the fingers are still lifted, at screen point (0, 0).
    Engine::Vector2 point(0.0f);
    if (camera) {
      const Engine::Vector3 screen = camera->WorldToScreenPoint(Engine::Vector3(touch.world.x, touch.world.y, 0.0f));
      point = Engine::Vector2(screen.x, screen.y);
    }
    Engine::Touch::InjectFinger(touch.finger, point, false);
    Engine::EventSystem::InjectPointer(touch.finger, point, false);
    Engine::EventSystem::RemovePointer(touch.finger);
  }
  // Skips the rest of the script: Ended() is true from here on and InjectNextFrame reports nothing
  // more. Anyone who wants to know whether the script ran out has to ask before this call.
  next_ = script_->FrameCount();
}

}  // namespace Games::LevelScripts
