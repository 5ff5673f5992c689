// The program's window on the bare Win32 API: caption, place and client size,
// a group box with two radio buttons, and two push buttons that disable and
// enable the group and its choices, in the message font, with the icon and,
// through the manifest, common controls 6.
//
// Built twice: with CL_REFERENCE_CHOICES_IN_GROUP=0 the choices are the form's
// own children beside the group box, as in a dialog; with 1 they are children
// of the group box, as the program makes them, and the group box passes their
// clicks on to the form and paints its own inside, and no more of itself than
// a choice needs behind it.
#include <windows.h>

#include <commctrl.h>

#include <initializer_list>

#include "reference_window.h"

namespace {

enum ControlId { Group = 1, Blue, Red, Disable, Enable };

constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_CONTROLPARENT;
constexpr bool ChoicesInGroup = CL_REFERENCE_CHOICES_IN_GROUP != 0;
// Places as the program lays them out (left, top, width, height); the choices' places
// are in the group box.
constexpr RECT GroupPlace{50, 28, 185, 105};
constexpr RECT BluePlace{8, 13, 169, 45};
constexpr RECT RedPlace{8, 58, 169, 45};

struct Controls {
    HWND Group, Blue, Red;
};
Controls controls;
WNDPROC groupButtonProc;

HWND AddButton(HWND parent, const wchar_t* text, DWORD style, int id, RECT place, HFONT font) {
    HWND button = CreateWindowExW(0, WC_BUTTONW, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                                  place.left, place.top, place.right, place.bottom, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  GetModuleHandleW(nullptr), nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return button;
}

void EnableGroup(bool enabled) {
    for (HWND window : {controls.Group, controls.Blue, controls.Red})
        EnableWindow(window, enabled);
}

// Whether `area` of the group box lies where the choices are, inside its frame.
bool AmongTheChoices(const RECT& area) {
    return area.left >= BluePlace.left && area.top >= BluePlace.top &&
           area.right <= BluePlace.left + BluePlace.right && area.bottom <= RedPlace.top + RedPlace.bottom;
}

// The group box when it parents the choices: the button class neither passes
// their notifications on nor paints the inside of a group box.
LRESULT CALLBACK GroupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            return SendMessageW(GetParent(window), message, wParam, lParam);
        case WM_ERASEBKGND: {
            RECT area{};
            GetClientRect(window, &area);
            FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        case WM_PRINTCLIENT: {
            // A themed choice has its parent draw what lies behind it on every paint:
            // there, that is only the background that the erase above fills.
            RECT clip{};
            if (GetClipBox(reinterpret_cast<HDC>(wParam), &clip) != ERROR && AmongTheChoices(clip)) return 0;
            break;
        }
        default:
            break;
    }
    return CallWindowProcW(groupButtonProc, window, message, wParam, lParam);
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == Disable) EnableGroup(false);
            if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == Enable) EnableGroup(true);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

constexpr wchar_t FormClassName[] = L"ReferenceForm";

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    HFONT font = reference::StartAndMakeMessageFont();
    reference::RegisterFormClass(instance, FormProc, FormClassName);

    RECT frame{0, 0, 320, 240};
    AdjustWindowRectEx(&frame, FormStyle, FALSE, FormExStyle);
    HWND form =
        CreateWindowExW(FormExStyle, FormClassName, L"Form1", FormStyle, 350, 216, frame.right - frame.left,
                        frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);

    controls.Group = AddButton(form, L"Radiogroup1", BS_GROUPBOX | (ChoicesInGroup ? WS_CLIPCHILDREN : 0),
                               Group, GroupPlace, font);
    HWND choicesParent = form;
    POINT origin{GroupPlace.left, GroupPlace.top};
    if (ChoicesInGroup) {
        groupButtonProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(controls.Group, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GroupProc)));
        choicesParent = controls.Group;
        origin = {0, 0};
    }
    const auto at = [origin](RECT place) {
        return RECT{origin.x + place.left, origin.y + place.top, place.right, place.bottom};
    };
    controls.Blue = AddButton(choicesParent, L"Blue", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, Blue,
                              at(BluePlace), font);
    controls.Red = AddButton(choicesParent, L"Red", BS_AUTORADIOBUTTON, Red, at(RedPlace), font);
    HWND disable = AddButton(form, L"Enabled=false", BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, Disable,
                             {16, 176, 115, 25}, font);
    AddButton(form, L"Enabled=true", BS_PUSHBUTTON | WS_TABSTOP, Enable, {184, 176, 128, 25}, font);

    ShowWindow(form, show);
    SetFocus(disable);

    const int status = reference::RunMessageLoop(form);
    DeleteObject(font);
    return status;
}
