#include "games/editor_ads/editor_interstitial_adapter.hpp"

#include "engine/core/player.hpp"

namespace Games {

namespace {

struct EditorInterstitialModule final : Engine::IEngineModule {
  std::shared_ptr<EditorInterstitialAdapter> instance;
};

}  // namespace

std::shared_ptr<EditorInterstitialAdapter> EditorInterstitialAdapter::Instance() {
  auto& module = Engine::Player::Module<EditorInterstitialModule>();
  if (!module.instance) module.instance.reset(new EditorInterstitialAdapter());
  return module.instance;
}

void EditorInterstitialAdapter::Load() {
  const auto self = shared_from_this();  // a handler may reset the engine, which drops the instance
  self->onLoadSucceeded_.Raise();
}

void EditorInterstitialAdapter::Show(const Ads::AdPlacement& placement) {
  // Handlers run game code: they may end the caller that owns `placement`, or reset the engine
  // and with it this adapter, so both are held here for the three raises.
  const auto self = shared_from_this();
  const Ads::AdPlacement shown = placement;
  self->onShowSucceeded_.Raise(shown);
  self->onClicked_.Raise(shown);
  self->onClosed_.Raise(shown);
}

}  // namespace Games
