/*
 * Finds resource files by name, reads them whole, and picks and creates the directory for written
 * data. Lookups combine the resource root with the search paths, and the reading methods go
 * through that lookup. Directories are stored with a trailing slash, so paths are built by plain
 * joining.
 */
#include "engine/platform/FileUtils.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"

namespace engine {
namespace {
// An empty string stays empty, since adding a slash would turn "no directory" into the file system
// root.
std::string withSlash(std::string d) {
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}
bool isRegularFile(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    root_ = withSlash(dir);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths) searchPaths_.push_back(withSlash(p));
}

// The first match wins, in search path order, with the bare root tried last. With root "res/" and
// search path "hd/", "a.png" is looked for as "res/hd/a.png", then "res/a.png". An absolute search
// path ignores the root, and an absolute name skips the search altogether.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name[0] == '/') return isRegularFile(name) ? name : std::string();
    for (const auto& sp : searchPaths_) {
        std::string base = sp.size() && sp[0] == '/' ? sp : root_ + sp;
        std::string full = base + name;
        if (isRegularFile(full)) return full;
    }
    std::string full = root_ + name;
    if (isRegularFile(full)) return full;
    return {};
}

bool FileUtils::readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    // `out` is assigned only once the file has been opened, so a failed open leaves the caller's
    // string as it was.
    out = ss.str();
    return true;
}

bool FileUtils::fileExists(const std::string& path) {
    return isRegularFile(path);
}

bool FileUtils::getFileData(const std::string& name, std::string& out) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) {
        Log::line("FileUtils: resource \"%s\" not found", name.c_str());
        return false;
    }
    if (!readWholeFile(full, out)) {
        Log::line("FileUtils: cannot read \"%s\"", full.c_str());
        return false;
    }
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string s;
    // The result is dropped, so a missing file and an empty one both give "".
    getFileData(name, s);
    return s;
}

bool FileUtils::makeDirectories(const std::string& dir) {
    std::string path;
    std::stringstream ss(dir);
    std::string part;
    if (!dir.empty() && dir[0] == '/') path = "/";
    while (std::getline(ss, part, '/')) {
        // Skips the empty parts made by leading or doubled slashes: "/a//b" creates "/a/" and then
        // "/a/b/".
        if (part.empty()) continue;
        path += part + "/";
        if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
            Log::line("FileUtils: cannot create directory \"%s\": %s", path.c_str(),
                      strerror(errno));
            return false;
        }
    }
    return true;
}

std::string FileUtils::defaultWritablePath() {
    const char* xdg = getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over and HOME is tried next.
    if (xdg && *xdg == '/') return withSlash(xdg) + "sprout/";
    const char* home = getenv("HOME");
    if (home && *home) return withSlash(home) + ".local/share/sprout/";
    return "/tmp/sprout/";
}

std::string FileUtils::getWritablePath() const {
    std::string w = writable_.empty() ? defaultWritablePath() : writable_;
    // Runs on each call, and the path is returned even if creation fails, so callers must still
    // check their own writes.
    makeDirectories(w);
    return w;
}

void FileUtils::setWritablePath(const std::string& dir) {
    // An empty `dir` brings back the default path.
    writable_ = withSlash(dir);
}

}  // namespace engine
