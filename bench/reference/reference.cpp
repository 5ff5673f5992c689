// The program's window on the bare Win32 API: caption, place and client size,
// a group box with two radio buttons, and two push buttons that disable and
// enable the group and its choices, in the message font, with the icon and,
// through the manifest, common controls 6.
#include <windows.h>

#include <commctrl.h>

#include <initializer_list>

namespace {

enum ControlId { kGroup = 1, kBlue, kRed, kDisable, kEnable };

constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

struct Controls {
    HWND group, blue, red;
};
Controls controls;

HWND AddButton(HWND parent, const wchar_t* text, DWORD style, int id, RECT place, HFONT font) {
    HWND button = CreateWindowExW(0, WC_BUTTONW, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                                  place.left, place.top, place.right, place.bottom, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  GetModuleHandleW(nullptr), nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return button;
}

void EnableGroup(bool enabled) {
    for (HWND window : {controls.group, controls.blue, controls.red})
        EnableWindow(window, enabled);
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kDisable) EnableGroup(false);
            if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kEnable) EnableGroup(true);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    INITCOMMONCONTROLSEX common{sizeof(common), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&common);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = FormProc;
    windowClass.hInstance = instance;
    windowClass.hIcon =
        static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                      GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                      GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"ReferenceForm";
    RegisterClassExW(&windowClass);

    RECT frame{0, 0, 320, 240};
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
    HWND form = CreateWindowExW(kFormExStyle, windowClass.lpszClassName, L"Form1", kFormStyle, 350, 216,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                instance, nullptr);

    // Places as the program lays them out (left, top, width, height). The choices lie on the
    // group box as the form's own children, as in a dialog, so that their clicks reach the form.
    controls.group = AddButton(form, L"Radiogroup1", BS_GROUPBOX, kGroup, {50, 28, 185, 105}, font);
    controls.blue = AddButton(form, L"Blue", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, kBlue,
                              {50 + 8, 28 + 13, 169, 45}, font);
    controls.red = AddButton(form, L"Red", BS_AUTORADIOBUTTON, kRed, {50 + 8, 28 + 58, 169, 45}, font);
    HWND disable = AddButton(form, L"Enabled=false", BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, kDisable,
                             {16, 176, 115, 25}, font);
    AddButton(form, L"Enabled=true", BS_PUSHBUTTON | WS_TABSTOP, kEnable, {184, 176, 128, 25}, font);

    ShowWindow(form, show);
    SetFocus(disable);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(form, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DeleteObject(font);
    return static_cast<int>(message.wParam);
}
