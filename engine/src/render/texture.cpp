#include "engine/texture.h"

#include <png.h>

#include <cstring>

#include "engine/files.h"
#include "engine/log.h"

namespace eng {

std::function<void(Texture&)> Texture::destroyHook;

Texture::Texture(std::string name, int width, int height, std::vector<uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(rgba)) {}

Texture::~Texture() {
    if (destroyHook) destroyHook(*this);
}

void Texture::replacePixels(int width, int height, std::vector<uint8_t> rgba) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
}

bool decodePng(const std::vector<uint8_t>& bytes, int& width, int& height,
               std::vector<uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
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

Ptr<Texture> TextureCache::addImage(const std::string& file) {
    if (Texture* cached = find(file)) return cached;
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
    Ptr<Texture> texture = make<Texture>(file, w, h, std::move(rgba));
    textures_[file] = texture;
    return texture;
}

Texture* TextureCache::find(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::add(const std::string& key, Texture* texture) {
    textures_[key] = texture;
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& kv) { return kv.second->refCount() == 1; });
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

std::vector<Texture*> TextureCache::textures() const {
    std::vector<Texture*> out;
    for (const auto& kv : textures_) out.push_back(kv.second.get());
    return out;
}

}  // namespace eng
