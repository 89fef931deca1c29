/*
 * Loads skeleton files into shared data and drives one posed skeleton per component. Initialize
 * builds the skeleton and its animation state together from the asset, and Update then advances
 * the state, applies it to the local pose, lets handlers adjust that pose and computes the world
 * matrices last. LocalBounds reads those matrices, so it reflects the last world update.
 */
#include "engine/animation/skeleton_animation.hpp"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/assets/assets.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/render/sprite.hpp"

namespace Engine {

std::shared_ptr<SkeletonData> SkeletonDataAsset::ReadFile(const std::string& relativePath, std::string& error) {
  std::string why;
  auto file = Assets::ConfinedPath(relativePath, why);
  if (!file) {
    error = Log::Escape(relativePath) + ": " + why;
    return nullptr;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(*file, ec);
  // A failure to get the size is passed over here; the read below reports its own error.
  if (!ec && size > SkeletonData::kMaxFileBytes) {
    error = Log::Escape(relativePath) + ": the skeleton file is larger than " +
            std::to_string(SkeletonData::kMaxFileBytes) + " bytes";
    return nullptr;
  }
  Assets::LoadRequest request{*file, relativePath, typeid(SkeletonDataAsset)};
  std::string text;
  if (!Assets::ReadFile(request, text, why)) {
    error = Log::Escape(relativePath) + ": " + why;
    return nullptr;
  }
  auto data = SkeletonData::Parse(text, relativePath, error);
  // A sprite that does not load is only logged, so the data is still returned.
  if (data) data->ResolveSprites(relativePath);
  return data;
}

std::shared_ptr<SkeletonData> SkeletonDataAsset::GetSkeletonData() {
  // An asset with neither data nor a path gives null without a log line. After a failed read the
  // data stays null, so the next call tries the file again.
  if (!data_ && !Path().empty()) {
    std::string error;
    data_ = ReadFile(Path(), error);
    if (!data_) Log::Error("Skeleton data did not load: " + error);
  }
  return data_;
}

void SkeletonAnimation::SetSkeletonDataAsset(std::shared_ptr<SkeletonDataAsset> asset) {
  dataAsset_ = std::move(asset);
  // Before waking there is nothing to rebuild; Awake builds from whatever asset is set by then.
  if (HasAwoken()) Initialize(true);
}

void SkeletonAnimation::SetTimeScale(float scale) {
  if (std::isfinite(scale))
    timeScale_ = scale;
  else
    Log::Warning("SkeletonAnimation: refused a non-finite time scale");
}

void SkeletonAnimation::Initialize(bool overwrite) {
  if (IsValid() && !overwrite) return;
  // Both go first, so missing data leaves the component invalid rather than showing the old
  // asset's skeleton.
  skeleton_.reset();
  state_.reset();
  std::shared_ptr<SkeletonData> data = dataAsset_ ? dataAsset_->GetSkeletonData() : nullptr;
  if (!data) return;
  auto skeleton = std::make_shared<Skeleton>(data);
  if (!initialSkinName_.empty()) {
    if (auto skin = data->FindSkin(initialSkinName_))
      skeleton->SetSkin(std::move(skin));
    else
      Log::Error("SkeletonAnimation '" + Log::Escape(GetSceneObject().Name()) +
                 "': skin not found: " + Log::Escape(initialSkinName_));
  }
  // Looks up every slot's setup attachment again now that the skin is chosen, with the default
  // skin filling the gaps.
  skeleton->SetSlotsToSetupPose();
  skeleton->UpdateWorldTransform();
  skeleton_ = std::move(skeleton);
  state_ = std::make_shared<AnimationState>(data);
}

void SkeletonAnimation::Update() {
  if (!IsValid()) return;
  // Event handlers run game code that may destroy this component or replace its skeleton; what
  // this frame works on stays alive until it ends.
  const auto self = SharedFromThis();
  const std::shared_ptr<Skeleton> skeleton = skeleton_;
  const std::shared_ptr<AnimationState> state = state_;
  state->Update(Time::DeltaTime() * timeScale_);
  state->Apply(*skeleton);
  if (!IsDestroyed() && !onUpdateLocal_.Empty()) {
    try {
      onUpdateLocal_.Raise(*this);
    } catch (const std::exception& error) {
      Log::Exception(error);
    }
  }
  // Runs even after a handler threw, so the matrices match the local values. It must follow the
  // handlers, or their bone changes would show a frame late.
  skeleton->UpdateWorldTransform();
}

Bounds SkeletonAnimation::LocalBounds() const {
  if (!skeleton_) return {};
  // Starts inside out, so the first corner replaces both limits.
  Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  bool any = false;
  for (const auto& slot : skeleton_->Slots()) {
    const auto& attachment = slot->GetAttachment();
    const Bone* bone = skeleton_->BoneAt(slot->BoneIndex());
    if (!attachment || !attachment->sprite || !bone) continue;
    const Bounds quad = attachment->sprite->LocalBounds();
    const glm::mat3 toSkeleton =
        bone->WorldMatrix() * Affine2D(attachment->position, attachment->rotation, attachment->scale);
    // The two low bits of i pick the corner: 0 is min x and min y, 1 max x, 2 max y, 3 both. All
    // four are needed, as a rotated quad's extremes can lie at any of them.
    for (int i = 0; i < 4; ++i) {
      // The third component is 1 so that the matrix's translation applies.
      const Vector3 corner((i & 1) ? quad.Max().x : quad.Min().x, (i & 2) ? quad.Max().y : quad.Min().y, 1.0f);
      const Vector3 p = toSkeleton * corner;
      lo = glm::min(lo, Vector2(p));
      hi = glm::max(hi, Vector2(p));
    }
    any = true;
  }
  if (!any) return {};
  // Passes the midpoint and full extent: lo (-1, 0) and hi (3, 2) give (1, 1) and (4, 2).
  return Bounds(Vector3((lo + hi) * 0.5f, 0.0f), Vector3(hi - lo, 0.0f));
}

}  // namespace Engine
