#pragma once
// A serialised reference to an asset by resource path ("Prefabs/Gold"); loaded on first use.

#include <memory>
#include <string>

#include "engine/io/Resources.h"

namespace engine {

template <class T>
class AssetRef {
public:
    AssetRef() = default;
    explicit AssetRef(std::string path) : m_path(std::move(path)) {}
    AssetRef(std::shared_ptr<T> asset) : m_asset(std::move(asset)) {
        if (m_asset) m_path = m_asset->path();
    }

    const std::string& path() const { return m_path; }
    bool empty() const { return m_path.empty() && !m_asset; }
    // The asset, loaded the first time; null when the path is empty or does not load.
    T* get() const {
        if (!m_asset && !m_path.empty()) m_asset = Resources::Load<T>(m_path);
        return m_asset.get();
    }
    const std::shared_ptr<T>& shared() const {
        get();
        return m_asset;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::string m_path;
    mutable std::shared_ptr<T> m_asset;
};

}  // namespace engine
