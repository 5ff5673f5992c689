/*
 * Records one failed start-up: it starts the program, waits for a dialog window of that process,
 * copies what the box shows into a StartupFailure, then clicks the chosen button and waits for the
 * exit. Everything is read before the click, because answering the box destroys its windows.
 */
#include "startup_failure.h"

namespace blackbox {

namespace {

// The message box's text is the one static control with text; its icon is another.
std::wstring MessageText(HWND dialog) {
    for (HWND child : Children(dialog))
        if (ClassName(child) == L"Static" && !Text(child).empty()) return NormalizedLines(Text(child));
    return {};
}

}  // namespace

StartupFailure AnswerStartupFailure(const std::wstring& path, int answer) {
    StartupFailure seen;
    Process program(path);
    HWND dialog = WaitForTopLevelWindow(program.Id(), L"#32770", L"");
    // No box in time leaves BoxShown false and Status empty.
    if (!dialog) return seen;
    seen.BoxShown = true;
    seen.Title = Text(dialog);
    seen.Text = MessageText(dialog);
    for (HWND window : VisibleTopLevelWindows(program.Id()))
        if (window != dialog) seen.OtherWindows.push_back(ClassName(window) + L" \"" + Text(window) + L"\"");
    HWND ok = GetDlgItem(dialog, IDOK), cancel = GetDlgItem(dialog, IDCANCEL);
    if (ok) seen.OkCaption = Text(ok);
    if (cancel) seen.CancelCaption = Text(cancel);
    if (HWND button = GetDlgItem(dialog, answer)) Click(button);
    seen.Status = program.WaitForExit();
    return seen;
}

}  // namespace blackbox
