/*
 * Turns engine textures into GL textures on demand and counts their bytes. prepare answers from
 * the texture's own fields when they are current, then from the entry map, and otherwise calls
 * upload and records the result on the texture. Making the store the holder lets the texture's
 * destructor reach textureDestroyed. init, uploads and deletions need a current context.
 */
#include "render/gl/texture_store.h"

#include <algorithm>

#include "engine/log.h"

namespace eng::gl {

void TextureStore::init() {
    api_->GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize_);
}

GLuint TextureStore::prepare(Texture& texture, unsigned& uploads) {
    // Most quads draw from a texture uploaded already: no lookup for those.
    if (texture.holder == this && texture.rendererHandle &&
        texture.uploadedVersion == texture.version())
        return GLuint(texture.rendererHandle);
    Entry& entry = entries_[&texture];
    if (entry.name && texture.uploadedVersion == texture.version()) return entry.name;
    // A refusal stands for the version it was made for, so it is logged once and tried again only
    // after the pixels change.
    if (entry.refused && texture.uploadedVersion == texture.version()) return 0;
    upload(texture, entry, uploads);
    texture.rendererHandle = entry.name;
    texture.uploadedVersion = texture.version();
    texture.holder = this;
    return entry.name;
}

void TextureStore::upload(Texture& texture, Entry& entry, unsigned& uploads) {
    int w = texture.width(), h = texture.height();
    bool usable = w > 0 && h > 0 && w <= maxSize_ && h <= maxSize_ &&
                  texture.pixels().size() >= size_t(w) * size_t(h) * 4;
    if (!usable) {
        log::line("renderer: cannot draw texture " + texture.name() + " (" + std::to_string(w) +
                  " x " + std::to_string(h) + ", largest allowed " + std::to_string(maxSize_) +
                  ")");
        if (entry.name) api_->DeleteTextures(1, &entry.name);
        // The entry's size is zero if nothing was uploaded, so nothing is subtracted then.
        bytes_ -= size_t(entry.width) * size_t(entry.height) * 4;
        entry = Entry{};
        entry.refused = true;
        return;
    }
    entry.refused = false;
    if (!entry.name) {
        api_->GenTextures(1, &entry.name);
        api_->BindTexture(GL_TEXTURE_2D, entry.name);
        // Clamped and not mipmapped, so any size works on OpenGL ES 2.0 too.
        api_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        api_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        api_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        api_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        api_->BindTexture(GL_TEXTURE_2D, entry.name);
    }
    const uint8_t* pixels = texture.pixels().data();
    // Taken even when the whole texture is sent below, so that rows already uploaded are not
    // reported again next time.
    std::optional<std::pair<int, int>> rows = texture.takeChangedRows();
    if (entry.width == w && entry.height == h) {
        // Only the rows written since the last upload, when the texture knows them.
        int top = rows ? std::clamp(rows->first, 0, h) : 0;
        // Clamping from top keeps the row count from going negative. Rows {10, 14} of a 4 x 12
        // texture give top 10 and bottom 12: two rows, read from byte 160.
        int bottom = rows ? std::clamp(rows->second, top, h) : h;
        api_->TexSubImage2D(GL_TEXTURE_2D, 0, 0, top, w, bottom - top, GL_RGBA, GL_UNSIGNED_BYTE,
                            pixels + size_t(top) * size_t(w) * 4);
    } else {
        api_->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        bytes_ += size_t(w) * size_t(h) * 4;
        // The entry still has the old size here: 64 x 64 growing to 64 x 128 adds 32768 and takes
        // off 16384.
        bytes_ -= size_t(entry.width) * size_t(entry.height) * 4;
        entry.width = w;
        entry.height = h;
    }
    ++uploads;
}

void TextureStore::textureDestroyed(Texture& texture) {
    auto it = entries_.find(&texture);
    if (it == entries_.end()) return;
    if (it->second.name) api_->DeleteTextures(1, &it->second.name);
    bytes_ -= size_t(it->second.width) * size_t(it->second.height) * 4;
    entries_.erase(it);
}

void TextureStore::releaseAll() {
    for (auto& [texture, entry] : entries_) {
        if (entry.name) api_->DeleteTextures(1, &entry.name);
    }
    forgetAll();
}

void TextureStore::forgetAll() {
    for (auto& [texture, entry] : entries_) {
        // With its entry gone too, the texture is uploaded in full by the next prepare, as a new
        // entry's size is zero.
        texture->rendererHandle = 0;
        texture->uploadedVersion = 0;
        if (texture->holder == this) texture->holder = nullptr;
    }
    entries_.clear();
    bytes_ = 0;
}

}  // namespace eng::gl
