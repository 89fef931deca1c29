/*
 * Declares the PoolManager-backed pool service. Its Spawn overrides would hide the base's
 * component-returning templates, so a using-declaration keeps those callable; they reach the
 * overrides through virtual dispatch.
 */
#pragma once
#include "kel/pooling/i_pool_service.hpp"

namespace Kel::Pooling {

// Forwards every call to the scene's PoolManager.
class InternalPoolService final : public Pools::IPoolService {
 public:
  using IPoolService::Spawn;
  void Preload(const TemplatePtr& source, int amount) override;
  ObjectRef Spawn(const TemplatePtr& source) override;
  ObjectRef Spawn(const TemplatePtr& source, const Engine::Vector3& position,
                  const Engine::Quaternion& rotation) override;
  void Despawn(const ObjectRef& go) override;
  void Reset() override;
};

}  // namespace Kel::Pooling
