/*
 * Turns a resource path and an asset kind into a shared asset, reading the file on the first load
 * and answering later ones from a cache. Load checks the path, lets Resolve pick a file under the
 * root, runs the loader registered for the kind and caches a non-null result. LoadAsync only
 * queues a request; CompletePendingRequests later runs it through the same Load on the calling
 * thread. One ResourceState holds the root, loaders, cache and queue without a lock, so calls must
 * not overlap across threads. A kind's loader must be registered before its first load.
 */
#include "engine/io/Resources.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/io/Log.h"

namespace engine {

namespace {

struct KindLoader {
    std::vector<std::string> extensions;
    Resources::Loader loader;
};

struct ResourceState {
    std::filesystem::path root = "content";
    std::map<AssetKind, KindLoader> loaders;
    // The kind is part of the key, so one path loaded as two kinds gives two separate entries. The
    // path is compared as text: "a/b" and "a//b" are different keys.
    std::map<std::pair<std::string, AssetKind>, std::shared_ptr<Asset>> cache;
    std::vector<std::shared_ptr<ResourceRequest::State>> pending;
    std::vector<std::shared_ptr<ResourceRequest::State>> issuedThisFrame;
    int loaderCalls = 0;
};

ResourceState& State() {
    // Built on first use, so a loader registered during another file's static initialisation finds
    // it ready.
    static ResourceState state;
    return state;
}

// Raw bytes are the one kind the loader itself knows.
std::shared_ptr<Asset> LoadBytes(const std::filesystem::path& file, const std::string& path) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return nullptr;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    // fread may return fewer bytes than asked; just a count of 0 ends the loop. An empty file
    // therefore gives an asset with no bytes, while one that can't be opened gives null.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return std::make_shared<BytesAsset>(path, std::move(bytes));
}

struct BytesRegistration {
    BytesRegistration() {
        Resources::RegisterLoader(AssetKind::Bytes, {"bytes", "txt", "json", "csv"}, LoadBytes);
    }
};

}  // namespace

const char* AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Template:
            return "template";
        case AssetKind::Bytes:
            return "bytes";
        case AssetKind::Sprite:
            return "sprite";
        case AssetKind::Texture:
            return "texture";
        case AssetKind::AudioClip:
            return "audio clip";
        case AssetKind::Font:
            return "font";
        case AssetKind::AnimationClip:
            return "animation clip";
        case AssetKind::AnimatorController:
            return "animator controller";
    }
    // Reached when the value matches no enumerator, such as one cast from an integer.
    return "asset";
}

const std::shared_ptr<Asset>& ResourceRequest::asset() const {
    // The function returns a reference, so the null result needs an object that outlives the call.
    static const std::shared_ptr<Asset> none;
    return m_state && m_state->done ? m_state->asset : none;
}

void Resources::SetRoot(const std::filesystem::path& root) {
    static BytesRegistration bytes;
    State().root = root;
    // Keys don't include the root, so entries kept from the old root would answer for files under
    // the new one.
    State().cache.clear();
}

const std::filesystem::path& Resources::Root() {
    return State().root;
}

void Resources::RegisterLoader(AssetKind kind, std::vector<std::string> extensions, Loader loader) {
    // Registering a kind again replaces its loader and extensions; assets already cached stay.
    State().loaders[kind] = KindLoader{std::move(extensions), std::move(loader)};
}

bool Resources::IsSafePath(std::string_view path) {
    auto refuse = [&](const char* why) {
        Log::Error("refused resource path \"" + std::string(path) + "\": " + why);
        return false;
    };
    if (path.empty()) return refuse("empty");
    if (path.front() == '/') return refuse("absolute paths are not resources");
    if (path.find('\\') != std::string_view::npos) return refuse("backslash");
    if (path.find(':') != std::string_view::npos) return refuse("drive or scheme");
    if (path.find('\0') != std::string_view::npos) return refuse("NUL byte");
    std::string_view rest = path;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view seg = rest.substr(0, slash);
        // Whole segments are compared: "a/../b" is refused at its second segment, while "a..b/c"
        // passes.
        if (seg == "..") return refuse("\"..\" segment");
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    return true;
}

std::filesystem::path Resources::Resolve(std::string_view path, AssetKind kind) {
    static BytesRegistration bytes;
    ResourceState& state = State();
    std::filesystem::path base = state.root / std::filesystem::path(std::string(path));
    std::error_code ec;
    auto it = state.loaders.find(kind);
    if (it != state.loaders.end()) {
        for (const std::string& ext : it->second.extensions) {
            std::filesystem::path candidate = base;
            // Appends to the full name instead of replacing an extension, so "level.1" tries
            // "level.1.json" and not "level.json".
            candidate += "." + ext;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    }
    // Any extension: the first file of that name, in name order so the choice is stable.
    std::filesystem::path dir = base.parent_path();
    std::string stem = base.filename().string();
    std::vector<std::filesystem::path> matches;
    // The error_code overloads make a missing directory end the loop at once instead of throwing.
    for (auto entry = std::filesystem::directory_iterator(dir, ec);
         !ec && entry != std::filesystem::directory_iterator(); entry.increment(ec)) {
        if (!entry->is_regular_file(ec)) continue;
        const std::filesystem::path& p = entry->path();
        // stem() drops just the last extension: "hit.wav" matches "hit", but "hit.old.wav" has the
        // stem "hit.old" and doesn't.
        if (p.stem().string() == stem && p.has_extension()) matches.push_back(p);
    }
    std::sort(matches.begin(), matches.end());
    if (!matches.empty()) return matches.front();
    // Last resort: the path already names the file in full, extension included.
    if (std::filesystem::is_regular_file(base, ec)) return base;
    return {};
}

std::shared_ptr<Asset> Resources::Load(std::string_view path, AssetKind kind) {
    static BytesRegistration bytes;
    ResourceState& state = State();
    std::string key(path);
    // A hit can skip the path check, because a key enters the cache only after passing it.
    if (auto it = state.cache.find({key, kind}); it != state.cache.end()) return it->second;
    if (!IsSafePath(path)) return nullptr;
    auto loader = state.loaders.find(kind);
    if (loader == state.loaders.end()) {
        Log::Error(std::string("no loader for ") + AssetKindName(kind) + " assets (" + key + ")");
        return nullptr;
    }
    std::filesystem::path file = Resolve(path, kind);
    if (file.empty()) return nullptr;
    // Counted before the call, so loaders that fail or throw count too.
    ++state.loaderCalls;
    std::shared_ptr<Asset> asset;
    try {
        asset = loader->second.loader(file, key);
    } catch (const std::exception& e) {
        Log::Error(file.string() + ": " + e.what());
        asset = nullptr;
    } catch (...) {
        Log::Error(file.string() + ": the loader failed");
        asset = nullptr;
    }
    // Failures aren't cached; the next load of the path tries the file again.
    if (asset) state.cache[{key, kind}] = asset;
    return asset;
}

ResourceRequest Resources::LoadAsync(std::string_view path, AssetKind kind) {
    auto request = std::make_shared<ResourceRequest::State>();
    request->path = std::string(path);
    request->kind = kind;
    // The path isn't checked here; a refused or missing one shows up as a finished request with a
    // null asset.
    State().issuedThisFrame.push_back(request);
    return ResourceRequest(request);
}

void Resources::CompletePendingRequests() {
    ResourceState& state = State();
    // Requests issued during the previous frame complete now; those issued from here on wait a frame.
    std::vector<std::shared_ptr<ResourceRequest::State>> due;
    // Swapping empties the shared queue first, so a loader that calls LoadAsync during the loop
    // adds to the next batch and doesn't disturb this iteration.
    due.swap(state.issuedThisFrame);
    for (auto& request : due) {
        request->asset = Load(request->path, request->kind);
        // Set even when the load failed, so code waiting on isDone doesn't wait forever.
        request->done = true;
    }
}

void Resources::Unload(const std::shared_ptr<Asset>& asset) {
    if (!asset) return;
    auto& cache = State().cache;
    // Walks the whole cache because a loader may return one asset for several keys; erase hands
    // back the next valid iterator.
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->second == asset) {
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

bool Resources::Unload(std::string_view path, AssetKind kind) {
    return State().cache.erase({std::string(path), kind}) != 0;
}

void Resources::UnloadAll() {
    State().cache.clear();
    State().issuedThisFrame.clear();
}

int Resources::LoaderCalls() {
    return State().loaderCalls;
}

size_t Resources::CachedCount(std::optional<AssetKind> kind) {
    const auto& cache = State().cache;
    if (!kind) return cache.size();
    return static_cast<size_t>(std::count_if(cache.begin(), cache.end(),
                                             [&](const auto& entry) { return entry.first.second == *kind; }));
}

bool Resources::IsCached(std::string_view path, AssetKind kind) {
    return State().cache.count({std::string(path), kind}) != 0;
}

}  // namespace engine
