// Start-up of the program against a bare Qt main window (startup_bare_window: a menu bar, a toolbar and a table,
// an executable of its own that links only Qt Core, Gui and Widgets). Both are launched as they are, one after
// the other in alternating order, pair after pair, on the X display of DISPLAY; that display should have no
// window manager, so that the first window mapped is the child's own.
//
// For each launch: the wall time from the start of the process to the first window it maps (seen as the map
// event of the display), the processor time it used until then and its peak resident memory at that moment
// (VmHWM; the child is stopped on the map event, read and then ended). The medians and their ratios are printed,
// with the load average, since the machine's other work shows in the wall times far more than in the others.
//
// Run: Xvfb :17 -screen 0 1280x900x24 & DISPLAY=:17 build-release/bench/bench_startup [--pairs N] [--verbose]
// (--program PATH launches another build of the program, to compare builds against the same bare window.)
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Launch {
    double wallMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;
};

struct Display {
    xcb_connection_t* connection = nullptr;

    ~Display()
    {
        if (connection)
            xcb_disconnect(connection);
    }

    bool open()
    {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection))
            return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t cookie =
            xcb_change_window_attributes_checked(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(connection, cookie),
                                                                         &std::free);
        return !error;
    }

    // Drops the events of earlier children once the display has handled everything sent so far.
    void drain()
    {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            std::free(event);
    }

    // Waits for the first ordinary (not override-redirect) top-level window to be mapped; false on time-out or a
    // lost connection.
    bool waitForMap(int timeoutMs)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                    !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
                std::free(event);
                if (mapped)
                    return true;
            }
            if (xcb_connection_has_error(connection))
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                return false;
            poll(&fd, 1, int(left));
        }
    }
};

double peakMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

std::optional<Launch> launchOnce(Display& display, const std::string& program, char** env)
{
    display.drain();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env) != 0)
        return std::nullopt;
    const bool shown = display.waitForMap(60000);
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    kill(pid, SIGSTOP);
    Launch launch;
    launch.wallMs = wallMs;
    launch.peakMiB = peakMiB(pid);
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (!shown)
        return std::nullopt;
    launch.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return launch;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string bare = (here / "startup_bare_window").string();
    std::string program = (here.parent_path() / "vimbrel").string();
    int pairs = 30;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pairs" && i + 1 < argc)
            pairs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--verbose")
            verbose = true;
        else if (arg == "--program" && i + 1 < argc)
            program = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--pairs N] [--verbose] [--program PATH]   (on the X display of DISPLAY)\n",
                         argv[0]);
            return 1;
        }
    }
    Display display;
    if (!std::getenv("DISPLAY") || !display.open()) {
        std::fprintf(stderr, "bench_startup needs an X display in DISPLAY, e.g. Xvfb :17 & DISPLAY=:17\n");
        return 1;
    }

    // A fresh home with a preferences file that asks no question at launch.
    char homeTemplate[] = "/tmp/bench_startup.XXXXXX";
    if (!mkdtemp(homeTemplate))
        return 1;
    const fs::path home = homeTemplate;
    fs::create_directories(home / "Dorveth/Vimbrel");
    std::ofstream(home / "Dorveth/Vimbrel/Preferences.ini") << "\\FileVersion=\t2\n\\CheckForUpdatesAtLaunch=\t0\n";

    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) && entry.rfind("XDG_CONFIG_HOME=", 0) && entry.rfind("QT_QPA_PLATFORM=", 0) &&
            entry.rfind("XDG_RUNTIME_DIR=", 0))
            envText.push_back(entry);
    }
    envText.push_back("HOME=" + home.string());
    envText.push_back("XDG_CONFIG_HOME=" + home.string());
    envText.push_back("QT_QPA_PLATFORM=xcb");
    envText.push_back("XDG_RUNTIME_DIR=" + home.string());
    std::vector<char*> env;
    for (std::string& entry : envText)
        env.push_back(entry.data());
    env.push_back(nullptr);

    const std::string loadBefore = loadAverage();
    std::vector<Launch> results[2]; // 0: bare window, 1: program
    const std::string* paths[2] = {&bare, &program};
    int failures = 0;
    for (int pair = 0; pair < pairs; ++pair) {
        // Alternating order, so that neither always runs on the heels of the other.
        for (int k = 0; k < 2; ++k) {
            const int which = pair % 2 ? 1 - k : k;
            const std::optional<Launch> launch = launchOnce(display, *paths[which], env.data());
            if (!launch) {
                std::fprintf(stderr, "%s did not show a window\n", paths[which]->c_str());
                if (++failures > 3)
                    return 1;
                continue;
            }
            results[which].push_back(*launch);
            if (verbose)
                std::printf("pair %2d  %-7s %7.1f ms  %6.1f ms processor  %5.1f MiB\n", pair + 1,
                            which ? "program" : "bare", launch->wallMs, launch->cpuMs, launch->peakMiB);
        }
    }
    fs::remove_all(home);
    if (results[0].empty() || results[1].empty())
        return 1;

    auto column = [](const std::vector<Launch>& runs, double Launch::*field) {
        std::vector<double> values;
        for (const Launch& l : runs)
            values.push_back(l.*field);
        return median(values);
    };
    std::printf("start-up to the first shown window, medians of %zu and %zu launches in alternating pairs\n",
                results[0].size(), results[1].size());
    std::printf("load average before: %s, after: %s\n", loadBefore.c_str(), loadAverage().c_str());
    std::printf("%-16s %12s %12s %8s\n", "", "bare window", "program", "ratio");
    const struct {
        const char* name;
        double Launch::*field;
        const char* unit;
    } rows[] = {{"wall time", &Launch::wallMs, "ms"},
                {"processor time", &Launch::cpuMs, "ms"},
                {"peak memory", &Launch::peakMiB, "MiB"}};
    for (const auto& row : rows) {
        const double b = column(results[0], row.field);
        const double p = column(results[1], row.field);
        std::printf("%-16s %9.1f %-3s %8.1f %-3s %7.2fx\n", row.name, b, row.unit, p, row.unit, p / b);
    }
    return 0;
}
