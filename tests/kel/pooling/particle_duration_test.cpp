/*
 * Checks how an auto-destruct effect works out its lifetime from the particle systems on its
 * object and below. CalculateDuration stores the longest one and returns true, or logs an error
 * and returns false if there is none.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.hpp"
#include "engine/render/particle_system.hpp"
#include "kel/pooling/particle_auto_destruct.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

class ParticleDurationTest : public TestSupport::KelTest {};

TEST_F(ParticleDurationTest, LongestSystemOnTheObjectAndBelowIncludingInactive) {
  auto go = Engine::SceneObject::Create("Effect");
  go->AddComponent<Engine::ParticleSystem>()->Main().duration = 1.5f;
  // The longest system sits on an inactive child, so a search limited to active objects would give
  // 1.5.
  auto child = Engine::SceneObject::Create("Sparks", &go->GetTransform(), false);
  child->AddComponent<Engine::ParticleSystem>()->Main().duration = 3.0f;
  auto effect = go->AddComponent<Kel::Pooling::ParticleAutoDestruct>();
  EXPECT_TRUE(effect->CalculateDuration());
  EXPECT_FLOAT_EQ(effect->duration, 3.0f);
}

TEST_F(ParticleDurationTest, NoSystemIsLoggedAndKeepsTheDuration) {
  auto effect = Engine::SceneObject::Create("Effect")->AddComponent<Kel::Pooling::ParticleAutoDestruct>();
  effect->duration = 2.0f;
  EXPECT_FALSE(effect->CalculateDuration());
  // A failed search must leave the value set by hand in place.
  EXPECT_FLOAT_EQ(effect->duration, 2.0f);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "no particle system"));
}

}  // namespace
