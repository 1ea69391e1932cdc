/*
 * Holds pictures, with pixels of their own or as a place on an atlas page, records changed rows
 * for the uploader, decodes PNG data and caches images by name. In the cache, textures_ owns
 * references, while known_ holds plain pointers that also find textures textures_ has let go but
 * others still use. A texture's destructor removes it from known_ through cache_, so those
 * pointers do not dangle.
 */
#include "engine/texture.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/texture_atlas.h"

namespace eng {

Texture::Texture(std::string name, int width, int height, std::vector<uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(rgba)) {}

Texture::Texture(std::string name, int width, int height, Texture* page, int x, int y)
    : name_(std::move(name)), width_(width), height_(height), page_(page), offset_(x, y) {}

Texture::~Texture() {
    if (holder) holder->textureDestroyed(*this);
    if (cache_) cache_->forget(*this);
    if (page_) page_->pictureGone(*this);
}

void Texture::replacePixels(int width, int height, std::vector<uint8_t> rgba) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
    // Outranks any row range until the next takeChangedRows, since a range alone would miss the
    // other new rows.
    wholeChanged_ = true;
}

void Texture::rowsChanged(int top, int bottom) {
    ++version_;
    // One range covers all edits: {2, 5} and then {9, 12} become {2, 12}, with the end row
    // excluded.
    if (changedRows_)
        changedRows_ = {std::min(changedRows_->first, top), std::max(changedRows_->second, bottom)};
    else
        changedRows_ = {top, bottom};
}

std::optional<std::pair<int, int>> Texture::takeChangedRows() {
    // Null tells the caller to take the whole texture as changed, also when no rows were recorded.
    std::optional<std::pair<int, int>> rows = wholeChanged_ ? std::nullopt : changedRows_;
    wholeChanged_ = false;
    changedRows_.reset();
    return rows;
}

bool decodePng(const std::vector<uint8_t>& bytes, int& width, int& height,
               std::vector<uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // Must come before PNG_IMAGE_SIZE, which depends on it: at four bytes a pixel, 100 x 50 needs
    // 20000.
    image.format = PNG_FORMAT_RGBA;
    // Refuse absurd sizes rather than allocating gigabytes for a hostile header.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return false;
    }
    std::vector<uint8_t> out(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    rgba = std::move(out);
    return true;
}

TextureCache::TextureCache() : atlas_(std::make_unique<TextureAtlas>()) {}

TextureCache::~TextureCache() {
    // textures_ is destroyed after this body, and a texture dying then must not call back into
    // this cache.
    for (auto& [key, texture] : known_) texture->cache_ = nullptr;
}

Ptr<Texture> TextureCache::addImage(const std::string& file) {
    if (Texture* known = find(file)) {
        // The texture may have been dropped from textures_ while in use elsewhere; this takes a
        // reference again without reading the file.
        textures_[file] = known;
        return known;
    }
    auto bytes = files::readFile(file);
    if (!bytes) {
        log::line("texture: file not found: " + file);
        return nullptr;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!decodePng(*bytes, w, h, rgba)) {
        log::line("texture: not a readable PNG image: " + file);
        return nullptr;
    }
    Ptr<Texture> texture = atlas_->add(file, w, h, rgba);
    add(file, texture.get());
    return texture;
}

Texture* TextureCache::find(const std::string& file) const {
    auto it = known_.find(file);
    return it == known_.end() ? nullptr : it->second;
}

void TextureCache::add(const std::string& key, Texture* texture) {
    if (!texture) return;
    // A texture is known under one cache's names only.
    if (texture->cache_ && texture->cache_ != this) texture->cache_->forget(*texture);
    texture->cache_ = this;
    known_[key] = texture;
    textures_[key] = texture;
}

void TextureCache::forget(const Texture& texture) {
    // Compared by pointer, since one texture can have several keys and a key may have passed to
    // another texture.
    std::erase_if(known_, [&](const auto& kv) { return kv.second == &texture; });
}

void TextureCache::removeUnusedTextures() {
    // A count of one means only textures_ holds it. Pictures go before pages, because
    // dropUnusedPages keeps a page that has references besides the atlas's own.
    std::erase_if(textures_, [](const auto& kv) { return kv.second->refCount() == 1; });
    atlas_->dropUnusedPages();
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    atlas_->dropUnusedPages();
}

void TextureCache::setKeepsPixels(bool keep) {
    atlas_->setKeepsPixels(keep);
}

std::vector<Texture*> TextureCache::textures() const {
    std::vector<Texture*> out;
    for (const auto& kv : textures_) out.push_back(kv.second.get());
    return out;
}

}  // namespace eng
