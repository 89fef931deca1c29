#pragma once
#include <functional>
#include <vector>

#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"

namespace Engine {

class GraphicRaycaster;

// One graphic of a screen-space canvas, with what drawing and hit-testing need to know about the
// tree above it. Pointers are valid only until user code runs again.
struct UIDrawItem {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // nearest canvas
  const Canvas* sortingCanvas = nullptr;
  GraphicRaycaster* raycaster = nullptr;  // the enabled raycaster of the nearest canvas, if any
  CanvasGroupState group;
  int sortingLayerValue = 0;
  int sortingOrder = 0;
  int depth = 0;  // hierarchy position over every canvas
};

// Active, enabled graphics under enabled screen-space canvases of the loaded scenes, in drawing
// order (sorting layer, sorting order, then hierarchy): the last item is drawn on top. Root
// canvases are laid over the screen first.
std::vector<UIDrawItem> CollectUIDrawList();
// The same into `out` (emptied first), reusing its storage.
void CollectUIDrawList(std::vector<UIDrawItem>& out);
// Whether `test` holds for any item of that list, asked in no particular order and not asked again
// once it held; nothing is collected or sorted. The canvases are laid out as for the list.
bool AnyUIDrawItem(const std::function<bool(const UIDrawItem&)>& test);

}  // namespace Engine
