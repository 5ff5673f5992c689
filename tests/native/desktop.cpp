/*
 * Starts a program and works it as a user at an X display would: it sends pointer and key events
 * through XTest, finds windows, reads their icons and the screen's pixels, and asks windows to
 * close. Process holds the child and its exit status; Desktop holds the display connection.
 * Accessible objects say where to click, while X window ids serve to activate, move and close.
 * Input is flushed but not waited for, so a caller has to wait for the effect itself.
 */
#include "desktop.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

// POSIX leaves this declaration to the program. Passing it on gives the child this process's
// environment, DISPLAY included.
extern char** environ;

namespace native {

std::string ProgramPath(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || !*value) throw std::runtime_error(std::string(variable) + " is not set");
    return value;
}

// Expects `spawn` to return an error number, as posix_spawn does, and not -1 with errno. EAGAIN
// and ENOMEM are shortages that may pass and get one more try, whose result stands; another error,
// such as ENOENT for a wrong path, is returned at once.
int SpawnRetryingSystemFailure(const std::function<int()>& spawn, std::string_view what) {
    const int error = spawn();
    if (error != EAGAIN && error != ENOMEM) return error;
    std::fprintf(stderr, "note: the system could not start %.*s (%s); trying once more\n",
                 static_cast<int>(what.size()), what.data(), std::strerror(error));
    return spawn();
}

Process::Process(const std::string& path, const std::string& standardError) {
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With no file name the child shares this process's standard error; a file left from an
    // earlier run is emptied.
    if (!standardError.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, standardError.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int error = SpawnRetryingSystemFailure(
        [&] { return posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ); }, path);
    posix_spawn_file_actions_destroy(&actions);
    // As the constructor throws, the destructor does not run, so it never signals a pid that was
    // not filled in.
    if (error != 0) throw std::runtime_error("cannot start " + path + " (" + std::strerror(error) + ")");
}

Process::~Process() {
    // Killed only while not yet reaped: until then the pid is still the child's, afterwards the
    // system may give it to another process. The wait that follows reaps it.
    if (Running()) {
        kill(pid_, SIGKILL);
        WaitForExit(5s);
    }
}

// Relies on WaitUntil testing its condition at least once even with no time to wait.
bool Process::Running() { return !WaitForExit(0ms).has_value(); }

std::optional<int> Process::WaitForExit(std::chrono::milliseconds timeout) {
    WaitUntil(
        [&] {
            // waitpid reports a child's end only once, so the status is kept for later calls.
            if (status_) return true;
            int raw = 0;
            if (waitpid(pid_, &raw, WNOHANG) != pid_) return false;
            // An end by signal is given as shells do: SIGKILL, 9, becomes 137.
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return true;
        },
        timeout);
    return status_;
}

Accessible WaitForApplication(int pid) {
    Accessible application;
    WaitUntil([&] {
        application = FindApplication(pid);
        return static_cast<bool>(application);
    });
    return application;
}

Accessible WaitForFrame(const Accessible& application, std::string_view caption) {
    Accessible frame;
    // The role passes over other objects that carry the same caption.
    WaitUntil(
        [&] { return static_cast<bool>(frame = FindDescendant(application, caption, ATSPI_ROLE_FRAME)); });
    return frame;
}

Desktop::Desktop() : display_(XOpenDisplay(nullptr)) {
    if (!display_) {
        const char* name = std::getenv("DISPLAY");
        throw std::runtime_error(std::string("cannot open the X display ") +
                                 (name ? name : "(DISPLAY is not set)"));
    }
}

Desktop::~Desktop() { XCloseDisplay(display_); }

void Desktop::MoveTo(int x, int y) {
    // -1 means the screen the pointer is on. The last argument is a delay, and CurrentTime is 0,
    // so the event is sent at once.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XFlush(display_);
}

void Desktop::ClickAt(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
}

void Desktop::Click(const Accessible& object) {
    const ScreenRect rect = object.Extents();
    // The middle of the object: Left 200 and Width 120 give 260. An object without extents gives
    // 0, 0.
    ClickAt(rect.Left + rect.Width / 2, rect.Top + rect.Height / 2);
}

void Desktop::PressKey(unsigned long keysym, Modifiers held) {
    auto key = [&](unsigned long sym, bool down) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down ? True : False, CurrentTime);
    };
    if (held.Control) key(XK_Control_L, true);
    if (held.Shift) key(XK_Shift_L, true);
    key(keysym, true);
    key(keysym, false);
    // Released in reverse order after the key; a modifier left down would change all later input
    // on the display.
    if (held.Shift) key(XK_Shift_L, false);
    if (held.Control) key(XK_Control_L, false);
    XFlush(display_);
}

namespace {

unsigned long KeysymOf(cases::Key key) {
    switch (key) {
        case cases::Key::Tab:
            return XK_Tab;
        case cases::Key::Space:
            return XK_space;
        case cases::Key::Enter:
            return XK_Return;
        case cases::Key::Up:
            return XK_Up;
        case cases::Key::Down:
            return XK_Down;
        case cases::Key::Left:
            return XK_Left;
        case cases::Key::Right:
            return XK_Right;
    }
    return 0;
}

}  // namespace

void Desktop::Act(cases::Action action, const Accessible& target) {
    const std::optional<cases::Keystroke> press = cases::KeystrokeOf(action);
    // An action without a keystroke is a click. A keystroke ignores `target` and goes to whatever
    // has the focus.
    if (!press) return Click(target);
    PressKey(KeysymOf(press->Pressed), {.Shift = press->Shift, .Control = press->Control});
}

std::vector<std::uint32_t> Desktop::Pixels(const ScreenRect& area) {
    std::vector<std::uint32_t> pixels;
    if (area.Width <= 0 || area.Height <= 0) return pixels;
    // Read from the root window, so the result is what the screen shows, other windows on top
    // included. The area must lie within the screen, or the server answers with BadMatch.
    XImage* image =
        XGetImage(display_, DefaultRootWindow(display_), area.Left, area.Top,
                  static_cast<unsigned>(area.Width), static_cast<unsigned>(area.Height), AllPlanes, ZPixmap);
    if (!image) return pixels;
    // Row by row, so pixel x, y is at y * Width + x. The mask keeps the low 24 bits, so that extra
    // bits above them do not make equal colours differ.
    for (int y = 0; y < area.Height; ++y)
        for (int x = 0; x < area.Width; ++x)
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

namespace {

// A window may go while the tree is walked, and the requests about it then
// fail with BadWindow, whose default handling ends the process. While the
// walk lasts such a window is passed over; any other error is still told.
class GoneWindowsPassedOver {
public:
    explicit GoneWindowsPassedOver(Display* display)
        : display_(display), previous_(XSetErrorHandler(PassOver)) {}
    ~GoneWindowsPassedOver() {
        // Errors arrive later than the requests that cause them; this brings in those still under
        // way before the old handler, which may end the process, is back.
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    GoneWindowsPassedOver(const GoneWindowsPassedOver&) = delete;
    GoneWindowsPassedOver& operator=(const GoneWindowsPassedOver&) = delete;

private:
    static int PassOver(Display* display, XErrorEvent* error) {
        if (error->error_code == BadWindow) return 0;
        char text[256] = {};
        XGetErrorText(display, error->error_code, text, sizeof(text));
        std::fprintf(stderr, "X error while looking for a window: %s\n", text);
        return 0;
    }

    Display* display_;
    XErrorHandler previous_;
};

}  // namespace

// Searches the tree, since a window manager puts each top-level window
// inside a frame of its own.
Window Desktop::FindWindow(int pid, std::string_view title) {
    const GoneWindowsPassedOver passedOver(display_);
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    std::vector<Window> pending{DefaultRootWindow(display_)};
    while (!pending.empty()) {
        // Xlib lists children from the bottom of the stack to the top, so taking the last one
        // looks at the topmost window first.
        const Window window = pending.back();
        pending.pop_back();
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        // Xlib hands over 32-bit values as longs, hence the cast. `data` can be set even when the
        // other conditions fail, so it is freed whatever the outcome.
        const bool ours = XGetWindowProperty(display_, window, pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                             &format, &items, &left, &data) == Success &&
                          data && items == 1 &&
                          static_cast<int>(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data) XFree(data);
        char* name = nullptr;
        const bool named = ours && XFetchName(display_, window, &name) && name && title == name;
        if (name) XFree(name);
        if (named) return window;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, window, &root, &parent, &children, &count) && children) {
            pending.insert(pending.end(), children, children + count);
            XFree(children);
        }
    }
    return 0;
}

std::vector<Desktop::Icon> Desktop::WindowIcons(Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::vector<Icon> icons;
    // The length counts 32-bit units, so up to 1 << 24 values are fetched.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_ICON", False), 0, 1L << 24, False,
                           XA_CARDINAL, &type, &format, &items, &left, &data) != Success ||
        !data)
        return icons;
    // 32-bit properties come as longs: width, height, then the pixels, per image.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    // A 16 by 16 image takes 2 + 256 values, so the next header is at 258. An image that claims
    // more values than are left ends the loop, and those read before it are still returned.
    for (unsigned long at = 0; at + 2 <= items;) {
        Icon icon{static_cast<int>(values[at]), static_cast<int>(values[at + 1]), {}};
        const unsigned long count =
            static_cast<unsigned long>(icon.Width) * static_cast<unsigned long>(icon.Height);
        at += 2;
        if (at + count > items) break;
        for (unsigned long i = 0; i < count; ++i)
            icon.Argb.push_back(static_cast<std::uint32_t>(values[at + i]));
        at += count;
        icons.push_back(std::move(icon));
    }
    XFree(data);
    return icons;
}

void Desktop::Activate(Window window) {
    XRaiseWindow(display_, window);
    // The window has to be viewable, or the server answers with BadMatch. If it goes later, the
    // focus passes to its parent.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XFlush(display_);
}

void Desktop::RequestClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // The message a window manager sends for its close button. With an empty mask it goes to the
    // client that created the window, which may still decline to close.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

void Desktop::CloseAndWait(Process& program, Window window) {
    // The window of a program that has ended is gone, and a message to it would raise BadWindow. A
    // program still running after the 5 seconds is left to the Process destructor.
    if (program.Running()) {
        RequestClose(window);
        program.WaitForExit(5s);
    }
}

void Desktop::MoveResize(Window window, int left, int top, int width, int height) {
    // A request only: a window manager may change or refuse it. Width and height must be above 0.
    XMoveResizeWindow(display_, window, left, top, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XFlush(display_);
}

}  // namespace native
