#pragma once
#include "engine/math/rect.hpp"

namespace Engine {

class Texture2D;

// Draws every active, enabled SkeletonAnimation into `target` (the image covering `worldRect`):
// skeletons by sorting layer, sorting order, then depth (farther first); within one, each slot's
// attachment sprite at its bone, in slot order, tinted by the skeleton's and the slot's colour.
// The software renderer calls it after plain sprites.
void DrawSkeletons(Texture2D& target, const Rect& worldRect);

}  // namespace Engine
