#pragma once

// How the widget-set contract tests reach one widget set: the widget set
// itself, the user's input as close to real as it can be made, and what the
// native side shows. Each widget set's test binary defines MakeDriver().
//
// A check that needs more than every widget set does runs only where two
// things hold. The widget set must claim the capability (WidgetSet::
// Capabilities: what its native side shows or does), and the driver must be
// able to check it (CanCheck: read back what the capability shows, or give
// the input it takes). Elsewhere the check is skipped, with whichever of the
// two is missing as its reason. The driver's answers are then always real
// ones: a headless form shows no icon, so ShowsIcon says false.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ws/widget_facets.h"
#include "ws/widget_set.h"

namespace contract {

// A point in a widget's own coordinates.
struct Point {
    int X = 0, Y = 0;
};

// What the user read in an error box.
struct SeenErrorBox {
    std::string Title, Text;
    bool ErrorIcon = false;
    std::vector<std::string> Buttons = {};
};

class WidgetSetDriver {
public:
    virtual ~WidgetSetDriver() = default;

    virtual cl::WidgetSet& Widgets() = 0;
    // The widget set's name, for the reasons of skipped checks.
    virtual std::string Name() const = 0;
    // Which of the capabilities this driver can check, whether or not its
    // widget set has them.
    virtual cl::WidgetSetCapabilities CanCheck() const = 0;

    // The user's input. Input may arrive later: tests pump until they see it.
    // A mouse click on the widget, at its centre or at `at`.
    virtual void Click(cl::NativeWidget& widget, std::optional<Point> at = std::nullopt) = 0;
    // A key pressed while `widget` has the focus.
    virtual void PressKey(cl::NativeWidget& widget, cl::NavigationKey key) = 0;
    // A key that navigates nowhere (a letter); needs UserInput.
    virtual void PressOtherKey(cl::NativeWidget& widget) = 0;
    // Space, pressed and released while `widget` has the focus; needs UserInput.
    virtual void PressSpace(cl::NativeWidget& widget) = 0;
    // The close box of a form's title bar.
    virtual void RequestClose(cl::NativeWidget& form) = 0;
    // The user drags a form's border to this client size.
    virtual void ResizeByUser(cl::NativeWidget& form, cl::Size size) = 0;

    // The user reads the next error box and answers it with `answer`.
    virtual void AnswerNextErrorBox(cl::ErrorBoxAnswer answer) = 0;
    // What they read in it; nothing if no box came.
    virtual std::optional<SeenErrorBox> LastErrorBox() = 0;

    // What the native side shows, read alike for every kind: a new kind
    // needs nothing here unless it shows a new kind of state. A widget reads
    // as having none of a state it lacks: no text, no items, no selection.
    //
    // What the widget set made: the window class on Win32 (with a button's
    // type), the QMetaObject class on Qt, the headless widget's class.
    virtual std::string NativeClass(const cl::NativeWidget& widget) const = 0;
    // A form's title, a button's or a label's text, a group's caption.
    virtual std::string Caption(const cl::NativeWidget& widget) const = 0;
    // Takes input: enabled here and in every parent.
    virtual bool TakesInput(const cl::NativeWidget& widget) const = 0;
    virtual bool Focused(const cl::NativeWidget& widget) const = 0;
    // A form's position on the screen; a control's in its parent.
    virtual cl::Rect Placement(const cl::NativeWidget& widget) const = 0;
    virtual bool Checked(const cl::NativeWidget& widget) const = 0;
    // The text a user edits in it.
    virtual std::string Text(const cl::NativeWidget& widget) const = 0;
    // The items it lists, in order, and the index of the one selected, or -1.
    virtual std::vector<std::string> Items(const cl::NativeWidget& widget) const = 0;
    virtual int Selection(const cl::NativeWidget& widget) const = 0;
    // A label's own state: where its text sits across its width.
    virtual cl::TextAlignment Alignment(const cl::NativeWidget& label) const = 0;
    virtual bool IsChildOf(const cl::NativeWidget& child, const cl::NativeWidget& parent) const = 0;
    // The captions of a widget's children, in the order of PlaceAfter.
    virtual std::vector<std::string> ChildCaptions(const cl::NativeWidget& parent) const = 0;
    // Whether the form shows the application icon.
    virtual bool ShowsIcon(const cl::NativeWidget& form) const = 0;
    // Whether the native window of a widget is still there.
    virtual bool Exists(const cl::NativeWidget& widget) const = 0;

    // Checks that only some drivers can make; the others keep these
    // defaults, and the tests that need them are skipped.
    //
    // Another window of the desktop takes the activation, as when the user
    // turns to another program; then `form` takes it back. Each returns once
    // the activation has moved, or false if it did not.
    virtual bool ActivateAnotherWindow() { return false; }
    virtual bool Activate(cl::NativeWidget& /*form*/) { return false; }
    // The size of `text` in the font the widget draws its own text with.
    virtual std::optional<cl::Size> DrawnTextSize(const cl::NativeWidget& /*widget*/,
                                                  std::string_view /*text*/) const {
        return std::nullopt;
    }
};

std::unique_ptr<WidgetSetDriver> MakeDriver();

}  // namespace contract
