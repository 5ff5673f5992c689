// A small command-line hand for scripts (screenshots): finds the program's
// window and clicks its controls as a user would.
//
//   act window           waits for the window "Form1"; prints its screen
//                        rectangle as "left top width height"
//   act click CAPTION    clicks the control with that caption and waits until
//                        it has the focus, which shows the click was handled

#include <cstdio>
#include <string>

#include "desktop.h"

using namespace blackbox;

namespace {

HWND FindForm() {
    HWND form = nullptr;
    WaitUntil([&] {
        form = FindWindowW(nullptr, L"Form1");
        return form && IsWindowVisible(form);
    });
    return form;
}

std::wstring Wide(const char* text) {
    std::wstring result(std::char_traits<char>::length(text) + 1, L'\0');
    result.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), static_cast<int>(result.size())) - 1));
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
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
        Click(control);
        const bool handled = WaitUntil([&] { return FocusedWindow(form) == control; });
        // Away from the controls, so that none is drawn hot.
        SetCursorPos(0, 0);
        return handled ? 0 : 1;
    }
    std::fprintf(stderr, "usage: act window | act click CAPTION\n");
    return 2;
}
