#pragma once
// A scene built the way a level is: a hierarchy of sprites, updating components, routines, tasks
// waiting on delays and conditions with cancellation tokens, mixed tweens, physics bodies in
// walls, a canvas with images, finger drags on selectable tiles and a broadcast every ten frames.
// A header, so a counted test can build the very scene the benchmark times.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/routines/routine.hpp"
#include "engine/routines/routine_scheduler.hpp"
#include "engine/tasks/async.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/touch/drag_translate.hpp"
#include "engine/touch/touch.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "kel/event_system/messenger.hpp"

namespace LevelScene {

// Turns its object a little every frame, as a level's idle animations do.
class Wobble : public Engine::Component {
 public:
  float phase = 0.0f;

 protected:
  void Update() override {
    phase += 0.01f;
    if (phase > 6.28f) phase = 0.0f;
    Engine::Transform& t = GetTransform();
    Engine::Vector3 p = t.LocalPosition();
    p.z = 0.001f * phase;
    t.SetLocalPosition(p);
  }
};

// Blinks on a routine: waits, then a few frames, then again.
class Blinker : public Engine::Component {
 public:
  int blinks = 0;

 protected:
  void Start() override { Engine::StartRoutine(*this, Blink()); }

 private:
  Engine::Routine Blink() {
    for (;;) {
      co_yield Engine::Routines::WaitForSeconds(0.25f);
      ++blinks;
      co_yield nullptr;
      co_yield nullptr;
    }
  }
};

// Hears the pile's contacts, as a level's sound or score hooks do.
class ContactCounter : public Engine::Component, public Engine::IPhysicsListener2D {
 public:
  bool WantsFrameSteps() const override { return false; }
  long contacts = 0;
  void OnCollisionEnter2D(const Engine::Collision2D&) override { ++contacts; }
};

// Hears the level's broadcast.
struct TickListener {
  long ticks = 0;
  void OnTick(int frame) { ticks += frame; }
};

// Default device: 1080 x 1920 pixels; orthographic size 5 gives 192 pixels per world unit with the
// world origin at the screen centre.
inline Engine::Vector2 Screen(float x, float y) { return {540 + x * 192, 960 + y * 192}; }

struct Scene {
  std::vector<Engine::Ref<Engine::SceneObject>> tiles;
  std::vector<Engine::CancellationTokenSource> sources;
  std::vector<std::unique_ptr<TickListener>> listeners;
  std::vector<Engine::Ref<Engine::Rigidbody2D>> bodies;
  // Two of the restarting one-shots move tiles whose colliders would plough through the pile when
  // their path reaches x = 3; by default it turns back at x = 0.5, short of the left wall, so the
  // pile comes to rest as a level's settled bodies do.
  bool stirPile = false;
  long taskSteps = 0;
  long oneShotStarts = 0;
  int frame = 0;
  bool fingerDown = false;
  Engine::Vector3 dragStart{0.0f};

  // Waits on a delay and a condition with a token, and awaits a sub-task, forever.
  static Engine::Task<> SubStep(Engine::CancellationToken token) { co_await Engine::Async::NextFrame(token); }
  static Engine::Task<> Worker(Scene* scene, int index, Engine::CancellationToken token) {
    for (;;) {
      co_await Engine::Async::Delay(0.05 + 0.01 * (index % 5), token);
      co_await Engine::Async::WaitUntil([scene, index] { return (scene->frame + index) % 3 == 0; }, token);
      co_await SubStep(token);
      ++scene->taskSteps;
    }
  }

  void RestartOneShot(Engine::Transform& t, int i) {
    ++oneShotStarts;
    const float x = (i % 2 == 0) ? (stirPile ? 3.0f : 0.5f) : -3.0f;
    const Engine::Vector3 p = t.Position();
    Engine::Tweens::Move(t, Engine::Vector3(x, p.y, p.z), 0.4f + 0.05f * static_cast<float>(i % 4))
        .OnComplete([this, &t, i] { RestartOneShot(t, i + 1); });
  }

  void Build() {
    using namespace Engine;
    auto camObj = SceneObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->GetTransform().SetPosition({0, 0, -10});
    auto cam = camObj->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(5);

    // 30 rows of a parent and 9 children: 300 sprites. The first row's children are tiles.
    int updating = 0, routines = 0;
    for (int r = 0; r < 30; ++r) {
      auto row = SceneObject::Create("Row" + std::to_string(r));
      row->GetTransform().SetPosition({-2.0f, -4.0f + 0.3f * static_cast<float>(r), 2.0f});
      row->AddComponent<SpriteRenderer>();
      if (updating < 60) {
        row->AddComponent<Wobble>();
        ++updating;
      }
      for (int c = 0; c < 9; ++c) {
        auto cell = SceneObject::Create("Cell", &row->GetTransform());
        cell->GetTransform().SetLocalPosition({0.45f * static_cast<float>(c), 0.0f, 0.0f});
        cell->AddComponent<SpriteRenderer>();
        if (updating < 60 && c % 3 == 0) {
          cell->AddComponent<Wobble>();
          ++updating;
        }
        if (routines < 10 && c == 4) {
          cell->AddComponent<Blinker>();
          ++routines;
        }
        if (r < 4 && c < 4) {
          cell->AddComponent<BoxCollider2D>()->SetSize({0.4f, 0.25f});
          cell->AddComponent<TouchSelectableByFinger>();
          cell->AddComponent<DragTranslate>();
          tiles.push_back(cell);
        }
        // Tweens: yoyo scales, child moves, one-shots restarted on complete.
        const int k = r * 9 + c;
        if (k % 27 == 1 && k / 27 < 10) Tweens::Scale(cell->GetTransform(), 1.2f, 0.5f).SetLoops(-1, LoopType::Yoyo);
        if (k % 27 == 2 && k / 27 < 10)
          Tweens::LocalMove(cell->GetTransform(), Vector3(0.45f * static_cast<float>(c), 0.1f, 0.0f), 0.7f)
              .SetLoops(-1, LoopType::Yoyo)
              .SetEase(Ease::InOutQuad);
        if (k % 27 == 3 && k / 27 < 10) RestartOneShot(cell->GetTransform(), k);
      }
    }

    // A canvas with images; ten of them move by their anchors.
    auto canvas = SceneObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    for (int i = 0; i < 20; ++i) {
      auto image = SceneObject::CreateUI("Image", &canvas->GetTransform());
      auto& rect = static_cast<RectTransform&>(image->GetTransform());
      rect.SetAnchorMin(Vector2(0.0f));
      rect.SetAnchorMax(Vector2(0.0f));
      rect.SetSizeDelta({60, 60});
      rect.SetAnchoredPosition({40.0f + 50.0f * static_cast<float>(i), 1800.0f});
      image->AddComponent<Image>();
      if (i < 10)
        Tweens::AnchorPos(rect, {40.0f + 50.0f * static_cast<float>(i), 1700.0f}, 0.6f).SetLoops(-1, LoopType::Yoyo);
    }

    // Walls and a pile of 20 bodies that falls into them and comes to rest.
    auto wall = [](const char* name, Vector3 pos, Vector2 size) {
      auto w = SceneObject::Create(name);
      w->GetTransform().SetPosition(pos);
      w->AddComponent<BoxCollider2D>()->SetSize(size);
    };
    wall("Floor", {3, -4.5f, 0}, {4, 0.5f});
    wall("Left", {1, -2, 0}, {0.5f, 5});
    wall("Right", {5, -2, 0}, {0.5f, 5});
    for (int i = 0; i < 20; ++i) {
      auto body = SceneObject::Create("Body");
      body->GetTransform().SetPosition(
          {2.0f + 0.4f * static_cast<float>(i % 5), -3.5f + 0.5f * static_cast<float>(i / 5), 0});
      bodies.push_back(body->AddComponent<Rigidbody2D>());
      if (i % 2)
        body->AddComponent<CircleCollider2D>()->SetRadius(0.18f);
      else
        body->AddComponent<BoxCollider2D>()->SetSize({0.35f, 0.35f});
      if (i % 4 == 0) body->AddComponent<ContactCounter>();
    }

    // 30 tasks, each with its own token.
    for (int i = 0; i < 30; ++i) {
      sources.emplace_back();
      Worker(this, i, sources.back().Token()).Forget();
    }

    for (int i = 0; i < 5; ++i) {
      listeners.push_back(std::make_unique<TickListener>());
      Kel::EventSystem::Messenger::AddListener(
          "leveltick", Kel::EventSystem::Callback<int>(listeners.back().get(), &TickListener::OnTick));
    }
  }

  // Input for the coming frame: a finger drags a tile for 30 frames out of every 90, to and fro.
  void Inject() {
    const int phase = frame % 90;
    fingerDown = phase < 30;
    if (!fingerDown) return;
    const int cycle = frame / 90;
    if (phase == 0)
      dragStart = tiles[static_cast<size_t>(cycle % static_cast<int>(tiles.size()))]->GetTransform().Position();
    const float dir = (cycle / static_cast<int>(tiles.size())) % 2 == 0 ? 1.0f : -1.0f;
    Engine::Touch::InjectFinger(0, Screen(dragStart.x + dir * 0.01f * static_cast<float>(phase), dragStart.y), true);
  }

  int AwakeBodies() const {
    int awake = 0;
    for (const auto& b : bodies) awake += b->IsAwake() ? 1 : 0;
    return awake;
  }

  // One frame of the level; returns whether a finger was down during it.
  bool Step() {
    Inject();
    if (frame % 10 == 0) Kel::EventSystem::Messenger::Broadcast<int>("leveltick", frame);
    Engine::Player::Step(1.0f / 60.0f);
    ++frame;
    return fingerDown;
  }

  void Teardown() {
    for (auto& s : sources) s.Cancel();
    Engine::Player::Step(1.0f / 60.0f);
    Kel::EventSystem::Messenger::Cleanup(true);
  }
};

}  // namespace LevelScene
