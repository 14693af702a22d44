/*
 * Runs the game binary as a child process on a script and turns its output into data a test can
 * check, with helpers for temporary folders and PNG sizes. A run writes its script into a fresh
 * folder, reads standard output to the end, deletes the folder and then splits the text into
 * lines. Folders are also recorded in a process-wide list that an exit handler clears.
 */
#include "support/GameRun.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {
// Every folder made for this test process, removed when it exits (a test may remove its own
// sooner).
std::vector<std::string>& madeFolders() {
    // Allocated once and never deleted, so the exit handler, registered with it on first use, can
    // still read the list.
    static std::vector<std::string>* folders = [] {
        auto* made = new std::vector<std::string>();
        std::atexit([] {
            std::error_code ignored;
            for (const std::string& dir : madeFolders()) std::filesystem::remove_all(dir, ignored);
        });
        return made;
    }();
    return *folders;
}
}  // namespace

std::string makeTempDir(const char* prefix) {
    std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    // mkdtemp fills in the X's in place, so it needs a writable, terminated copy.
    buf.push_back('\0');
    const char* d = mkdtemp(buf.data());
    if (!d) return "/tmp";
    madeFolders().push_back(d);
    return d;
}

GameRun runGame(const std::string& script, const std::string& flags) {
    std::string dir = makeTempDir();
    std::string scriptPath = dir + "/script.txt";
    std::ofstream(scriptPath) << script;
    std::string writable =
        flags.find("--writable") == std::string::npos ? " --writable " + dir + "/w" : "";
    std::string cmd = std::string(SPROUT_BIN) + " --headless" + writable + " --script " +
                      scriptPath + " " + flags + " 2>/dev/null";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string out;
    char buf[1 << 16];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Output was read to its end first, so the child cannot stall on a full pipe.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);  // the script and the writable folder
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(start, end - start);
        start = end + 1;
        // Blank lines enter neither vector, so raw[i] and lines[i] describe the same line.
        if (line.empty()) continue;
        r.raw.push_back(line);
        Json::Value v;
        std::string errs;
        if (reader->parse(line.data(), line.data() + line.size(), &v, &errs)) {
            r.lines.push_back(v);
        } else {
            r.lines.push_back(Json::Value("unparsable: " + line));
        }
    }
    return r;
}

bool pngSize(const std::string& path, unsigned& w, unsigned& h) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so this branch releases both the structs and the
    // file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    w = png_get_image_width(png, info);
    h = png_get_image_height(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    return true;
}
