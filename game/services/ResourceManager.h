#pragma once
// Cached loading of assets by kind under fixed path prefixes. Every asset loaded through the manager
// stays in its cache, keyed by its full path, until UnloadAsset; failed loads are not cached.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Template.h"
#include "game/core/MonoSingleton.h"

namespace peckish {

class ResourceManager : public MonoSingleton<ResourceManager> {
public:
    template <class T>
    std::shared_ptr<T> Load(const std::string& path) {
        if (auto it = _loadeds.find(path); it != _loadeds.end())
            return std::dynamic_pointer_cast<T>(it->second);
        std::shared_ptr<T> asset = engine::Resources::Load<T>(path);
        if (!asset) {
            LogMissing(path);
            return nullptr;
        }
        _loadeds[path] = asset;
        return asset;
    }

    template <class T>
    void LoadAsync(const std::string& path, std::function<void(std::shared_ptr<T>)> endcall) {
        if (endcall) {
            if (auto it = _loadeds.find(path); it != _loadeds.end()) {
                endcall(std::dynamic_pointer_cast<T>(it->second));
                return;
            }
        }
        if (std::find(_loadings.begin(), _loadings.end(), path) != _loadings.end()) return;
        _loadings.push_back(path);
        StartCoroutine(StartLoad<T>(path, std::move(endcall)));
    }

    void UnloadAsset(const std::string& path);

    std::shared_ptr<engine::Template> LoadUI(const std::string& assetName);
    std::shared_ptr<engine::AudioClip> LoadAudioClip(const std::string& assetName);
    std::shared_ptr<engine::BytesAsset> LoadBytes(const std::string& assetName);
    std::shared_ptr<engine::Template> LoadEffectObj(const std::string& assetName);
    std::shared_ptr<engine::AnimationClip> LoadAnimationClip(const std::string& assetName);
    std::shared_ptr<engine::Sprite> LoadSprite(const std::string& assetName);
    std::shared_ptr<engine::Texture> LoadTexture(const std::string& assetName);
    std::shared_ptr<engine::Font> LoadFont(const std::string& assetName);

    // The cache, for tests.
    bool IsCached(const std::string& path) const { return _loadeds.count(path) != 0; }
    bool IsLoading(const std::string& path) const {
        return std::find(_loadings.begin(), _loadings.end(), path) != _loadings.end();
    }

    // The text logged for a path that yields no asset: the path and " asset == null pls check the path".
    static void LogMissing(const std::string& path) {
        engine::Log::Error(path + " asset == null pls check the path");
    }

protected:
    template <class T>
    std::shared_ptr<T> LoadTyped(const char* prefix, const std::string& assetName) {
        std::string path = std::string(prefix) + assetName;
        std::shared_ptr<T> asset = Load<T>(path);
        if (!asset) LogMissing(path);
        return asset;
    }

private:
    template <class T>
    engine::Routine StartLoad(std::string path, std::function<void(std::shared_ptr<T>)> endcall) {
        engine::ResourceRequest request = engine::Resources::LoadAsync(path, T::Kind);
        const engine::WaitUntil done{[request] { return request.isDone(); }};
        co_await done;
        std::erase(_loadings, path);
        std::shared_ptr<T> asset = request.As<T>();
        if (!asset) {
            if (endcall) endcall(nullptr);
            LogMissing(path);
            co_return;
        }
        if (endcall) endcall(asset);
        // A synchronous load of the same path may have cached it meanwhile: keep one entry.
        _loadeds.emplace(path, asset);
    }

    std::map<std::string, std::shared_ptr<engine::Asset>> _loadeds;
    std::vector<std::string> _loadings;
};

}  // namespace peckish
