// Cold start: the game launched to show its first frame (the logo) and exit, against a plain
// SDL program that decodes the same logo with the same libpng call and draws it once
// (bench/coldstart/logo_reference.cpp), started alternately in the same run. Headless, the
// game draws with its software renderer and the reference through SDL's dummy video driver;
// in a window (when DISPLAY is set, e.g. under xvfb-run) both open a real window.
//
// Two times per launch: until the frame is shown (each prints a line then) and until the
// process has exited. Prints the medians and the game/reference ratios.
//
//   build/bench/bench_cold_start [launches]                    headless only without DISPLAY
//   bench/cold_start.sh [BUILD_DIR] [launches]                 headless and window (Xvfb)
// SPROUT_COLD_START_GAME=PATH times another build of the game (one that knows --frames).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Times {
    double shown = 0;   // ms until the frame line arrived
    double exited = 0;  // ms until the process had exited
    bool ok = false;
};

// Runs `argv` with `extraEnv` added to the environment, its standard output on a pipe and its
// standard error discarded.
Times launch(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    Times t;
    int out[2];
    if (pipe(out) != 0) return t;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& x : extraEnv) {
        std::string key = x.substr(0, x.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(key, 0) == 0; });
        env.push_back(x);
    }
    std::vector<char*> cargv, cenv;
    for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    for (const std::string& e : env) cenv.push_back(const_cast<char*>(e.c_str()));
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    auto start = Clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return t;
    }
    std::string text;
    char buf[256];
    bool shown = false;
    for (;;) {
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (!shown && text.find('\n') != std::string::npos) {
            shown = true;
            t.shown = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    t.exited = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    t.ok = shown && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           text.find("\"frames\":1") != std::string::npos;
    return t;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

struct Side {
    std::vector<std::string> argv, env;
    std::vector<double> shown, exited;
};

// Launches both sides alternately (each goes first every other time); false when a launch failed.
bool measure(const char* label, Side& game, Side& reference, int launches) {
    launch(game.argv, game.env);  // warm the page cache for both
    launch(reference.argv, reference.env);
    for (int i = 0; i < launches; ++i) {
        Side* order[2] = {&game, &reference};
        if (i % 2) std::swap(order[0], order[1]);
        for (Side* s : order) {
            Times t = launch(s->argv, s->env);
            if (!t.ok) {
                fprintf(stderr, "bench_cold_start: %s: \"%s\" did not show its frame\n", label,
                        s->argv[0].c_str());
                return false;
            }
            s->shown.push_back(t.shown);
            s->exited.push_back(t.exited);
        }
    }
    double gs = median(game.shown), rs = median(reference.shown);
    double ge = median(game.exited), re = median(reference.exited);
    printf("%-9s  frame shown: game %6.1f ms  reference %6.1f ms  ratio %.2f\n", label, gs, rs,
           gs / rs);
    printf("%-9s  exited:      game %6.1f ms  reference %6.1f ms  ratio %.2f\n", "", ge, re,
           ge / re);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int launches = argc > 1 ? std::max(1, atoi(argv[1])) : 41;
    const char* other = getenv("SPROUT_COLD_START_GAME");
    const std::string gameBin = other && *other ? other : SPROUT_GAME_BIN;
    const std::string resources = SPROUT_BENCH_RESOURCES;
    const std::string logo = resources + "/GameResHD/logo.png";
    std::filesystem::path writable =
        std::filesystem::temp_directory_path() / ("sprout-cold-start-" + std::to_string(getpid()));
    std::filesystem::create_directories(writable);

    printf("cold start, median of %d launches each, alternating (game: sprout --frames 1)\n",
           launches);
    bool ok = true;
    {
        Side game{{gameBin, "--headless", "--frames", "1", "--resources", resources, "--writable",
                   writable.string()},
                  {},
                  {},
                  {}};
        Side reference{
            {SPROUT_LOGO_REFERENCE_BIN, logo, "640x960"}, {"SDL_VIDEODRIVER=dummy"}, {}, {}};
        ok = measure("headless", game, reference, launches) && ok;
    }
    if (getenv("DISPLAY")) {
        Side game{
            {gameBin, "--frames", "1", "--resources", resources, "--writable", writable.string()},
            {},
            {},
            {}};
        Side reference{{SPROUT_LOGO_REFERENCE_BIN, logo, "640x960"}, {}, {}, {}};
        ok = measure("window", game, reference, launches) && ok;
    } else {
        printf("window     skipped: no DISPLAY (run under xvfb-run -a)\n");
    }
    std::filesystem::remove_all(writable);
    return ok ? 0 : 1;
}
