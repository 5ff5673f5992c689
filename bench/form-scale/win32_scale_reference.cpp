// The scale benchmark's forms on the bare Win32 API, with no library: the
// same controls at the same places with the same captions, in the message
// font, with the icon and, through the manifest, common controls 6; the
// choices of a group are its children, as the program makes them.
//
//   form-scale-win32 buttons|mixed COUNT [--phases FILE]
//
// With --phases it times making the windows and showing them, once each,
// writes the nanoseconds to FILE (nothing to decode: 0) and ends.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "reference/reference_window.h"
#include "scale_layout.h"

namespace {

constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_CONTROLPARENT;
int clicks = 0;

HWND Add(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style, RECT place,
         HFONT font) {
    HWND window = CreateWindowExW(
        0, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, place.left, place.top,
        place.right, place.bottom, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return window;
}

WNDPROC groupButtonProc;

// A group box that parents its choices passes their notifications on.
LRESULT CALLBACK GroupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) return SendMessageW(GetParent(window), message, wParam, lParam);
    return CallWindowProcW(groupButtonProc, window, message, wParam, lParam);
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) ++clicks;
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void Make(HWND form, const scale::Control& control, HFONT font) {
    const std::wstring caption(control.Caption.begin(), control.Caption.end());
    const RECT place{control.Left, control.Top, control.Width, control.Height};
    switch (control.Kind) {
        case scale::ControlKind::Button:
            Add(form, WC_BUTTONW, caption, BS_PUSHBUTTON | WS_TABSTOP, place, font);
            break;
        case scale::ControlKind::CheckBox:
            Add(form, WC_BUTTONW, caption, BS_CHECKBOX | WS_TABSTOP, place, font);
            break;
        case scale::ControlKind::Label:
            Add(form, WC_STATICW, caption, SS_LEFT | SS_NOPREFIX, place, font);
            break;
        case scale::ControlKind::RadioGroup: {
            HWND group = Add(form, WC_BUTTONW, caption, BS_GROUPBOX | WS_CLIPCHILDREN, place, font);
            groupButtonProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(group, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GroupProc)));
            // As the program lays them out in a group of this size.
            Add(group, WC_BUTTONW, L"Blue", BS_RADIOBUTTON | WS_TABSTOP, {8, 13, 169, 45}, font);
            Add(group, WC_BUTTONW, L"Red", BS_RADIOBUTTON | WS_TABSTOP, {8, 58, 169, 45}, font);
            break;
        }
    }
}

double Nanoseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1e9 / static_cast<double>(frequency.QuadPart);
}

}  // namespace

constexpr wchar_t FormClassName[] = L"ScaleReferenceForm";

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    const scale::Arguments arguments = scale::ParseArguments(__argc, __argv);
    HFONT font = reference::StartAndMakeMessageFont();
    reference::RegisterFormClass(instance, FormProc, FormClassName);

    LARGE_INTEGER start, built, shown;
    QueryPerformanceCounter(&start);
    RECT frame{0, 0, scale::FormWidth, scale::FormHeight};
    AdjustWindowRectEx(&frame, FormStyle, FALSE, FormExStyle);
    HWND form = CreateWindowExW(FormExStyle, FormClassName, L"Form1", FormStyle, scale::FormLeft,
                                scale::FormTop, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, instance, nullptr);
    for (const scale::Control& control : scale::Controls(arguments.Set, arguments.Count))
        Make(form, control, font);
    QueryPerformanceCounter(&built);
    ShowWindow(form, show);
    MSG message;
    if (arguments.PhasesPath) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        QueryPerformanceCounter(&shown);
        scale::WritePhases(arguments.PhasesPath, 0, Nanoseconds(start, built), Nanoseconds(built, shown));
        return 0;
    }
    const int status = reference::RunMessageLoop(form);
    DeleteObject(font);
    return status;
}
