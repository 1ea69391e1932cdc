#pragma once

#include <unordered_map>

#include "engine/texture.h"
#include "engine/texture_atlas.h"

namespace eng::gl {

// Small textures of their own (on no atlas page) copied onto pages of the renderer's own, so that
// quads drawn from several of them in turns still share draw calls. A copy follows its texture's
// pixels and goes with it.
class OwnPages : public TextureHolder {
  public:
    static constexpr int kLargest = 256;  // on a side, of a texture that is copied

    OwnPages() = default;
    ~OwnPages();
    OwnPages(const OwnPages&) = delete;
    OwnPages& operator=(const OwnPages&) = delete;

    // The picture to draw instead of `texture`; null when the texture is drawn as it is (it is
    // on a page already, large, without pixels, or uploaded on its own before).
    Texture* copyOf(Texture& texture);
    void textureDestroyed(Texture& texture) override;

  private:
    struct Copy {
        Ptr<Texture> picture;
        uint64_t version;
    };
    TextureAtlas atlas_;
    std::unordered_map<const Texture*, Copy> copies_;
};

}  // namespace eng::gl
