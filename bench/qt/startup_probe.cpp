// Starts a program under the X server in $DISPLAY and reports how long it took until its
// window titled "Quorvel For PowerBuilder" was mapped, and the program's peak resident
// memory (VmHWM) once it has settled. No window manager is expected.
//
// Usage: startup_probe <program> [arguments...]    prints: <milliseconds> <peak KiB>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string title = "Quorvel For PowerBuilder";

// Waits for the server's answer. The length 256 counts 32-bit units, so at most 1024 bytes are
// read. A window already gone, a missing property or one of another type all give an empty string.
// The value carries no terminating zero, hence the explicit length.
std::string windowName(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    auto cookie = xcb_get_property(c, 0, w, property, type, 0, 256);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    std::string name;
    if (reply) {
        name.assign(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
        std::free(reply);
    }
    return name;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// The kernel writes a line such as "VmHWM:   51200 kB"; strtol starts after the six characters of
// the label, skips the blanks and stops at the unit, giving 51200. Returns -1 when no such line
// can be read.
long peakKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_probe <program> [arguments...]\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Has to take effect before the fork, or a quick program could map its window unseen. The atom
    // replies below arrive only after the server has handled this request.
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    xcb_flush(c);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's argv[0] is the program's path, and execv does not search PATH for it.
        execv(argv[1], argv + 1);
        std::perror("exec");
        _exit(127);
    }

    double elapsed = -1;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (elapsed < 0) {
        // The queue is asked before the socket: xcb may already have read events while windowName
        // waited for a reply, and poll would not report those.
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            if (poll(&fd, 1, 20000) <= 0)
                break; // no window within 20 s
            continue;
        }
        // The top bit only marks events sent by another client, so it is masked off.
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (windowName(c, map->window, netWmName, utf8) == title
                || windowName(c, map->window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) == title)
                elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        std::free(event);
    }
    // Let it settle (first paint, the rest of start-up) before reading its peak.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Read before the kill, since an ended process no longer has this figure.
    const long peak = peakKiB(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(c);
    // Checked only now, so that the child is ended and reaped on failure too.
    if (elapsed < 0) {
        std::fprintf(stderr, "the window never appeared\n");
        return 1;
    }
    std::printf("%.1f %ld\n", elapsed, peak);
    return 0;
}
