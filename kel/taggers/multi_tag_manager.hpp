#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "kel/taggers/tagger.hpp"
#include "kel/util/singleton_component.hpp"

namespace Kel::Taggers {

// Scene-wide registry of taggers by identifier.
class MultiTagManager : public Util::SingletonComponent<MultiTagManager> {
 public:
  // False (with a log line) when another tagger holds that identifier; the first one stays.
  // Taggers are held by handle: one destroyed without being switched off answers nothing.
  bool AddMultiTag(const Engine::Ref<ITagger>& tagger);
  // Removes the entry only when it belongs to this tagger.
  void RemoveMultiTag(const Engine::Ref<ITagger>& tagger);
  bool HasTag(int id, const std::string& tag) const;
  bool HasTags(int id, const std::vector<std::string>& tags) const;
  bool IsRegistered(const ITagger& tagger) const;
  bool WantsFrameSteps() const override { return false; }

 private:
  std::unordered_map<int, Engine::Ref<ITagger>> multiTagLookup_;
};

}  // namespace Kel::Taggers
