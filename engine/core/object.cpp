/*
 * Gives each object its instance id and passes destroy calls on to the current world, ignoring
 * handles that are empty or already dead.
 */
#include "engine/core/object.hpp"

#include <atomic>

#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/world.hpp"

namespace Engine {
namespace {
// Atomic, so objects built on different threads get distinct ids.
std::atomic<int64_t> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId.fetch_add(1)) {}
Object::~Object() = default;

void Object::Destroy(const Ref<Object>& target, float delay) {
  Object* object = target.TryGet();
  if (!object) return;
  Player::CurrentWorld().ScheduleDestroy(*object, delay);
}

void Object::DestroyImmediate(const Ref<Object>& target) {
  Object* object = target.TryGet();
  if (!object) return;
  Player::CurrentWorld().DestroyNow(*object);
}

}  // namespace Engine
