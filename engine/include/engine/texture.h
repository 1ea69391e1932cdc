#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace eng {

// An RGBA image in memory (rows from the top). Renderers upload it and keep their own handle.
class Texture : public Ref {
  public:
    Texture(std::string name, int width, int height, std::vector<uint8_t> rgba);
    ~Texture() override;

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {float(width_), float(height_)}; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Replaces the image; renderers re-upload when the version changes.
    void replacePixels(int width, int height, std::vector<uint8_t> rgba);
    uint64_t version() const { return version_; }

    // The renderer's own handle (a GL texture name); 0 when not uploaded.
    uintptr_t rendererHandle = 0;
    uint64_t uploadedVersion = 0;
    // Called for every texture as it is destroyed, so a renderer can free its handle.
    static std::function<void(Texture&)> destroyHook;

  private:
    std::string name_;
    int width_, height_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

// Decodes a PNG file; empty when the file is missing or not a valid PNG.
bool decodePng(const std::vector<uint8_t>& bytes, int& width, int& height,
               std::vector<uint8_t>& rgba);

// Textures by file name. Purging drops only the cache's references: a texture that a sprite
// still uses stays alive and is cached again when next asked for.
class TextureCache {
  public:
    // The texture of an image file (through the file lookup); null, with a log line, when the
    // file is missing or unreadable.
    Ptr<Texture> addImage(const std::string& file);
    Texture* find(const std::string& file) const;
    void add(const std::string& key, Texture* texture);
    // Drops textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    // Every texture the cache holds (e.g. to upload them again after a context loss).
    std::vector<Texture*> textures() const;

  private:
    std::unordered_map<std::string, Ptr<Texture>> textures_;
};

}  // namespace eng
