/*
 * Turns asset names into paths of existing regular files and reads them whole. The folders to
 * search come from the environment, else from the installed folders, else from the build's
 * default, and callers may replace or extend them. They live in one mutex-guarded state; resolve
 * works on a copy of the list, and readFile goes through resolve.
 */
#include "engine/files.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string_view>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace eng::files {
namespace {

// An installed program has its pack in folders beside its own (TP_INSTALLED_ASSET_DIRS, relative
// to the folder of the running executable, separated by ':'); one run from the build tree has
// none there.
std::vector<std::string> installedPaths() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    std::vector<std::string> found;
    std::string_view list = TP_INSTALLED_ASSET_DIRS;
    // Takes one entry per turn. For "a:b" the first turn cuts "a" and removes two characters, the
    // second finds no ':' and so takes all of "b"; the min calls keep the cut and the removal
    // within the list. Folders that do not exist are left out.
    while (!list.empty()) {
        const size_t end = std::min(list.find(':'), list.size());
        const fs::path dir = (program.parent_path() / list.substr(0, end)).lexically_normal();
        if (fs::is_directory(dir, error)) found.push_back(dir.string());
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return found;
}

std::vector<std::string> defaultPaths() {
    const char* fromEnv = std::getenv("TP_ASSET_DIR");
    // A variable that is set but empty counts as unset. One that is set replaces the other folders
    // rather than adding to them.
    if (fromEnv && *fromEnv) return {fromEnv};
    std::vector<std::string> installed = installedPaths();
    if (!installed.empty()) return installed;
    return {TP_DEFAULT_ASSET_DIR};
}

// Built on the first call of state(), which is when the defaults are first worked out. Its paths
// are read and changed only under the mutex.
struct State {
    std::mutex mutex;
    std::vector<std::string> paths = defaultPaths();
};

State& state() {
    static State s;
    return s;
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::optional<std::string> findIn(const std::vector<std::string>& paths, const fs::path& name) {
    // An absolute name bypasses the search folders: it is found as it stands or not at all.
    if (name.is_absolute()) {
        if (isRegularFile(name)) return name.string();
        return std::nullopt;
    }
    for (const std::string& dir : paths) {
        fs::path candidate = fs::path(dir) / name;
        if (isRegularFile(candidate)) return candidate.string();
    }
    return std::nullopt;
}

// The game names its sounds in a compressed format we do not ship; the pack has Ogg or WAV.
bool hasSubstitutedSoundExtension(const fs::path& name) {
    std::string ext = name.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".m4a" || ext == ".mp3" || ext == ".caf";
}

}  // namespace

std::vector<std::string> searchPaths() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.paths;
}

void setSearchPaths(std::vector<std::string> paths) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.paths = std::move(paths);
}

void addSearchPath(std::string path) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.paths.push_back(std::move(path));
}

// Works the defaults out afresh, so a change to the environment since the start takes effect here.
void resetSearchPaths() {
    setSearchPaths(defaultPaths());
}

std::optional<std::string> resolve(const std::string& name) {
    // An embedded NUL would silently cut the name short in the system calls.
    if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
    // The copy lets the disk be probed without holding the lock.
    std::vector<std::string> paths = searchPaths();
    fs::path path(name);
    if (auto found = findIn(paths, path)) return found;
    if (!hasSubstitutedSoundExtension(path)) return std::nullopt;
    // The exact name has had its chance in every folder. Each extension then goes through all
    // folders before the next, so for "click.mp3" a click.ogg in the last folder wins over a
    // click.wav in the first.
    for (const char* ext : {".ogg", ".wav"}) {
        if (auto found = findIn(paths, fs::path(path).replace_extension(ext))) return found;
    }
    return std::nullopt;
}

// An empty file gives an empty vector, which is not the same as the nullopt of a name that does
// not resolve.
std::optional<std::vector<uint8_t>> readFile(const std::string& name) {
    std::optional<std::string> path = resolve(name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        log::line("files: cannot open " + *path);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) {
        log::line("files: read error in " + *path);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace eng::files
