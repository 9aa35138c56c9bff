#pragma once
// A picture the renderer samples: an Image plus how it is filtered and wrapped. Loaded from PNG
// files for AssetKind::Texture ("Textures/Wood" -> Textures/Wood.png), or made by code.

#include <memory>
#include <string>

#include "engine/io/Resources.h"
#include "engine/render/GpuResource.h"
#include "engine/render/Image.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Clamp, Repeat };

class Texture final : public Asset, public GpuResource {
public:
    static constexpr AssetKind Kind = AssetKind::Texture;

    Texture(std::string path, Image image);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    // One channel: a coverage mask (font atlases), sampled as white with that alpha.
    bool isAlphaOnly() const { return m_image.channels() == 1; }
    const Image& image() const { return m_image; }
    // For edits; marks the texture changed so devices upload it again.
    Image& EditImage() {
        MarkChanged();
        return m_image;
    }

    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Clamp;
    bool mipmaps = false;  // with Trilinear filtering

    // Shared stand-ins: plain white, and a soft round spot (the default particle).
    static const std::shared_ptr<Texture>& White();
    static const std::shared_ptr<Texture>& SoftDot();

private:
    Image m_image;
};

// Registers the loaders for textures, sprites and fonts with the resource loader (done at start-up;
// calling it again is harmless).
void RegisterRenderAssetLoaders();

}  // namespace engine
