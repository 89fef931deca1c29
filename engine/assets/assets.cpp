/*
 * Turns content addresses into shared asset objects, either at once through a cache or over later
 * frames through counted requests. Both routes meet in LoadFresh, which consults the test table,
 * resolves the address to a confined file and a loader, runs the loader and stamps the result. The
 * static functions of Assets forward to the AssetsModule that Player hands out, while the loader
 * list is a static shared by the whole process. Pump, hooked into the PlatformEvents stage,
 * advances pending requests and queued unloads, so neither moves on until it runs. No lock guards
 * this state.
 */
#include "engine/assets/assets.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include "engine/assets/data_asset.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/player.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/templates/template.hpp"

namespace Engine {
namespace fs = std::filesystem;

namespace {

// Extensions are appended and compared as they stand, dot included, and their order decides which
// file wins: with {".txt", ".json"}, "notes" finds notes.txt before notes.json.
struct LoaderEntry {
  std::type_index type;
  std::vector<std::string> extensions;
  Assets::Loader load;
};

// Does not check where the file lies. The catalog reader calls it with a fixed name under the
// content root; loaders read through Assets::ReadFile instead.
bool ReadFile(const fs::path& file, std::string& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return true;
}

bool ParseJsonFile(const Assets::LoadRequest& request, Json& out, std::string& error) {
  std::string text;
  if (!Assets::ReadFile(request, text, error)) return false;
  // The parser's exception is caught here: its text names the byte offset of the fault.
  try {
    out = Json::parse(text);
  } catch (const Json::parse_error& e) {
    error = request.relativePath + ": malformed JSON: " + e.what();
    return false;
  }
  return true;
}

// The built-in loaders are added on the first call, whoever makes it, so they precede those added
// by RegisterLoader. FindLoader hands out pointers into this vector, which last until a
// registration makes it grow.
std::vector<LoaderEntry>& Loaders() {
  static std::vector<LoaderEntry> loaders;
  static bool builtIns = false;
  if (!builtIns) {
    builtIns = true;
    loaders.push_back(
        {typeid(Template), {".json"}, [](const Assets::LoadRequest& r, std::string& error) -> std::shared_ptr<Asset> {
           Json json;
           if (!ParseJsonFile(r, json, error)) return nullptr;
           return Template::Parse(json, r.relativePath, error);
         }});
    loaders.push_back(
        {typeid(DataAsset), {".json"}, [](const Assets::LoadRequest& r, std::string& error) -> std::shared_ptr<Asset> {
           Json json;
           if (!ParseJsonFile(r, json, error)) return nullptr;
           // Passing r.type on lets this one entry serve every registered type derived from
           // DataAsset.
           return DataAsset::FromJson(json, r.type, r.relativePath, error);
         }});
    loaders.push_back({typeid(TextAsset),
                       {".txt", ".json", ".csv", ".md"},
                       [](const Assets::LoadRequest& r, std::string& error) -> std::shared_ptr<Asset> {
                         std::string text;
                         if (!Assets::ReadFile(r, text, error)) return nullptr;
                         return std::make_shared<TextAsset>(std::move(text));
                       }});
  }
  return loaders;
}

// The exact match comes first, so a data-asset type with a loader of its own keeps it instead of
// falling back to the shared one.
const LoaderEntry* FindLoader(std::type_index type) {
  for (const auto& entry : Loaders())
    if (entry.type == type) return &entry;
  // Registered data-asset types share the data loader.
  auto& registry = TypeRegistry::Instance();
  const TypeInfo* info = registry.Find(type);
  const TypeInfo* dataBase = registry.Find<DataAsset>();
  if (info && dataBase && info->IsA(*dataBase))
    for (const auto& entry : Loaders())
      if (entry.type == typeid(DataAsset)) return &entry;
  return nullptr;
}

// The first entry in registration order wins. With the built-in lists, ".json" therefore gives the
// Template loader, though three entries name it. The comparison is case-sensitive.
const LoaderEntry* FindLoaderByExtension(const std::string& extension) {
  for (const auto& entry : Loaders())
    for (const auto& ext : entry.extensions)
      if (ext == extension) return &entry;
  return nullptr;
}

// Compares whole path components, so "/data/content2" does not count as inside "/data/content", as
// a string prefix test would have it. Both paths must already be resolved, since a ".." or a link
// is not followed here.
bool HasPrefix(const fs::path& root, const fs::path& full) {
  auto r = root.begin();
  auto f = full.begin();
  for (; r != root.end(); ++r, ++f) {
    if (r->empty()) continue;  // trailing separator
    if (f == full.end() || *r != *f) return false;
  }
  return true;
}

// One shared request per (type, address). refCount is the number of LoadAsync calls not yet
// released. inTable turns false once requests_ lets go of the operation, so an old handle cannot
// disturb a newer request stored under the same key.
struct AssetOperation : AsyncOperation {
  std::string key;
  std::string address;
  std::type_index type = typeid(void);
  int refCount = 0;
  int framesLeft = 0;
  int totalFrames = 1;
  bool inTable = true;
};

}  // namespace

// Per-engine state: caches, requests, the test table and the address catalog.
class AssetsModule final : public IEngineModule {
 public:
  AssetsModule() {
    hook_ = Player::AddHook(
        FrameStage::PlatformEvents, [this] { Pump(); }, HookOrder::AssetPump);
  }
  void Shutdown() override {
    // The hook's lambda captures this, so it has to go before the module does.
    Player::RemoveHook(hook_);
    // Handles may outlive the table; the cleared flag makes a later Drop or Release of these
    // operations leave the table alone.
    for (auto& [key, op] : requests_) op->inTable = false;
    requests_.clear();
    pending_.clear();
    resources_.clear();
  }

  // Keyed by type name and the address text as given, so "ui/a" and "ui/a.json" take separate
  // entries even when they resolve to one file.
  std::unordered_map<std::string, std::shared_ptr<Asset>> resources_;
  std::unordered_map<std::string, std::shared_ptr<AssetOperation>> requests_;
  std::vector<std::shared_ptr<AssetOperation>> pending_;
  std::vector<std::shared_ptr<AsyncOperation>> pendingUnloads_;
  AssetTestTable testTable_;
  // Unset means not read yet; set but empty means read with nothing usable in it.
  std::optional<std::map<std::string, std::string, std::less<>>> catalog_;
  fs::path catalogRoot_;
  Player::HookId hook_ = 0;
  // Loads in progress, outermost first (a loader may load what its file refers to).
  std::vector<std::pair<std::string, std::string>> loading_;  // (type|file, file)

  // The catalog is read on first use and again when the content root changes. It is emplaced
  // before the file is opened, so a missing or broken file leaves an empty catalog and is not
  // tried, or logged, on each load.
  const std::map<std::string, std::string, std::less<>>& Catalog() {
    if (catalog_ && catalogRoot_ == Paths::ContentRoot()) return *catalog_;
    catalogRoot_ = Paths::ContentRoot();
    catalog_.emplace();
    const fs::path file = catalogRoot_ / "addressables.json";
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return *catalog_;
    std::string text, error;
    if (!ReadFile(file, text, error)) {
      Log::Error("addressables.json: " + error);
      return *catalog_;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which is not an object,
    // so the next check covers malformed text and a wrong top-level type alike.
    Json json = Json::parse(text, nullptr, false);
    if (!json.is_object()) {
      Log::Error("addressables.json: expected an object of address -> content path; the catalog is ignored.");
      return *catalog_;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
      if (!it.value().is_string()) {
        Log::Error("addressables.json: /" + it.key() + ": expected a content path; entry ignored.");
        continue;
      }
      (*catalog_)[it.key()] = it.value().get<std::string>();
    }
    return *catalog_;
  }

  // Address or path -> the file, the loader and the sub-asset name.
  bool Resolve(std::type_index type, std::string_view address, Assets::LoadRequest& request, const LoaderEntry*& loader,
               std::string& subName, std::string& error) {
    std::string main(address);
    subName.clear();
    // For "ui/icons[Star]" the bracket is at 8 and the size is 14, so the name is the 14 - 8 - 2 =
    // 4 characters from 9, "Star", and main becomes "ui/icons". "[Star]" is refused because it
    // names no container.
    if (!main.empty() && main.back() == ']') {
      auto open = main.find('[');
      if (open == std::string::npos || open == 0) {
        error = "malformed sub-asset address '" + main + "'";
        return false;
      }
      subName = main.substr(open + 1, main.size() - open - 2);
      main = main.substr(0, open);
    }
    const auto& catalog = Catalog();
    // One lookup, not a chain: the mapped path is not looked up again. It still passes through
    // ConfinedPath like a path written directly.
    if (auto it = catalog.find(main); it != catalog.end()) main = it->second;
    auto confined = Assets::ConfinedPath(main, error);
    if (!confined) return false;
    std::error_code ec;
    // For a sub-asset the choice waits until the container file is known, because its extension
    // takes part in it.
    const LoaderEntry* typeLoader = subName.empty() ? FindLoader(type) : nullptr;
    if (subName.empty() && !typeLoader) {
      error = "no loader for asset type " + TypeRegistry::Instance().NameOf(type);
      return false;
    }
    std::string relative = main;
    fs::path file = *confined;
    // The address as written wins over one with an extension added; extensions are tried when no
    // regular file has that exact name.
    if (!fs::is_regular_file(file, ec)) {
      bool found = false;
      std::vector<std::string> extensions;
      if (typeLoader)
        extensions = typeLoader->extensions;
      else
        for (const auto& entry : Loaders())
          extensions.insert(extensions.end(), entry.extensions.begin(), entry.extensions.end());
      for (const auto& ext : extensions) {
        // Each candidate is confined anew, since "icons.json" may be a link to another place even
        // when "icons" passed.
        auto withExt = Assets::ConfinedPath(main + ext, error);
        if (withExt && fs::is_regular_file(*withExt, ec)) {
          file = *withExt;
          relative = main + ext;
          found = true;
          break;
        }
      }
      if (!found) {
        error = "no asset at '" + std::string(address) + "'";
        return false;
      }
    }
    // A rejected candidate may have left its message behind. LoadFresh takes a non-empty error as
    // the loader's own, so it must start out empty.
    error.clear();
    loader = typeLoader;
    if (!loader) {
      // A sub-asset comes from a container file: the wanted type's own loader when it reads
      // that kind of file (sprite sheets), else whichever loader owns the extension.
      const std::string extension = file.extension().string();
      if (const LoaderEntry* own = FindLoader(type);
          own && std::find(own->extensions.begin(), own->extensions.end(), extension) != own->extensions.end())
        loader = own;
      else
        loader = FindLoaderByExtension(extension);
    }
    if (!loader) {
      error = "no loader for '" + relative + "'";
      return false;
    }
    request.file = file;
    request.relativePath = relative;
    // A sub-asset request asks the loader for its container type; LoadFresh checks the wanted type
    // afterwards on the part it picks out.
    request.type = subName.empty() ? type : loader->type;
    return true;
  }

  // Reads the asset from its file (no cache). Honours the test table.
  std::shared_ptr<Asset> LoadFresh(std::type_index type, std::string_view address, std::string& error) {
    const std::string key(address);
    // Comes before Resolve, so a scripted failure works for an address with no file behind it. It
    // still counts as a load.
    if (const std::string* failure = testTable_.FailureOf(key)) {
      testTable_.CountLoad(key);
      error = *failure;
      return nullptr;
    }
    Assets::LoadRequest request;
    const LoaderEntry* loader = nullptr;
    std::string subName;
    if (!Resolve(type, address, request, loader, subName, error)) return nullptr;
    // A file whose fields lead back to itself (directly or through other files) would load
    // forever: refused, naming the chain.
    const std::string loadingKey = std::string(request.type.name()) + "|" + request.relativePath;
    // The key is built from the resolved file, so "a" and "a.json" are recognised as the same one.
    // If a.json loads b.json and that loads a.json, the message shows a.json -> b.json -> a.json.
    // The same file under another type is not a repeat.
    if (std::any_of(loading_.begin(), loading_.end(), [&](const auto& l) { return l.first == loadingKey; })) {
      std::string chain;
      for (const auto& l : loading_) chain += l.second + " -> ";
      error = "'" + request.relativePath + "' refers to itself (" + chain + request.relativePath + ")";
      return nullptr;
    }
    testTable_.CountLoad(key);
    loading_.emplace_back(loadingKey, request.relativePath);
    std::shared_ptr<Asset> asset;
    // Catching here lets pop_back run after a throwing loader; otherwise the entry would stay and
    // later loads of this file would be refused as referring to themselves.
    try {
      asset = loader->load(request, error);
    } catch (const std::exception& e) {
      error = request.relativePath + ": " + e.what();
      asset = nullptr;
    }
    loading_.pop_back();
    if (!asset) {
      if (error.empty()) error = "cannot load '" + request.relativePath + "'";
      return nullptr;
    }
    asset->path_ = request.relativePath;
    if (asset->Name().empty()) asset->SetName(fs::path(request.relativePath).stem().string());
    if (!subName.empty()) {
      auto sub = asset->FindSubAsset(subName);
      if (!sub) {
        error = "'" + request.relativePath + "' has no sub-asset '" + subName + "'";
        return nullptr;
      }
      // From here the container lives on just as long as something else holds it. The address,
      // with its bracketed name, goes on the sub-asset, while the path was set on the container.
      asset = sub;
    }
    asset->address_ = key;
    if (!TypeMatches(*asset, type)) {
      error = "asset '" + std::string(address) + "' is not a " + TypeRegistry::Instance().NameOf(type);
      return nullptr;
    }
    return asset;
  }

  // An exact match needs no registration. A derived type passes when both types are registered and
  // the registry confirms the base.
  static bool TypeMatches(const Asset& asset, std::type_index type) {
    if (std::type_index(typeid(asset)) == type) return true;
    auto& registry = TypeRegistry::Instance();
    const TypeInfo* have = registry.TypeOf(asset);
    const TypeInfo* want = registry.Find(type);
    if (have && want) return have->IsA(*want);
    // Built-in types without registration: the loader's own type is trusted.
    return type == typeid(Template) || type == typeid(TextAsset) || type == typeid(DataAsset) || type == typeid(Asset);
  }

  // Failures are not stored, so the next call reads the file again. An entry marked unloaded is
  // replaced by a fresh load. The map is indexed anew after LoadFresh, because a loader may load
  // other assets and change it meanwhile.
  std::shared_ptr<Object> LoadCached(std::type_index type, std::string_view path, std::string& error) {
    std::string cacheKey = std::string(type.name()) + "|" + std::string(path);
    if (auto it = resources_.find(cacheKey); it != resources_.end() && !it->second->IsUnloaded()) return it->second;
    auto asset = LoadFresh(type, path, error);
    if (!asset) return nullptr;
    resources_[cacheKey] = asset;
    return asset;
  }

  AsyncOperationHandle LoadAsync(std::type_index type, std::string_view address) {
    std::string key = std::string(type.name()) + "|" + std::string(address);
    auto it = requests_.find(key);
    std::shared_ptr<AssetOperation> op;
    if (it != requests_.end()) {
      op = it->second;
    } else {
      op = std::make_shared<AssetOperation>();
      op->key = key;
      op->address = std::string(address);
      op->type = type;
      op->framesLeft = std::max(0, testTable_.DelayOf(op->address));
      // The extra frame is the one that does the load itself: a delay of 2 gives 3.
      op->totalFrames = op->framesLeft + 1;
      requests_[key] = op;
      pending_.push_back(op);
    }
    ++op->refCount;
    // Each call gets a token of its own, which copies of the handle share; Release uses it to end
    // this call's count once.
    return AsyncOperationHandle(op, std::make_shared<bool>(true));
  }

  // Erases by key, so the inTable test is needed to spare a newer request with the same key. The
  // caller must hold its own reference, as the table's may be the last other one.
  void Drop(const std::shared_ptr<AssetOperation>& op) {
    if (!op->inTable) return;
    op->inTable = false;
    requests_.erase(op->key);
    testTable_.CountRelease(op->address);
  }

  void Release(AsyncOperationHandle& handle) {
    // Token and operation are copied out before Reset empties the handle. With two LoadAsync calls
    // the count is 2; releasing one handle and then its copy leaves it at 1, because the shared
    // token is already false.
    auto token = handle.CountedToken();
    auto op = std::dynamic_pointer_cast<AssetOperation>(handle.Shared());
    handle.Reset();
    if (!op || !token || !*token) return;
    *token = false;
    if (!op->inTable) return;
    if (--op->refCount > 0) return;
    Unload(op);
  }

  // Leaves the table first, so a callback run by Fail that asks for the same address starts a new
  // request. A pending load ends as failed; a finished one has its asset marked unloaded, though
  // other holders keep the memory.
  void Unload(const std::shared_ptr<AssetOperation>& op) {
    Drop(op);
    if (!op->IsDone()) {
      std::erase(pending_, op);
      op->Fail("the load of '" + op->address + "' was released before it finished");
      return;
    }
    if (auto asset = std::dynamic_pointer_cast<Asset>(op->ResultObject())) asset->MarkUnloaded();
    op->DropResult();
  }

  void ReleaseAll() {
    // Works on a copy because Unload erases from requests_, and callbacks may add to it.
    std::vector<std::shared_ptr<AssetOperation>> all;
    for (auto& [key, op] : requests_) all.push_back(op);
    for (auto& op : all) Unload(op);
  }

  void Pump() {
    if (!pending_.empty()) {
      // Loads and callbacks may change pending_, so the loop walks a copy; requests added
      // meanwhile wait for the next run. An entry may also be released by an earlier one's
      // callback, which is why each is tested again.
      auto batch = pending_;
      for (auto& op : batch) {
        if (!op->inTable || op->IsDone()) {
          std::erase(pending_, op);
          continue;
        }
        if (op->framesLeft > 0) {
          --op->framesLeft;
          // With a delay of 2 and totalFrames 3, the first run reports (3 - 1 - 1) / 3 = 1/3, the
          // second 2/3, and the third loads.
          op->SetProgress(static_cast<float>(op->totalFrames - op->framesLeft - 1) /
                          static_cast<float>(op->totalFrames));
          continue;
        }
        std::erase(pending_, op);
        std::string error;
        auto asset = LoadFresh(op->type, op->address, error);
        if (!asset) {
          Log::Error("Loading '" + op->address + "' failed: " + error);
          Drop(op);  // a failed request is not kept: the next load asks again
          op->Fail(error);
          continue;
        }
        op->Succeed(asset);
      }
    }
    if (!pendingUnloads_.empty()) {
      // Taken out before the callbacks run, so an unload requested by one of them waits for the
      // next run. This step follows the loads above, so their results are already in place.
      auto unloads = std::move(pendingUnloads_);
      pendingUnloads_.clear();
      UnloadUnused();
      for (auto& op : unloads) op->Succeed(nullptr);
    }
  }

  void UnloadUnused() {
    // Repeat: unloading a template can free the assets its fields held.
    for (bool changed = true; changed;) {
      changed = false;
      for (auto it = resources_.begin(); it != resources_.end();) {
        // A count of 1 means the cache is the sole owner. If a template holds an asset visited
        // earlier, the asset has count 2 and stays; erasing the template drops it to 1, and the
        // next pass takes it.
        if (it->second.use_count() == 1) {
          it->second->MarkUnloaded();
          it = resources_.erase(it);
          changed = true;
        } else {
          ++it;
        }
      }
    }
  }
};

// A second registration for a type replaces the first in place and keeps its position in the
// extension search; a new type goes to the end.
void Assets::RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
  auto& loaders = Loaders();
  for (auto& entry : loaders)
    if (entry.type == type) {
      entry.extensions = std::move(extensions);
      entry.load = std::move(loader);
      return;
    }
  loaders.push_back({type, std::move(extensions), std::move(loader)});
}

std::shared_ptr<Object> Assets::Load(std::type_index type, std::string_view path) {
  std::string error;
  auto asset = LoadQuiet(type, path, error);
  if (!asset) Log::Error("Loading '" + std::string(path) + "' failed: " + error);
  return asset;
}

std::shared_ptr<Object> Assets::LoadQuiet(std::type_index type, std::string_view path, std::string& error) {
  return Player::Module<AssetsModule>().LoadCached(type, path, error);
}

AsyncOperationHandle Assets::LoadAsync(std::type_index type, std::string_view address) {
  return Player::Module<AssetsModule>().LoadAsync(type, address);
}

void Assets::Release(AsyncOperationHandle& handle) { Player::Module<AssetsModule>().Release(handle); }
void Assets::ReleaseAll() { Player::Module<AssetsModule>().ReleaseAll(); }

// The handle carries no counted token, so Release empties it without cancelling the queued unload.
AsyncOperationHandle Assets::UnloadUnusedAssets() {
  auto op = std::make_shared<AsyncOperation>();
  Player::Module<AssetsModule>().pendingUnloads_.push_back(op);
  return AsyncOperationHandle(op);
}

// Checks the text first, then the location on disk. The file need not exist, because
// weakly_canonical accepts a missing tail; Resolve relies on this when it tries names with and
// without an extension.
std::optional<fs::path> Assets::ConfinedPath(std::string_view relative, std::string& error) {
  const std::string text(relative);
  if (text.empty()) {
    error = "empty content path";
    return std::nullopt;
  }
  // A NUL would end the name early in C calls such as open, so the path checked and the path
  // opened could differ.
  if (text.find('\0') != std::string::npos || text.find('\\') != std::string::npos) {
    error = "content path '" + text + "' holds a forbidden character";
    return std::nullopt;
  }
  const fs::path path(text);
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
    error = "content path '" + text + "' is absolute";
    return std::nullopt;
  }
  // Compares whole steps, so a name such as "a..b" is accepted.
  for (const auto& part : path)
    if (part == "..") {
      error = "content path '" + text + "' has a '..' step";
      return std::nullopt;
    }
  std::error_code ec;
  // The root is resolved too; if it were reached through a link, the resolved file path would not
  // begin with it.
  const fs::path root = fs::weakly_canonical(Paths::ContentRoot(), ec);
  if (ec) {
    error = "content root is not usable: " + ec.message();
    return std::nullopt;
  }
  const fs::path full = fs::weakly_canonical(root / path, ec);
  if (ec || !HasPrefix(root, full)) {
    error = "content path '" + text + "' leads outside the content root";
    return std::nullopt;
  }
  return full;
}

namespace {

// The file is opened first and the opened descriptor's real location is checked, so a link
// swapped between the path check and the read cannot lead outside the content root.
template <class Container>
bool ReadConfined(const Assets::LoadRequest& request, Container& out, std::string& error,
                  std::size_t maxBytes = SIZE_MAX) {
  const int fd = ::open(request.file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + request.relativePath;
    return false;
  }
  // Closes the descriptor on each way out, early returns included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(Paths::ContentRoot(), ec);
  // Linux exposes each open descriptor as a link here. For something without a path, such as a
  // pipe, the link text is not absolute and the request is refused.
  const fs::path real = ec ? fs::path() : fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  if (ec || !real.is_absolute() || !HasPrefix(root, real)) {
    error = "content path '" + request.relativePath + "' leads outside the content root";
    return false;
  }
  out.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = "cannot read " + request.relativePath;
      return false;
    }
    if (got == 0) return true;
    // The total so far is at most maxBytes, so the subtraction cannot wrap. With a limit of 100000
    // and 65536 bytes read, 34464 more are accepted and 34465 are not. On failure out may hold
    // part of the file.
    if (static_cast<std::size_t>(got) > maxBytes - out.size()) {
      error = request.relativePath + ": file exceeds the limit of " + std::to_string(maxBytes) + " bytes";
      return false;
    }
    out.insert(out.end(), buffer, buffer + got);
  }
}

}  // namespace

bool Assets::ReadFile(const LoadRequest& request, std::string& out, std::string& error) {
  return ReadConfined(request, out, error);
}
bool Assets::ReadFile(const LoadRequest& request, std::vector<std::uint8_t>& out, std::string& error) {
  return ReadConfined(request, out, error);
}

bool Assets::ReadFile(const LoadRequest& request, std::vector<std::uint8_t>& out, std::string& error,
                      std::size_t maxBytes) {
  return ReadConfined(request, out, error, maxBytes);
}

AssetTestTable& Assets::TestTable() { return Player::Module<AssetsModule>().testTable_; }
size_t Assets::CachedResourceCount() { return Player::Module<AssetsModule>().resources_.size(); }
// Counts finished loads that have not been released as well as pending ones.
size_t Assets::ActiveRequestCount() { return Player::Module<AssetsModule>().requests_.size(); }

}  // namespace Engine
