#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.hpp"

namespace Games::LevelScripts {

// A recorded play of a level: which fingers touch the screen in each frame, in world
// coordinates of the level (x, y on the z = 0 plane), so a script survives a change of screen
// size or camera fitting. Frame k of the script is reported before frame k of the play.
//
// The file is a JSON object {"steps": [...]} whose steps run one after another:
//   {"wait": n}                              n frames with the held fingers where they are
//   {"press": [x, y], "finger": i}           finger i (0 when left out) goes down; one frame
//   {"move": [x, y], "frames": n, "finger": i}   a held finger glides there in n frames (1 if left out)
//   {"release": i}                           finger i is lifted; one frame
//   {"tap": [x, y]}                          finger 0 down for one frame, then up
//   {"drag": [[x, y], ...], "frames": n}     finger 0 down at the first point, glides through the
//                                            others (n frames a leg) and is lifted at the last
//   {"swipe": [[x, y], [x, y]], "frames": n} the same with two points (a quick drag)
//   {"hold": [x, y], "frames": n}            finger 0 down there for n frames, then up
// An optional "name" says which level the script plays; "frameSeconds" (default 1/60) the step.
class FingerScript {
 public:
  struct Touch {
    int finger = 0;
    Engine::Vector2 world{0.0f};
    bool down = true;  // false: lifted there in this frame
  };
  using Frame = std::vector<Touch>;

  static constexpr std::size_t kMaxFileBytes = 1u << 20;
  static constexpr std::size_t kMaxSteps = 10000;
  static constexpr std::size_t kMaxFrames = 60 * 60 * 30;  // half an hour at 60 frames a second
  static constexpr int kMaxFingers = 10;

  // Null, with an error naming `fileName` (and the step), for anything malformed or too large.
  static std::optional<FingerScript> Parse(std::string_view text, const std::string& fileName, std::string& error);
  // Reads `relative` below the content root (no way out of it).
  static std::optional<FingerScript> Load(const std::string& relative, std::string& error);

  const std::string& Name() const { return name_; }
  float FrameSeconds() const { return frameSeconds_; }
  std::size_t FrameCount() const { return frames_.size(); }
  const Frame& At(std::size_t frame) const { return frames_[frame]; }

 private:
  std::string name_;
  float frameSeconds_ = 1.0f / 60.0f;
  std::vector<Frame> frames_;
};

// Plays a script into the touch system and the UI's pointers, one frame at a time, through the
// main camera.
class FingerScriptPlayer {
 public:
  explicit FingerScriptPlayer(const FingerScript& script) : script_(&script) {}
  // Reports this frame's fingers (call before the frame's step). False once the script has ended
  // (nothing is reported then) or when there is no main camera to place the fingers with.
  bool InjectNextFrame();
  // Lifts every finger the last reported frame left down (the play ended mid-script), so no
  // finger or UI pointer stays pressed into what runs next. Takes effect in the next frame.
  void LiftAll();
  std::size_t Frame() const { return next_; }
  bool Ended() const { return next_ >= script_->FrameCount(); }

 private:
  const FingerScript* script_;
  std::size_t next_ = 0;
};

}  // namespace Games::LevelScripts
