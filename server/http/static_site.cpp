/*
 * Maps a request path to a file under the site root and fills in the response that sends it. The
 * path is checked as text first, then the plain file must exist, and only then is a compressed
 * sibling considered. Size, ETag and descriptor all come from the form chosen, while the content
 * type comes from the plain name. The descriptor is opened last, so a 304 answer carries none.
 */
#include "http/static_site.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace tpserver {
namespace {

// Whether the path stays inside the site: no empty, "." or ".." segment, no hidden names.
bool isSitePath(std::string_view path) {
    // The path arrives percent-decoded, so it can hold any byte. A NUL would end the name early in
    // the C calls that take it, making them see another path than the one checked here.
    if (!path.starts_with('/') || path.find('\0') != std::string_view::npos ||
        path.find('\\') != std::string_view::npos)
        return false;
    path.remove_prefix(1);
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        // Refusing a leading dot covers ".", ".." and hidden names at once. "//a" fails on its
        // empty first segment, while "/a/" passes because nothing is left to check after its last
        // slash.
        if (segment.empty() || segment.front() == '.') return false;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return true;
}

// Whether an Accept-Encoding header admits `coding` (present, and not with q=0).
bool accepts(std::string_view header, std::string_view coding) {
    while (!header.empty()) {
        size_t comma = header.find(',');
        std::string_view item = header.substr(0, comma);
        header.remove_prefix(comma == std::string_view::npos ? header.size() : comma + 1);
        size_t semicolon = item.find(';');
        std::string_view name = item.substr(0, semicolon);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        // The first item naming the coding decides. For "gzip;q=0, br", gzip is refused by its
        // zero weight and br is accepted for having none.
        if (name != coding) continue;
        if (semicolon == std::string_view::npos) return true;
        std::string_view params = item.substr(semicolon + 1);
        size_t q = params.find("q=");
        if (q == std::string_view::npos) return true;
        // strtod needs a terminated string, which a view into the header is not. A "q=" with no
        // number after it reads as 0 and refuses the coding.
        std::string value(params.substr(q + 2));
        return std::strtod(value.c_str(), nullptr) > 0;
    }
    return false;
}

// stat follows symbolic links, so a link to a regular file counts; a directory does not.
bool regularFile(const std::string& path, struct stat& info) {
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

const char* contentTypeOf(const std::string& name) {
    static const struct {
        const char* extension;
        const char* type;
    } kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".txt", "text/plain; charset=utf-8"},
        {".script", "text/plain; charset=utf-8"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
        {".wav", "audio/wav"},
        {".ogg", "audio/ogg"},
        {".mp3", "audio/mpeg"},
    };
    for (const auto& entry : kTypes) {
        // The dot is part of each suffix, so "a.mjs" does not match ".js" and the table's order
        // does not matter. Case does: "A.PNG" gets the fallback type.
        if (std::string_view(name).ends_with(entry.extension)) return entry.type;
    }
    return "application/octet-stream";  // the web build's .data packs among others
}

bool serveSiteFile(const std::string& root, const HttpRequest& req, HttpResponse& res) {
    std::string path = req.path;
    if (path.ends_with('/')) path += "index.html";
    if (!isSitePath(path)) return false;
    std::string file = root + path;
    struct stat info {};
    // The plain file is required even when a compressed form will be sent, so a lone "app.js.br"
    // does not answer for "/app.js".
    if (!regularFile(file, info)) return false;

    // The precompressed forms, best first.
    const struct {
        const char* coding;
        const char* suffix;
    } kEncodings[] = {{"br", ".br"}, {"gzip", ".gz"}};
    std::string served = file;
    const char* coding = nullptr;
    bool compressedExists = false;
    for (const auto& encoding : kEncodings) {
        struct stat packed {};
        if (!regularFile(file + encoding.suffix, packed)) continue;
        compressedExists = true;
        if (!coding && accepts(req.acceptEncoding, encoding.coding)) {
            served = file + encoding.suffix;
            coding = encoding.coding;
            // From here the size and time describe the compressed file; keeping the plain file's
            // would announce the wrong length and share one ETag between two bodies.
            info = packed;
        }
    }

    char tag[80];
    std::snprintf(tag, sizeof tag, "\"%llx-%llx%s%s\"", (unsigned long long)info.st_size,
                  (unsigned long long)info.st_mtim.tv_sec * 1000000000ull + info.st_mtim.tv_nsec,
                  coding ? "-" : "", coding ? coding : "");
    res.header("Content-Type", contentTypeOf(file));
    res.header("Cache-Control", "no-cache");
    res.header("ETag", tag);
    // Set even when the plain form is sent, since another client could get a compressed one from
    // the same address and a cache must keep them apart.
    if (compressedExists) res.header("Vary", "Accept-Encoding");
    if (coding) res.header("Content-Encoding", coding);
    if (req.ifNoneMatch == tag) {
        res.status = 304;
        return true;
    }
    int fd = ::open(served.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    res.status = 200;
    // Ownership of the descriptor passes to the response here.
    res.fileFd = fd;
    res.fileSize = uint64_t(info.st_size);
    return true;
}

}  // namespace tpserver
