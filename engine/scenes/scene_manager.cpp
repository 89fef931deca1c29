/*
 * Turns scene templates into the active scene. Requests wait in the pending list of one
 * SceneModule, whose hook calls Run in the SceneLoaded stage. Run polls each load and, once its
 * template is ready and activation is allowed, takes it off the list and passes it to Activate,
 * which swaps the scene, builds the roots, calls the subscribers and completes the operation.
 * LoadScene outside a frame skips the list and calls Activate directly.
 */
#include "engine/scenes/scene_manager.hpp"

#include <algorithm>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/world.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"

namespace Engine {
namespace {

// Once `ready` is set the handle is no longer consulted. The op pointer identifies an entry across
// copies of the list.
struct PendingLoad {
  std::shared_ptr<SceneLoadOperation> op;
  AssetHandle<Template> handle;     // async loads
  std::shared_ptr<Template> ready;  // sync loads and finished async loads
};

bool ValidSceneName(std::string_view name) {
  return !name.empty() && name.find('[') == std::string_view::npos && name.find(']') == std::string_view::npos;
}

class SceneModule final : public IEngineModule {
 public:
  SceneModule() {
    // The hook captures this module, so Shutdown has to remove it before the module goes away.
    hook_ = Player::AddHook(FrameStage::SceneLoaded, [this] { Run(); });
  }
  void Shutdown() override {
    Player::RemoveHook(hook_);
    for (auto& p : pending_) Assets::Release(p.handle);
    pending_.clear();
    handlers_.clear();
  }

  void Run() {
    if (pending_.empty()) return;
    // Runs on a copy because scene objects and subscribers called from Activate may request
    // further loads and so change pending_. Those new entries wait for the next Run.
    auto batch = pending_;
    for (auto& p : batch) {
      if (!p.ready) {
        if (!p.handle.IsDone()) {
          // Loading fills the first 0.9 of the range: a handle at 0.5 shows as 0.45.
          p.op->SetProgress(p.handle.Progress() * 0.9f);
          continue;
        }
        if (p.handle.Status() != AsyncStatus::Succeeded) {
          Remove(p.op);
          Log::Error("Loading scene '" + p.op->sceneName + "' failed: " + p.handle.Error());
          p.op->Fail(p.handle.Error());
          continue;
        }
        p.ready = p.handle.Asset();
        Assets::Release(p.handle);
        // `p` belongs to the copy, so the result is written back to the list. Without this, a load
        // held back from activation would poll its released handle in the next Run.
        for (auto& q : pending_)
          if (q.op == p.op) q = p;
      }
      p.op->SetProgress(0.9f);
      // A held load stays listed, so IsLoading remains true, but it does not block the loads
      // behind it.
      if (!p.op->allowSceneActivation) continue;
      // Taken off the list first, so code run by Activate no longer sees this load as pending.
      Remove(p.op);
      Activate(p.op, *p.ready);
    }
  }

  void Activate(const std::shared_ptr<SceneLoadOperation>& op, const Template& scene) {
    auto& world = Player::CurrentWorld();
    world.ReplaceActiveScene(std::make_unique<Scene>(op->sceneName, world.NextSceneHandle()));
    auto roots = InstantiateRoots(scene);
    // A template without roots is a valid empty scene; it is a failure only when roots exist and
    // none was built. The old scene is already replaced by then, so the new one stays active.
    if (roots.empty() && !scene.Roots().empty()) {
      op->Fail("the objects of scene '" + op->sceneName + "' could not be built");
      return;
    }
    Scene& active = world.ActiveScene();
    // The copy lets handlers subscribe or unsubscribe while the loop runs. A handler added now is
    // first called for the next scene.
    auto handlers = handlers_;
    for (auto& [id, handler] : handlers) {
      if (!Subscribed(id)) continue;  // removed by an earlier handler of this raise
      // A NullReferenceException leaves Activate at once, skipping the remaining handlers and
      // Succeed. Other standard exceptions are logged and the next handler runs.
      try {
        handler(active, LoadSceneMode::Single);
      } catch (const NullReferenceException&) {
        throw;
      } catch (const std::exception& e) {
        Log::Exception(e);
      }
    }
    op->Succeed(nullptr);
  }

  bool Subscribed(SceneManager::SubscriptionId id) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [id](const auto& h) { return h.first == id; });
  }

  void Remove(const std::shared_ptr<SceneLoadOperation>& op) {
    std::erase_if(pending_, [&](const PendingLoad& p) { return p.op == op; });
  }

  std::vector<PendingLoad> pending_;
  std::vector<std::pair<SceneManager::SubscriptionId, SceneManager::SceneLoadedHandler>> handlers_;
  // Only ever counts up from 1, so ids are not reused and 0 is never handed out.
  SceneManager::SubscriptionId nextId_ = 1;
  Player::HookId hook_ = 0;
};

SceneModule& Module() { return Player::Module<SceneModule>(); }

}  // namespace

SceneManager::SubscriptionId SceneManager::SubscribeSceneLoaded(SceneLoadedHandler handler) {
  auto& m = Module();
  SubscriptionId id = m.nextId_++;
  m.handlers_.emplace_back(id, std::move(handler));
  return id;
}

void SceneManager::UnsubscribeSceneLoaded(SubscriptionId id) {
  std::erase_if(Module().handlers_, [id](const auto& h) { return h.first == id; });
}

SceneLoadHandle SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName = std::string(name);
  if (!ValidSceneName(name)) {
    Log::Error("Invalid scene name '" + std::string(name) + "'.");
    // The caller gets a handle that has already failed, and nothing is queued.
    op->Fail("invalid scene name");
    return SceneLoadHandle(op);
  }
  PendingLoad load;
  load.op = op;
  load.handle = Assets::LoadAsync<Template>("scenes/" + std::string(name));
  Module().pending_.push_back(std::move(load));
  return SceneLoadHandle(op);
}

bool SceneManager::LoadScene(std::string_view name) {
  if (!ValidSceneName(name)) {
    Log::Error("Invalid scene name '" + std::string(name) + "'.");
    return false;
  }
  std::string error;
  auto scene =
      std::dynamic_pointer_cast<Template>(Assets::LoadQuiet(typeid(Template), "scenes/" + std::string(name), error));
  if (!scene) {
    Log::Error("Loading scene '" + std::string(name) + "' failed: " + error);
    return false;
  }
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName = std::string(name);
  // Inside a frame, true means only that the template was read and queued; outside one, it means
  // that activation succeeded.
  if (Player::IsInFrame()) {
    Module().pending_.push_back(PendingLoad{op, {}, scene});
    return true;
  }
  Module().Activate(op, *scene);
  return op->Status() == AsyncStatus::Succeeded;
}

Scene& SceneManager::GetActiveScene() { return Scene::Active(); }

bool SceneManager::IsLoading() { return !Module().pending_.empty(); }

}  // namespace Engine
