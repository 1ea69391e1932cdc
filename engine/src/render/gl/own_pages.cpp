/*
 * Keeps copies of small standalone textures in an atlas: copyOf makes or refreshes a copy, and the
 * holder pointer it sets lets the texture's destructor remove the entry.
 */
#include "render/gl/own_pages.h"

namespace eng::gl {

OwnPages::~OwnPages() {
    // Textures can outlive this object; without this their destructors would call textureDestroyed
    // on it.
    for (auto& [texture, copy] : copies_) const_cast<Texture*>(texture)->holder = nullptr;
}

Texture* OwnPages::copyOf(Texture& texture) {
    if (texture.page() != &texture) return nullptr;  // a picture on a page
    if (texture.holder != this) {
        bool small = texture.width() <= kLargest && texture.height() <= kLargest;
        bool copyable = small && !texture.holder &&
                        texture.pixels().size() >= size_t(texture.width()) * texture.height() * 4;
        if (!copyable) return nullptr;
        texture.holder = this;
    }
    Copy& copy = copies_[&texture];
    // A new entry's picture is null, so the first call adds one whatever the version.
    if (!copy.picture || copy.version != texture.version()) {
        copy.picture =
            atlas_.add(texture.name(), texture.width(), texture.height(), texture.pixels());
        copy.version = texture.version();
    }
    return copy.picture.get();
}

void OwnPages::textureDestroyed(Texture& texture) {
    copies_.erase(&texture);
}

}  // namespace eng::gl
