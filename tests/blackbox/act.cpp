// A small command-line hand for scripts (screenshots): finds the program's
// window and clicks its controls as a user would.
//
//   act window           waits for the window "Form1"; prints its screen
//                        rectangle as "left top width height"
//   act click CAPTION    clicks the control with that caption and waits until
//                        it has the focus, which shows the click was handled
//   act run PROGRAM CAPTION...
//                        starts PROGRAM, clicks its controls with these
//                        captions in turn, closes its window and exits with
//                        the program's exit status

#include <cstdio>
#include <string>

#include "desktop.h"

using namespace blackbox;

namespace {

// Clicks `control` and waits until it has the focus, which shows that the
// click was handled; then moves the pointer away, so that none is drawn hot.
bool ClickAndWait(HWND form, HWND control) {
    Click(control);
    const bool handled = WaitUntil([&] { return FocusedWindow(form) == control; });
    SetCursorPos(0, 0);
    return handled;
}

HWND FindForm() {
    HWND form = nullptr;
    WaitUntil([&] {
        form = FindWindowW(nullptr, L"Form1");
        return form && IsWindowVisible(form);
    });
    return form;
}

}  // namespace

int Run(int argc, char** argv) {
    Process program(WindowsPath(argv[2]));
    HWND form = WaitForTopLevelWindow(program.Id(), L"", L"");
    if (!form) {
        std::fprintf(stderr, "act: %s shows no window\n", argv[2]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        HWND control = FindDescendant(form, Wide(argv[i]));
        if (!control || !ClickAndWait(form, control)) {
            std::fprintf(stderr, "act: cannot click %s\n", argv[i]);
            return 1;
        }
    }
    PostMessageW(form, WM_CLOSE, 0, 0);
    const std::optional<DWORD> status = program.WaitForExit();
    if (!status) {
        std::fprintf(stderr, "act: %s still runs after its window was closed\n", argv[2]);
        return 1;
    }
    return static_cast<int>(*status);
}

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "run" && argc >= 3) return Run(argc, argv);
    HWND form = FindForm();
    if (!form) {
        std::fprintf(stderr, "act: no window Form1\n");
        return 1;
    }
    if (command == "window" && argc == 2) {
        const RECT rect = ScreenRect(form);
        std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        return 0;
    }
    if (command == "click" && argc == 3) {
        HWND control = FindDescendant(form, Wide(argv[2]));
        if (!control) {
            std::fprintf(stderr, "act: no control %s\n", argv[2]);
            return 1;
        }
        return ClickAndWait(form, control) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: act window | act click CAPTION | act run PROGRAM CAPTION...\n");
    return 2;
}
