#pragma once

// What the native benchmarks see of a program from outside: the X server's
// word of its top-level window being mapped with a caption and first drawn
// into (the DAMAGE extension), and the process's memory as /proc tells it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// An X connection that hears of every top-level window the server maps,
// and of the first drawing into it (the DAMAGE extension).
class MapWatch {
public:
    explicit MapWatch(std::string_view caption) : display_(XOpenDisplay(nullptr)), caption_(caption) {
        if (!display_) throw std::runtime_error("cannot open the X display");
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error))
            throw std::runtime_error("the X server has no DAMAGE extension to see drawing with");
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~MapWatch() { XCloseDisplay(display_); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // Forgets what was mapped before a run starts.
    void Drain() {
        XSync(display_, False);
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            Track(event);
        }
        mapped_ = 0;
    }

    // The time at which a window of process `pid` was mapped with the
    // caption (or got it, if mapped first); nothing if none within `timeout`.
    std::optional<Clock::time_point> WaitForWindow(int pid, std::chrono::milliseconds timeout) {
        std::vector<Window> mappedUntitled;
        const auto found = Wait(timeout, [&](const XEvent& event) {
            if (event.type == MapNotify && OfProcess(event.xmap.window, pid)) {
                if (Titled(event.xmap.window)) return mapped_ = event.xmap.window;
                // Told of its caption from now on, in case it comes later.
                XSelectInput(display_, event.xmap.window, PropertyChangeMask);
                mappedUntitled.push_back(event.xmap.window);
                if (Titled(event.xmap.window)) return mapped_ = event.xmap.window;
            } else if (event.type == PropertyNotify &&
                       std::ranges::count(mappedUntitled, event.xproperty.window) &&
                       Titled(event.xproperty.window)) {
                return mapped_ = event.xproperty.window;
            }
            return Window{0};
        });
        return found;
    }

    // The time at which the program first drew into the window that
    // WaitForWindow found; nothing if it drew nothing within `timeout`.
    std::optional<Clock::time_point> WaitForDrawing(std::chrono::milliseconds timeout) {
        if (!mapped_) return std::nullopt;
        return Wait(timeout, [&](const XEvent& event) {
            const bool drawn = event.type == damageEvent_ + XDamageNotify &&
                               reinterpret_cast<const XDamageNotifyEvent&>(event).drawable == mapped_;
            return drawn ? mapped_ : Window{0};
        });
    }

private:
    // Handles events until `found` names a window for one of them, and
    // returns the moment that event was read.
    template <class Found>
    std::optional<Clock::time_point> Wait(std::chrono::milliseconds timeout, Found found) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                const auto now = Clock::now();
                Track(event);
                if (found(event)) return now;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= std::chrono::milliseconds::zero()) return std::nullopt;
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        }
    }

    // Every top-level window is watched for drawing from its creation on,
    // so that none is missed between its map and our hearing of the map.
    // The server frees a window's damage record with the window.
    void Track(const XEvent& event) {
        if (event.type == CreateNotify)
            XDamageCreate(display_, event.xcreatewindow.window, XDamageReportNonEmpty);
    }

    bool OfProcess(Window window, int pid) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        const bool ours =
            XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), 0, 1, False,
                               XA_CARDINAL, &type, &format, &items, &left, &data) == Success &&
            data && items == 1 && static_cast<int>(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data) XFree(data);
        return ours;
    }
    bool Titled(Window window) {
        char* name = nullptr;
        const bool titled = XFetchName(display_, window, &name) && name && caption_ == name;
        if (name) XFree(name);
        return titled;
    }

    Display* display_;
    std::string caption_;
    int damageEvent_ = 0;
    Window mapped_ = 0;
};

// What /proc says of a process's memory, in KiB: the pages it alone maps
// (its unique set, USS), all it has resident (RSS), and the pages it alone
// has written (private dirty), which other processes mapping the same
// libraries do not make shared.
struct Memory {
    double UniqueKiB = 0, ResidentKiB = 0, DirtyKiB = 0;
};

inline std::optional<Memory> MemoryOf(int pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    Memory memory;
    bool read = false;
    // Lines of "Name:  value kB", after one that names the address range.
    std::string line;
    while (std::getline(rollup, line)) {
        char name[64];
        double kib = 0;
        if (std::sscanf(line.c_str(), "%63s %lf kB", name, &kib) != 2) continue;
        const std::string_view field = name;
        if (field == "Rss:") memory.ResidentKiB = kib, read = true;
        if (field == "Private_Clean:" || field == "Private_Dirty:") memory.UniqueKiB += kib;
        if (field == "Private_Dirty:") memory.DirtyKiB += kib;
    }
    if (!read) return std::nullopt;
    return memory;
}

// Whether a process other than `pid` and this one maps Qt's core library.
// The pages of Qt that it uses too then count as shared, not in USS; on a
// shared machine that happens whenever another Qt program runs.
inline bool AnotherQtProgramRuns(int pid) {
    const std::string self = std::to_string(getpid()), measured = std::to_string(pid);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos || name == self || name == measured)
            continue;
        std::ifstream maps(entry.path() / "maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find("/libQt6Core.so") != std::string::npos) return true;
    }
    return false;
}

}  // namespace bench
