#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ws/geometry.h"

namespace cl {

// Only plain data crosses the boundary between the library and a widget
// set: a widget set knows nothing of controls or forms.

enum class WidgetKind { Form, PushButton, GroupBox, RadioButton };

// Keys that move the focus; the library, not the widget set, decides where.
enum class NavigationKey { Tab, BackTab, Left, Right, Up, Down };

// What a native widget reports back to the control that owns it.
class WidgetListener {
public:
    // A click on the widget: a button, or the own area of a form or a group
    // box. A click on a disabled widget goes to the widget it lies in.
    virtual void NativeClicked() {}
    // The user asked to close a form.
    virtual void NativeCloseRequested() {}
    // The widget's size changed; `bounds` is in its parent's coordinates.
    virtual void NativeResized(Rect /*bounds*/) {}
    virtual void NativeFocusChanged(bool /*focused*/) {}
    // A navigation key pressed while this widget has the focus; true when
    // the library handled it.
    virtual bool NativeNavigationKey(NavigationKey /*key*/) { return false; }

protected:
    ~WidgetListener() = default;
};

struct WidgetSpec {
    WidgetKind Kind = WidgetKind::Form;
    class NativeWidget* Parent = nullptr;  // null for a top-level form
    Rect Bounds;                           // forms: screen position and client size
    std::string_view Text;                 // read while the widget is made, not kept
    bool Enabled = true;
    bool TabStop = false;
    WidgetListener* Listener = nullptr;
};

// One native window. Its owner (a control) destroys it, which destroys the
// native window.
class NativeWidget {
public:
    virtual ~NativeWidget() = default;

    virtual void SetBounds(Rect bounds) = 0;
    // Where children are placed, in this widget's own coordinates.
    virtual Rect ClientRect() const = 0;
    // The size the widget needs to show its text, for layout.
    virtual Size PreferredSize() const = 0;
    virtual void SetText(std::string_view text) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetVisible(bool visible) = 0;
    // A new widget is unchecked.
    virtual void SetChecked(bool checked) = 0;
    virtual void SetFocus() = 0;
    // Places this widget directly after `previous` among its siblings, which
    // is the order keyboard navigation follows; null puts it first.
    virtual void PlaceAfter(NativeWidget* previous) = 0;
};

enum class ErrorBoxAnswer { Ok, Cancel };

// The native side of the library: one per process, chosen at start-up.
class WidgetSet {
public:
    virtual ~WidgetSet() = default;

    virtual void Initialize() = 0;
    virtual std::unique_ptr<NativeWidget> CreateWidget(const WidgetSpec& spec) = 0;

    // Waits for one event and dispatches it. An error raised while it is
    // handled comes out of this call.
    virtual void HandleMessage() = 0;
    // Dispatches what is queued without waiting.
    virtual void ProcessMessages() = 0;

    virtual ErrorBoxAnswer ShowErrorBox(std::string_view title, std::string_view text) = 0;

    // A named binary resource of the executable (RCDATA), if it has one.
    virtual std::optional<std::vector<std::byte>> FindDataResource(std::string_view name) = 0;
    // Sets the application's icon from an icon-group resource; false if the
    // executable has none of that name.
    virtual bool LoadApplicationIcon(std::string_view name) = 0;

    // The executable's file name without folder and extension.
    virtual std::string ExecutableTitle() = 0;
    virtual Rect ScreenBounds() = 0;
    // The debugger channel, and standard error where there is one.
    virtual void DebugOutput(std::string_view text) = 0;
};

}  // namespace cl
