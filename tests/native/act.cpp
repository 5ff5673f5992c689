// A small command-line hand for scripts (screenshots): finds a running native
// program's window on the accessibility bus and clicks its controls with real
// X input, as a user would.
//
//   native_act window PID          waits for the window "Form1" of process PID;
//                                  prints its X window id
//   native_act click PID CAPTION   clicks the control with that caption and
//                                  waits until it has the focus, which shows
//                                  the click was handled

#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop.h"
#include "program_cases.h"

using namespace native;

int main(int argc, char** argv) {
    const std::string command = argc > 2 ? argv[1] : "";
    if ((command != "window" || argc != 3) && (command != "click" || argc != 4)) {
        std::fprintf(stderr, "usage: native_act window PID | native_act click PID CAPTION\n");
        return 2;
    }
    const int pid = std::atoi(argv[2]);
    const Accessible application = WaitForApplication(pid);
    Accessible form;
    if (!application || !(form = WaitForFrame(application, program_cases::FormCaption))) {
        std::fprintf(stderr, "native_act: no window Form1 of process %d\n", pid);
        return 1;
    }
    Desktop desktop;
    if (command == "window") {
        std::printf("%lu\n", desktop.FindWindow(pid, program_cases::FormCaption));
        return 0;
    }
    const Accessible control = FindDescendant(form, argv[3]);
    if (!control) {
        std::fprintf(stderr, "native_act: no control \"%s\"\n", argv[3]);
        return 1;
    }
    desktop.Click(control);
    const bool handled = WaitUntil([&] { return HoldsFocus(control); });
    // Away from the controls, so that none is drawn hot.
    desktop.MoveTo(0, 0);
    return handled ? 0 : 1;
}
