/*
 * Loads assets by kind: each loader joins its fixed prefix and the asset name into a path and
 * leaves the cache lookup, the load and the logging to LoadTyped. A null result means the asset
 * could not be delivered as that kind.
 */
#include "game/services/ResourceManager.h"

#include "game/core/GlobalConst.h"

namespace peckish {

ENGINE_COMPONENT(ResourceManager);

// Takes the full path with its prefix, since that is the cache key. A path that is not cached is
// ignored.
void ResourceManager::UnloadAsset(const std::string& path) {
    auto it = _loadeds.find(path);
    if (it == _loadeds.end()) return;
    // Unload comes before the erase, which drops the cache's own reference and invalidates the
    // iterator.
    engine::Resources::Unload(it->second);
    _loadeds.erase(it);
}

std::shared_ptr<engine::Template> ResourceManager::LoadUI(const std::string& assetName) {
    // The prefix is joined without a separator.
    return LoadTyped<engine::Template>(GlobalConst::PATH_UI, assetName);
}

std::shared_ptr<engine::AudioClip> ResourceManager::LoadAudioClip(const std::string& assetName) {
    return LoadTyped<engine::AudioClip>(GlobalConst::PATH_SOUND, assetName);
}

std::shared_ptr<engine::BytesAsset> ResourceManager::LoadBytes(const std::string& assetName) {
    return LoadTyped<engine::BytesAsset>(GlobalConst::PATH_CONFIG, assetName);
}

std::shared_ptr<engine::Template> ResourceManager::LoadEffectObj(const std::string& assetName) {
    return LoadTyped<engine::Template>(GlobalConst::PATH_EFFECT, assetName);
}

std::shared_ptr<engine::AnimationClip> ResourceManager::LoadAnimationClip(const std::string& assetName) {
    return LoadTyped<engine::AnimationClip>(GlobalConst::PATH_ANIMATOR, assetName);
}

std::shared_ptr<engine::Sprite> ResourceManager::LoadSprite(const std::string& assetName) {
    return LoadTyped<engine::Sprite>(GlobalConst::PATH_IMAGE, assetName);
}

std::shared_ptr<engine::Texture> ResourceManager::LoadTexture(const std::string& assetName) {
    return LoadTyped<engine::Texture>(GlobalConst::PATH_IMAGE, assetName);
}

std::shared_ptr<engine::Font> ResourceManager::LoadFont(const std::string& assetName) {
    return LoadTyped<engine::Font>(GlobalConst::PATH_FONT, assetName);
}

}  // namespace peckish
