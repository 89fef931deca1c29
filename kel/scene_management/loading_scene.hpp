#pragma once
#include <memory>

#include "engine/assets/async_operation.hpp"
#include "engine/core/component.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"

namespace Kel::SceneManagement {

class BaseContext;

// A scene load as the loading bar reads it: the engine holds a load back at 0.9 until it may
// activate, so progress is shifted by 0.1 and a held-back load reads 1.
class LoadingSceneOperation {
 public:
  // Wraps an operation that was never started (never done, progress 0).
  LoadingSceneOperation();
  explicit LoadingSceneOperation(Engine::AsyncOperationHandle operation) : asyncOperation_(std::move(operation)) {}

  float Progress() const { return asyncOperation_.Progress() + 0.1f; }
  bool IsDone() const { return asyncOperation_.IsDone(); }
  const Engine::AsyncOperationHandle& Operation() const { return asyncOperation_; }

  static const LoadingSceneOperation& NullOperation();

 private:
  Engine::AsyncOperationHandle asyncOperation_;
};

// Shown while a scene is left and the next one loads; spawned from the pool, returns itself.
class BaseLoadingScene : public Engine::Component {
 public:
  bool WantsFrameSteps() const override { return false; }
  virtual void StartLoading(BaseContext& /*context*/) {}
  virtual void EndLoading() {}
  virtual void LoadingProgress(float percentage) = 0;
  // Returns the scene object to the pool service (also callable by name, for delayed calls).
  void Despawn();

 protected:
  void Awake() override;
};

class NullLoadingScene : public BaseLoadingScene {
 public:
  void LoadingProgress(float) override {}
  // Back to the pool one second of game time later.
  void EndLoading() override;
};

// A screen-covering effect played when a scene is entered or left.
class BaseSceneTransition : public Engine::Component {
 public:
  bool WantsFrameSteps() const override { return false; }
  virtual void StartTransition();
  bool IsDone() const { return _isDone; }
  float Progress() const { return progress_; }
  // Returns the scene object to the pool service (also callable by name, for delayed calls).
  void Despawn();

  bool _isDone = false;

 protected:
  virtual void EndTransition() {}
  // EndTransition runs once, when the flag turns from false to true, before it is stored.
  void SetIsDone(bool done);
  void SetProgress(float progress) { progress_ = progress; }

 private:
  float progress_ = 0.0f;
};

class FadeTransition : public BaseSceneTransition {
 public:
  enum class FadeMode { FadeIn = 0, FadeOut = 1 };

  // Throws std::invalid_argument for a mode outside FadeMode, before any tween starts.
  void StartTransition() override;

  float _duration = 0.5f;
  FadeMode _fadeMode = FadeMode::FadeIn;
  Engine::Ref<Engine::Image> _image;

 protected:
  void Awake() override;
  // Back to the pool half a second of game time later.
  void EndTransition() override;
};

class NullSceneTransition : public BaseSceneTransition {
 public:
  // Done at once, without the base step.
  void StartTransition() override;

 protected:
  void EndTransition() override;
};

}  // namespace Kel::SceneManagement
