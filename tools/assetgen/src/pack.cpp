/*
 * Encodes pictures and sounds, writes them to the output folder and records their names. The
 * recorded name is the one the game asks for, while the private write takes the shipped name; the
 * two differ for ".m4a" sounds.
 */
#include "pack.h"

#include <fstream>
#include <stdexcept>

#include "audio.h"
#include "manifest.h"

namespace assetgen {

void Pack::picture(const std::string& name, const Canvas& c) {
    const std::vector<unsigned char> png = encodePng(c);
    names_.insert(name);
    write(name, png.data(), png.size());
}

void Pack::sound(const std::string& name, const std::vector<float>& samples, int rate) {
    const std::vector<unsigned char> wav = encodeWav(samples, rate);
    names_.insert(name);
    write(shippedName(name), wav.data(), wav.size());
}

void Pack::file(const std::string& name, const std::vector<unsigned char>& bytes) {
    names_.insert(name);
    write(name, bytes.data(), bytes.size());
}

void Pack::file(const std::string& name, const std::string& text) {
    names_.insert(name);
    write(name, text.data(), text.size());
}

// Replaces any existing file. A failed open leaves the stream in a failed state too, so the one
// check after writing covers both cases.
void Pack::write(const std::string& shipped, const void* data, size_t size) {
    const std::filesystem::path path = dir_ / shipped;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace assetgen
