/*
 * Checks the pieces a scene change is built from, each without a context: the asset preloader, the
 * short-term memory, the transitions and loading screens, and the wrapper around an engine load.
 * Preloader requests wait in a queue until a loading routine is run and frames are stepped; only
 * then are assets stored under their ids. Transitions and loading screens give themselves back to
 * the pool service, some at once and some after a delay, so those tests step time and watch the
 * pool's despawn count.
 */
#include <gtest/gtest.h>

#include "engine/routines/routine_scheduler.hpp"
#include "engine/scenes/scene_manager.hpp"
#include "engine/templates/template.hpp"
#include "engine/tween/tween.hpp"
#include "kel/scene_management/asset_preloader.hpp"
#include "kel/scene_management/short_term_memory.hpp"
#include "tests/kel/scene_management/scene_doubles.hpp"

namespace SceneTests {
namespace {

using Engine::LogLevel;
using Kel::SceneManagement::AssetPreloader;

// Gives each test a fresh preloader and two assets that load; settings/missing is left unwritten
// for the failure case.
class PreloaderTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Write("settings/a.json", R"({"type": "Tests.TestSettings", "fields": {"value": 1}})");
    Write("settings/c.json", R"({"type": "Tests.TestSettings", "fields": {"value": 3}})");
    preloader = std::make_shared<AssetPreloader>();
  }
  std::shared_ptr<AssetPreloader> preloader;
};

TEST_F(PreloaderTest, BatchWithAFailedLoadReportsEveryStepAndStoresTheRest) {
  preloader->Request<TestSettings>("a", "settings/a");
  preloader->Request<TestSettings>("b", "settings/missing");
  preloader->Request<TestSettings>("c", "settings/c");
  EXPECT_FALSE(preloader->HasRequest<TestSettings>("a"));  // queued is not stored
  Engine::RoutineScheduler::Run(preloader->LoadingProcessSynchronous());
  std::vector<float> seen;
  for (int i = 0; i < 100 && !preloader->IsDone(); ++i) {
    StepFrames(1);
    // Notes the progress only when it changes, so frames spent waiting add nothing. The starting
    // zero is filtered out below.
    if (seen.empty() || seen.back() != preloader->Progress()) seen.push_back(preloader->Progress());
  }
  ASSERT_TRUE(preloader->IsDone());
  std::vector<float> steps;
  for (float v : seen)
    if (v > 0.0f) steps.push_back(v);
  // Three requests give 1/3, 2/3 and 1. The failed one moves the progress on like the others.
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_FLOAT_EQ(steps[0], 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(steps[1], 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(steps[2], 1.0f);
  EXPECT_FALSE(preloader->HasAnyRequest());
  EXPECT_EQ(preloader->GetAsset<TestSettings>("c")->value, 3);
  EXPECT_TRUE(preloader->HasRequest<TestSettings>("a"));
  EXPECT_FALSE(preloader->HasRequest<TestSettings>("b"));
  auto errors = LogCapture().Messages(LogLevel::Error);
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& e) { return e.find("Asset preloading failed") == 0; }),
            1);
  EXPECT_TRUE(
      LogCapture().Contains(LogLevel::Error,
                            "Asset preloading failed. Please ensure resource path is correct <b>--- Asset preloading "
                            "request ---</b>\n<b>Asset Id:</b> b\n<b>Asset Type:</b> TestSettings\n<b>Asset Path:</b> "
                            "settings/missing\n"));

  // A loaded id cannot be requested again until Clear.
  preloader->Request<Engine::TextAsset>("a", "other");
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "Duplicate resource request id a with path other"));
  EXPECT_FALSE(preloader->HasAnyRequest());
  EXPECT_EQ(preloader->GetAsset<Engine::TextAsset>("a"), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "There is no preloaded asset of type "));
  EXPECT_EQ(preloader->GetAsset<TestSettings>("zzz"), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "There is no preloaded asset with id zzz"));
  EXPECT_FALSE(preloader->HasRequest<TestSettings>(""));

  preloader->Clear();
  EXPECT_FALSE(preloader->HasRequest<TestSettings>("a"));
  // Clear drops the stored assets and frees their ids but does not touch the done flag, so IsDone
  // says nothing about whether assets are still held.
  EXPECT_TRUE(preloader->IsDone());  // kept by Clear
  EXPECT_EQ(Engine::Assets::ActiveRequestCount(), 0u);
  preloader->Request<TestSettings>("a", "settings/a");
  EXPECT_TRUE(preloader->HasAnyRequest());
}

TEST_F(PreloaderTest, AKilledBatchIsNeitherDoneNorLoadingAndKeepsItsRequests) {
  Engine::Assets::TestTable().Delay("settings/a", 10);
  preloader->Request<TestSettings>("a", "settings/a");
  auto handle = Engine::RoutineScheduler::Run(preloader->LoadingProcessSynchronous());
  StepFrames(2);
  EXPECT_TRUE(preloader->IsLoading());
  Engine::RoutineScheduler::Kill(handle);
  EXPECT_FALSE(preloader->IsLoading());
  EXPECT_FALSE(preloader->IsDone());
  // The queue is emptied only by a batch that runs to its end, so the request is still there after
  // the kill.
  EXPECT_TRUE(preloader->HasAnyRequest());
  EXPECT_EQ(Engine::Assets::ActiveRequestCount(), 0u);  // the in-flight load was given back
}

TEST_F(PreloaderTest, ARequestMadeDuringABatchWaitsForTheNextBatch) {
  Engine::Assets::TestTable().Delay("settings/a", 3);
  preloader->Request<TestSettings>("a", "settings/a");
  Engine::RoutineScheduler::Run(preloader->LoadingProcessSynchronous());
  StepFrames(1);
  // The batch is already running with its own set of requests, so this one stays queued and does
  // not delay the first batch's end.
  preloader->Request<TestSettings>("c", "settings/c");
  for (int i = 0; i < 100 && !preloader->IsDone(); ++i) StepFrames(1);
  ASSERT_TRUE(preloader->IsDone());
  EXPECT_FALSE(preloader->HasRequest<TestSettings>("c"));
  ASSERT_EQ(preloader->Requests().size(), 1u);
  EXPECT_EQ(preloader->Requests()[0].Id, "c");

  Engine::RoutineScheduler::Run(preloader->LoadingProcessSynchronous());
  // IsDone was already true after the first batch, so the loop waits for the queue to empty
  // instead.
  for (int i = 0; i < 100 && preloader->HasAnyRequest(); ++i) StepFrames(1);
  EXPECT_TRUE(preloader->IsDone());
  EXPECT_EQ(preloader->GetAsset<TestSettings>("c")->value, 3);
}

TEST_F(PreloaderTest, ParallelFormWaitsForTheBatch) {
  preloader->Request<TestSettings>("a", "settings/a");
  // The handle belongs to the outer routine. It must keep running until the batch has finished, or
  // the asset would not be there after the loop.
  auto handle = Engine::RoutineScheduler::Run(preloader->StartLoadingProcessParallel());
  for (int i = 0; i < 100 && Engine::RoutineScheduler::IsRunning(handle); ++i) StepFrames(1);
  EXPECT_TRUE(preloader->IsDone());
  EXPECT_EQ(preloader->GetAsset<TestSettings>("a")->value, 1);
}

struct Note : Kel::SceneManagement::ISceneMemory {
  int level = 0;
};

TEST(ShortTermMemoryTest, RetrieveKeepsAndCheckAndForgetRemovesOnce) {
  Kel::SceneManagement::ShortTermMemory memory;
  EXPECT_FALSE(memory.HasMemory<Note>());
  auto note = std::make_shared<Note>();
  note->level = 4;
  memory.Remember(note);
  std::shared_ptr<Note> out;
  EXPECT_TRUE(memory.RetrieveMemory(out));
  EXPECT_EQ(out->level, 4);
  EXPECT_EQ(memory.RetrieveMemory<Note>(), note);
  EXPECT_TRUE(memory.CheckAndForget<Note>());
  EXPECT_FALSE(memory.CheckAndForget<Note>());
  // The failed lookup also clears out, which still held the note from the first retrieval.
  EXPECT_FALSE(memory.RetrieveMemory(out));
  EXPECT_EQ(out, nullptr);
}

class TransitionTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The transitions reach the pool through the service locator, so it must be registered before
    // one of them finishes.
    Kel::Services::ServiceLocator::Register<Kel::Pools::IPoolService>(Services::pool);
  }
  template <class T>
  Engine::Ref<T> Make(const std::string& name) {
    auto go = Engine::SceneObject::CreateUI(name);
    return go->AddComponent<T>();
  }
};

TEST_F(TransitionTest, NullTransitionIsDoneAndBackInThePoolAtOnceButOnlyOnce) {
  auto t = Make<Kel::SceneManagement::NullSceneTransition>("Null");
  t->StartTransition();
  EXPECT_TRUE(t->IsDone());
  EXPECT_EQ(Services::pool->despawns, 1);
  // Starting again after it has finished must not hand the same object to the pool twice.
  t->StartTransition();
  EXPECT_EQ(Services::pool->despawns, 1);
}

TEST_F(TransitionTest, FadeOutOverOneSecond) {
  auto go = Engine::SceneObject::CreateUI("Fade");
  auto cover = Engine::SceneObject::CreateUI("Cover", &go->GetTransform(), true);
  // The image has to exist before the fade is added, because the fade looks for it when it is
  // created.
  auto image = cover->AddComponent<Engine::Image>();
  auto fade = go->AddComponent<Kel::SceneManagement::FadeTransition>();
  fade->_duration = 1.0f;
  fade->_fadeMode = Kel::SceneManagement::FadeTransition::FadeMode::FadeOut;
  EXPECT_TRUE(fade->_image == image);  // found among the children on creation
  fade->StartTransition();
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);
  StepSeconds(0.5, 0.05f);
  // Halfway in time under the default ease (out-quad): three quarters of the way in alpha.
  EXPECT_NEAR(fade->Progress(), 0.75f, 0.05f);
  EXPECT_NEAR(fade->Progress(), 1.0f - image->color.a, 1e-5f);
  EXPECT_FALSE(fade->IsDone());
  // 1.1 s in all, past the one-second duration. The fade is done, but its return to the pool comes
  // later.
  StepSeconds(0.6, 0.05f);
  EXPECT_TRUE(fade->IsDone());
  EXPECT_FLOAT_EQ(fade->Progress(), 1.0f);
  EXPECT_EQ(Services::pool->despawns, 0);
  StepSeconds(0.6, 0.05f);
  EXPECT_EQ(Services::pool->despawns, 1);

  auto bad = Make<Kel::SceneManagement::FadeTransition>("Bad");
  bad->_fadeMode = static_cast<Kel::SceneManagement::FadeTransition::FadeMode>(7);
  // The value 7 is not a mode of the enum. The throw must come before a tween is started, so none
  // is left running.
  EXPECT_THROW(bad->StartTransition(), std::invalid_argument);
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 0);
}

TEST_F(TransitionTest, NullLoadingSceneReturnsOneSecondAfterItsEnd) {
  auto screen = Make<Kel::SceneManagement::NullLoadingScene>("Loading");
  screen->EndLoading();
  // Checks both sides of the one-second delay: nothing at 0.9 s, returned by 1.1 s.
  StepSeconds(0.9, 0.05f);
  EXPECT_EQ(Services::pool->despawns, 0);
  StepSeconds(0.2, 0.05f);
  EXPECT_EQ(Services::pool->despawns, 1);
}

// Screens of the game derive from these without declaring themselves to the type registry.
class GameLoadingScreen : public Kel::SceneManagement::NullLoadingScene {};
class GameFade : public Kel::SceneManagement::FadeTransition {};

TEST_F(TransitionTest, UnregisteredSubclassesStillReturnToThePoolAfterTheirDelay) {
  auto screen = Make<GameLoadingScreen>("Loading");
  screen->EndLoading();
  StepSeconds(1.1, 0.05f);
  EXPECT_EQ(Services::pool->despawns, 1);

  auto fade = Make<GameFade>("Fade");  // no image: done at once, back half a second later
  fade->StartTransition();
  EXPECT_TRUE(fade->IsDone());
  StepSeconds(0.6, 0.05f);
  // One return from the loading screen above and one from this fade.
  EXPECT_EQ(Services::pool->despawns, 2);

  // A screen destroyed before its delay ends is left alone.
  auto gone = Make<GameLoadingScreen>("Gone");
  gone->EndLoading();
  Engine::Object::DestroyImmediate(gone->SceneObjectRef());
  StepSeconds(1.1, 0.05f);
  // The count stays at 2 although the delay has passed, and the waiting return logs no error about
  // the destroyed object.
  EXPECT_EQ(Services::pool->despawns, 2);
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);
}

TEST(LoadingSceneOperationTest, HeldBackLoadReadsOne) {
  auto op = std::make_shared<Engine::AsyncOperation>();
  op->SetProgress(0.9f);
  Kel::SceneManagement::LoadingSceneOperation wrapped{Engine::AsyncOperationHandle(op)};
  // A raw progress of 0.9 already reads as a full 1, while IsDone stays false; a full bar does not
  // mean that the load has finished.
  EXPECT_FLOAT_EQ(wrapped.Progress(), 1.0f);
  EXPECT_FALSE(wrapped.IsDone());
  // The null operation stands at 0.1 and is not done, so code that waits for it to finish would
  // not get past it.
  EXPECT_FALSE(Kel::SceneManagement::LoadingSceneOperation::NullOperation().IsDone());
  EXPECT_FLOAT_EQ(Kel::SceneManagement::LoadingSceneOperation::NullOperation().Progress(), 0.1f);
}

}  // namespace
}  // namespace SceneTests
