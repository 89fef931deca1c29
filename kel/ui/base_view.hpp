#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"

namespace Kel::UI {

class BaseViewPresenter;

// A screen's canvas object: it only shows, hides and raises events; its presenter holds the logic.
class BaseView : public Engine::Component {
 public:
  bool WantsFrameSteps() const override { return false; }

  virtual void Initialize();
  virtual void Dispose() {}
  virtual void Show();
  virtual void Hide();

  const std::string& InstanceId() const { return instanceId; }
  bool Initialized() const { return initialized_; }
  bool IsShowing() const;
  void SetIsShowing(bool showing);
  const Engine::Ref<Engine::Canvas>& Canvas() const { return canvas_; }
  std::shared_ptr<BaseViewPresenter> ViewPresenter() const { return viewPresenter_.lock(); }
  void SetViewPresenter(const std::shared_ptr<BaseViewPresenter>& presenter) { viewPresenter_ = presenter; }

  Engine::Event<> OnShowing;

  // Set in the template.
  std::string instanceId = "default";

 protected:
  void OnDestroy() override { Dispose(); }
  // The group on the view's object, added on first use when there is none.
  Engine::Ref<Engine::CanvasGroup> CanvasGroup();

 private:
  Engine::Ref<Engine::Canvas> canvas_;
  std::vector<Engine::Ref<Engine::GraphicRaycaster>> graphicRaycasters_;
  Engine::Ref<Engine::CanvasGroup> canvasGroup_;
  bool initialized_ = false;
  std::weak_ptr<BaseViewPresenter> viewPresenter_;
};

}  // namespace Kel::UI
