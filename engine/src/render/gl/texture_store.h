#pragma once

#include <unordered_map>

#include "engine/texture.h"
#include "render/gl/gl_api.h"

namespace eng::gl {

// The GL textures of the engine's textures. A texture is uploaded when first bound and again
// when its pixels change version; its GL name lives in Texture::rendererHandle, and the store is
// its holder, which frees the name when the texture goes.
class TextureStore : public TextureHolder {
  public:
    explicit TextureStore(const Api& api) : api_(&api) {}
    ~TextureStore() { forgetAll(); }
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // Reads the context's limits; call once the context is current.
    void init();
    // The GL name to draw `texture` with, uploading first when needed (counted in `uploads`);
    // 0, with a log line once, when the texture cannot be drawn (no pixels, too large).
    GLuint prepare(Texture& texture, unsigned& uploads);
    // Frees one texture's GL name (the texture is going away).
    void textureDestroyed(Texture& texture) override;
    // Frees every GL name (the context must be current).
    void releaseAll();
    // Drops every GL name without freeing it: the context that held them is gone.
    void forgetAll();
    // The pixels held in GL textures, in bytes.
    size_t bytes() const { return bytes_; }

  private:
    struct Entry {
        GLuint name = 0;
        int width = 0, height = 0;
        bool refused = false;
    };
    void upload(Texture& texture, Entry& entry, unsigned& uploads);

    const Api* api_;
    std::unordered_map<Texture*, Entry> entries_;
    GLint maxSize_ = 2048;
    size_t bytes_ = 0;
};

}  // namespace eng::gl
