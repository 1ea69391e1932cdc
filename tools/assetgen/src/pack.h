// The output folder of the asset pack: every family of pictures and sounds writes through it, and
// it remembers what was written so the generator can compare the result with the manifest.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "canvas.h"
#include "text.h"

namespace assetgen {

class Pack {
  public:
    Pack(std::filesystem::path dir, const Fonts& fonts) : dir_(std::move(dir)), fonts_(fonts) {}

    const Fonts& fonts() const { return fonts_; }

    void picture(const std::string& name, const Canvas& c);
    // A sound under the name the game asks for; ".m4a" names ship as ".wav".
    void sound(const std::string& name, const std::vector<float>& samples, int rate);
    void file(const std::string& name, const std::vector<unsigned char>& bytes);
    void file(const std::string& name, const std::string& text);

    // Names as the game asks for them (".m4a" kept), in the order of a std::set.
    const std::set<std::string>& names() const { return names_; }

  private:
    void write(const std::string& shipped, const void* data, size_t size);

    std::filesystem::path dir_;
    const Fonts& fonts_;
    std::set<std::string> names_;
};

}  // namespace assetgen
