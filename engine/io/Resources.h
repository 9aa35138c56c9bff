#pragma once
// The resource loader over the content root. A resource path such as "Prefabs/UI/MainUI" or
// "Sound/hiton" names a file under the root whatever its extension. Each asset kind has a loader
// registered by the module that owns it (templates by the scene, sprites by the renderer, clips by
// audio). Paths come from tables and content, which are outside data: a path with a ".." segment,
// an absolute path or a backslash is refused with a logged error.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AssetKind { Template, Bytes, Sprite, Texture, AudioClip, Font, AnimationClip, AnimatorController };

const char* AssetKindName(AssetKind kind);

class Asset {
public:
    Asset(AssetKind kind, std::string path) : m_kind(kind), m_path(std::move(path)) {}
    virtual ~Asset() = default;
    AssetKind kind() const { return m_kind; }
    const std::string& path() const { return m_path; }

private:
    AssetKind m_kind;
    std::string m_path;
};

// Raw bytes of a file (config tables, level records).
class BytesAsset final : public Asset {
public:
    static constexpr AssetKind Kind = AssetKind::Bytes;
    BytesAsset(std::string path, std::vector<uint8_t> bytes)
        : Asset(Kind, std::move(path)), m_bytes(std::move(bytes)) {}
    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    std::string_view text() const { return {reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size()}; }

private:
    std::vector<uint8_t> m_bytes;
};

// An asynchronous load: done in a later frame than the request.
class ResourceRequest {
public:
    struct State {
        std::string path;
        AssetKind kind;
        bool done = false;
        std::shared_ptr<Asset> asset;
    };
    ResourceRequest() = default;
    explicit ResourceRequest(std::shared_ptr<State> s) : m_state(std::move(s)) {}
    bool isDone() const { return !m_state || m_state->done; }
    const std::shared_ptr<Asset>& asset() const;
    template <class T>
    std::shared_ptr<T> As() const {
        return std::dynamic_pointer_cast<T>(asset());
    }

private:
    std::shared_ptr<State> m_state;
};

class Resources {
public:
    // Reads the file and makes the asset, or returns null (and may log why).
    using Loader =
        std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, const std::string& path)>;

    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();

    // Extensions are tried in order ("json", "png"); an empty list accepts any file of that name.
    static void RegisterLoader(AssetKind kind, std::vector<std::string> extensions, Loader loader);

    // Synchronous load; a second load of the same path and kind returns the same asset until it is
    // unloaded. Null when the path is refused, no file matches or the loader fails.
    static std::shared_ptr<Asset> Load(std::string_view path, AssetKind kind);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(Load(path, T::Kind));
    }
    static ResourceRequest LoadAsync(std::string_view path, AssetKind kind);
    // Unloading drops the cache's hold only: whoever holds the asset keeps a working asset, and the
    // next load of its path reads the file again (a new asset).
    static void Unload(const std::shared_ptr<Asset>& asset);
    // Unloads the asset cached for this path and kind; false when none is.
    static bool Unload(std::string_view path, AssetKind kind);
    static void UnloadAll();

    // Engine side: completes the asynchronous requests made before this frame.
    static void CompletePendingRequests();

    // Whether a resource path may be used; refused ones are logged.
    static bool IsSafePath(std::string_view path);
    // The file a resource path names, or empty.
    static std::filesystem::path Resolve(std::string_view path, AssetKind kind);

    // Loads that reached a loader (cache hits excluded), for tests of caching layers.
    static int LoaderCalls();
    // Assets the cache holds, of one kind or of all kinds; for tests and the soak's report.
    static size_t CachedCount(std::optional<AssetKind> kind = std::nullopt);
    static bool IsCached(std::string_view path, AssetKind kind);
};

}  // namespace engine
