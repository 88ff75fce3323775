// Start of the desktop program against a bare Qt main window with seven tabs (bare_main_window,
// built beside it), on the X display of DISPLAY (scripts/startup starts Xvfb for it):
//
//   time to the visible main window   from the start of the process to the map of its first
//                                     top-level window, seen as an X event on the root window
//   peak resident memory              the process's VmHWM 1.5 s after its start
//
// The program starts with a temporary Home holding the whole draw archive and a tip list of
// twelve tips, and its own settings folder. Both programs start by turns, several times; the
// medians are printed with the ratio and its target (at most 1.5 times the bare window, for the
// time and for the memory). The machine may be shared: compare the ratio, not the times.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive_home.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
    double visibleMs = 0;  // to the map of the first top-level window
    long peakKb = 0;       // VmHWM 1.5 s after the start
};

long statusKb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) {
            long kb = 0;
            for (char c : line)
                if (c >= '0' && c <= '9') kb = kb * 10 + (c - '0');
            return kb;
        }
    return -1;
}

// Starts `argv` and waits for its first top-level window to be mapped.
std::optional<Start> measure(xcb_connection_t* x, const std::vector<std::string>& args,
                             const std::string& configHome) {
    // Events of windows mapped before this start are not ours.
    while (xcb_generic_event_t* e = xcb_poll_for_event(x)) free(e);
    const auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        // Qt's notes on stderr (no runtime folder, no audio) would drown the figures.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDOUT_FILENO), dup2(quiet, STDERR_FILENO);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::optional<Start> result;
    const int fd = xcb_get_file_descriptor(x);
    const auto deadline = t0 + std::chrono::seconds(30);
    while (!result && Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 100);
        while (xcb_generic_event_t* e = xcb_poll_for_event(x)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (!m->override_redirect && !result)
                    result = Start{std::chrono::duration<double, std::milli>(Clock::now() - t0).count(), 0};
            }
            free(e);
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "%s endete vor seinem Fenster\n", args[0].c_str());
            return std::nullopt;
        }
    }
    if (result) {
        std::this_thread::sleep_until(t0 + std::chrono::milliseconds(1500));
        result->peakKb = statusKb(pid, "VmHWM");
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return result;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 7;
    if (argc > 1) rounds = std::max(1, std::atoi(argv[1]));
    if (!std::getenv("DISPLAY")) {
        std::printf("Startmessung übersprungen: kein DISPLAY (scripts/startup startet Xvfb dafür)\n");
        return 0;
    }
    ArchiveHome home("quintor-bench-startup");
    if (!home.error.empty()) {
        std::printf("Startmessung übersprungen: %s\n", home.error.c_str());
        return 0;
    }
    {
        // Twelve tips, as the last run left them.
        std::ofstream tips(home.home + "tipps.txt", std::ios::binary);
        const char* lines[] = {"03,11,19,27,35,43", "05,12,17,23,34,41", "01,09,18,26,38,47", "02,14,21,29,33,45",
                               "04,10,16,30,39,48", "06,13,22,28,36,44", "07,15,20,31,40,49", "08,17,24,32,37,42",
                               "03,12,25,29,41,46", "01,11,22,33,44,49", "02,13,24,35,40,48", "05,16,27,38,43,47"};
        for (const char* l : lines) tips << l << ":Normal\r\n";
    }
    const std::string configHome = home.home + "config";
    std::filesystem::create_directories(configHome);

    int screen = 0;
    xcb_connection_t* x = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "Keine Verbindung zum X-Server %s\n", std::getenv("DISPLAY"));
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x));
    for (int i = 0; i < screen; ++i) xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    const std::vector<std::string> program = {QUINTOR_PROGRAM, "--home", home.home};
    const std::vector<std::string> bare = {BARE_PROGRAM};
    // A first start of each fills the file cache; it is not counted.
    measure(x, program, configHome);
    measure(x, bare, configHome);
    std::vector<double> programMs, bareMs, programKb, bareKb, timeRatios, memoryRatios;
    for (int i = 0; i < rounds; ++i) {
        auto p = measure(x, program, configHome);
        auto b = measure(x, bare, configHome);
        if (!p || !b) {
            std::fprintf(stderr, "Start ohne sichtbares Fenster\n");
            return 1;
        }
        std::printf("  Runde %d: Programm %.0f ms, %ld kB; leeres Fenster %.0f ms, %ld kB\n", i + 1, p->visibleMs,
                    p->peakKb, b->visibleMs, b->peakKb);
        programMs.push_back(p->visibleMs), bareMs.push_back(b->visibleMs);
        programKb.push_back(static_cast<double>(p->peakKb)), bareKb.push_back(static_cast<double>(b->peakKb));
        timeRatios.push_back(p->visibleMs / b->visibleMs);
        memoryRatios.push_back(static_cast<double>(p->peakKb) / static_cast<double>(b->peakKb));
    }
    xcb_disconnect(x);
    const double t = median(timeRatios), m = median(memoryRatios);
    std::printf("Start bis zum sichtbaren Hauptfenster: %.0f ms gegen %.0f ms (Mediane), %.2f-fach (Ziel höchstens 1,5) %s\n",
                median(programMs), median(bareMs), t, t <= 1.5 ? "erfüllt" : "VERFEHLT");
    std::printf("Höchster belegter Speicher 1,5 s nach dem Start: %.1f MB gegen %.1f MB, %.2f-fach (Ziel höchstens 1,5) %s\n",
                median(programKb) / 1024, median(bareKb) / 1024, m, m <= 1.5 ? "erfüllt" : "VERFEHLT");
    return 0;
}
