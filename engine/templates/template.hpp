#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.hpp"
#include "engine/math/vector.hpp"
#include "engine/registry/type_registry.hpp"

namespace Engine {

// A parsed, validated object tree from content (a prefab), or several root trees (a scene). Load
// through Assets (cached per path); Parse checks everything once, so instantiation cannot fail on
// the data itself.
class Template final : public Asset {
 public:
  struct FieldSpec {
    const FieldInfo* field;
    const TypeInfo* owner;
    const Json* value;
  };
  struct ComponentSpec {
    const TypeInfo* type = nullptr;
    std::string id;
    bool enabled = true;
    std::vector<FieldSpec> fields;
    std::string path;  // JSON path of the component, for error texts
  };
  struct PoseSpec {
    bool rect = false;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f};
    Vector2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, anchoredPosition{0.0f}, sizeDelta{100.0f};
  };
  struct NodeSpec {
    std::string name = "New Object";
    std::string id;
    bool active = true;
    std::string tag = "Untagged";
    int layer = 0;
    PoseSpec pose;
    std::vector<ComponentSpec> components;
    std::vector<NodeSpec> children;
  };

  // Deepest nesting of JSON objects and lists a template file may have (an object level of the
  // tree takes two: the object and its "children" list). Deeper files are refused, so copying,
  // compiling and building the tree stay within the stack.
  static constexpr size_t kMaxDepth = 512;

  // From parsed JSON: an object (one tree) or an array (the root trees of a scene). Null with
  // `error` ("file: /json/path: what") on any fault.
  static std::shared_ptr<Template> Parse(const Json& json, const std::string& file, std::string& error);
  // Cached load through Assets; logs and returns null on failure.
  static std::shared_ptr<Template> Load(std::string_view path);

  Template();
  ~Template() override;

  const std::vector<NodeSpec>& Roots() const { return roots_; }
  bool IsScene() const { return isScene_; }
  const std::string& File() const { return file_; }
  // The root's active flag for copies made from now on (pools switch templates off and on).
  bool ActiveSelf() const { return !roots_.empty() && roots_.front().active; }
  void SetActive(bool active) {
    if (!roots_.empty()) roots_.front().active = active;
  }

 private:
  // The parsed document the field specs point into; held apart so that this header needs no JSON
  // parser.
  std::unique_ptr<const Json> doc_;
  std::string file_;
  bool isScene_ = false;
  std::vector<NodeSpec> roots_;
};

}  // namespace Engine
