#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace eng {

class Texture;
class TextureCache;

// Whoever keeps a copy of textures of its own (a renderer's GPU textures): told as each of them
// is destroyed, so that it can free its copy.
class TextureHolder {
  public:
    virtual void textureDestroyed(Texture& texture) = 0;

  protected:
    ~TextureHolder() = default;
};

// An RGBA image (rows from the top). Renderers upload it and keep their own handle.
//
// A picture may instead lie on an atlas page, a larger texture it shares with other pictures so
// that they are drawn together: it then has no pixels of its own, and its rectangles are offset
// into the page when drawn. It keeps its page alive.
class Texture : public Ref {
  public:
    Texture(std::string name, int width, int height, std::vector<uint8_t> rgba);
    // A picture of width x height on `page`, its top left corner at (x, y) of the page.
    Texture(std::string name, int width, int height, Texture* page, int x, int y);
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {float(width_), float(height_)}; }
    // The pixels; empty for a picture on an atlas page (its page has them).
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Replaces the image; renderers upload it again when the version changes.
    void replacePixels(int width, int height, std::vector<uint8_t> rgba);
    uint64_t version() const { return version_; }

    // The texture whose pixels are drawn: the atlas page, or this texture itself.
    Texture* page() { return page_ ? page_.get() : this; }
    const Texture* page() const { return page_ ? page_.get() : this; }
    // `rect` of this picture (pixels) in its page's pixels.
    Rect rectInPage(const Rect& rect) const {
        return {rect.minX() + offset_.x, rect.minY() + offset_.y, rect.size.width,
                rect.size.height};
    }

    // A point (pixels) whose neighbourhood is opaque white, so that a colour fill can be drawn
    // from this texture without switching to another; none when the texture has no such spot.
    const std::optional<Vec2>& whiteSpot() const { return whiteSpot_; }
    void setWhiteSpot(Vec2 at) { whiteSpot_ = at; }

    // Pixels of rows [top, bottom) were written in place (the size is unchanged): renderers may
    // upload just those rows.
    void rowsChanged(int top, int bottom);
    // Edits of the pixels in place: the vector to write to, then rowsChanged.
    std::vector<uint8_t>& pixelsToEdit() { return pixels_; }
    // The rows changed since the last call, or none when the whole image must be uploaded
    // (it is new, or was replaced). For the renderer that uploads it.
    std::optional<std::pair<int, int>> takeChangedRows();

    // The renderer's copy: its handle (a GL texture name; 0 when not uploaded), the version it
    // holds, and the holder that made it, which is told when this texture is destroyed.
    uintptr_t rendererHandle = 0;
    uint64_t uploadedVersion = 0;
    TextureHolder* holder = nullptr;

  protected:
    // Told by each picture on this page as it is destroyed: its rectangle is free again.
    virtual void pictureGone(const Texture& picture) { (void)picture; }

  private:
    friend class TextureCache;
    TextureCache* cache_ = nullptr;  // the cache that knows this texture by name

    std::string name_;
    int width_, height_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
    Ptr<Texture> page_;
    Vec2 offset_;
    std::optional<Vec2> whiteSpot_;
    std::optional<std::pair<int, int>> changedRows_;
    bool wholeChanged_ = true;
};

// Decodes a PNG file; empty when the file is missing or not a valid PNG.
bool decodePng(const std::vector<uint8_t>& bytes, int& width, int& height,
               std::vector<uint8_t>& rgba);

class TextureAtlas;

// Textures by file name. Pictures are packed into shared atlas pages as they are loaded (those
// too large for a page keep a texture of their own). Purging drops only the cache's references:
// a texture that a sprite still uses stays alive, with its page, and stays findable, so asking
// for it again gives the same texture instead of decoding the file again. The atlas keeps the
// pages that pictures in use (glyphs too) still lie on.
class TextureCache {
  public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of an image file (through the file lookup); null, with a log line, when the
    // file is missing or unreadable.
    Ptr<Texture> addImage(const std::string& file);
    // The texture known by `file`: held by the cache, or purged from it but still in use.
    Texture* find(const std::string& file) const;
    void add(const std::string& key, Texture* texture);
    // Drops textures that nothing but the cache holds.
    void removeUnusedTextures();
    // Drops every reference the cache holds.
    void removeAllTextures();
    // Every texture the cache holds.
    std::vector<Texture*> textures() const;
    TextureAtlas& atlas() { return *atlas_; }
    // Pictures loaded from now on keep no pixels (for a host whose renderer draws none); their
    // sizes and places on the pages are as ever.
    void setKeepsPixels(bool keep);

  private:
    friend class Texture;
    void forget(const Texture& texture);

    std::unordered_map<std::string, Ptr<Texture>> textures_;
    // Every texture handed out by name that is still alive, held by the cache or not.
    std::unordered_map<std::string, Texture*> known_;
    std::unique_ptr<TextureAtlas> atlas_;
};

}  // namespace eng
