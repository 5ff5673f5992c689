#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/facets.h"
#include "runtime/icon_image.h"
#include "ws/geometry.h"

namespace cl {

// Only plain data crosses the boundary between the library and a widget
// set: a widget set knows nothing of controls or forms.

// A kind of native widget, by name. A control says which kind it needs; a
// widget set makes each kind it has from a table keyed by it (widget_table.h),
// so that a new kind adds a class to each widget set and changes no switch.
// Every kind is declared in widget_kinds.h, with what its widget does.
struct WidgetKind {
    std::string_view Name;
    friend constexpr bool operator==(WidgetKind, WidgetKind) = default;
};

// Keys that move the focus; the library, not the widget set, decides where.
enum class NavigationKey { Tab, BackTab, Left, Right, Up, Down };

// What a native widget reports back to the control that owns it: what any
// kind of widget reports. What only one kind reports it asks the listener
// for as a facet of its own (core/facets.h), which a control offers.
class WidgetListener : public Faceted {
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
    // the library handled it. One it leaves goes to the widget only if the
    // widget uses the key itself (the arrows in a text box); a widget set
    // never moves the focus on it.
    virtual bool NativeNavigationKey(NavigationKey /*key*/) { return false; }
    // The user changed the text of the widget; `text` is all of it now.
    virtual void NativeTextEdited(std::string_view /*text*/) {}
    // The user selected the item at `index` of the widget's items, or none (-1).
    virtual void NativeSelectionChanged(int /*index*/) {}

protected:
    ~WidgetListener() = default;
};

struct WidgetSpec {
    WidgetKind Kind;
    class NativeWidget* Parent = nullptr;  // null for a top-level form
    Rect Bounds;                           // forms: screen position and client size
    std::string_view Text;                 // read while the widget is made, not kept
    bool Enabled = true;
    bool TabStop = false;
    WidgetListener* Listener = nullptr;
};

// One native window. Its owner (a control) destroys it, which destroys the
// native window.
//
// What every widget does stays pure, so that a widget set that forgets one
// does not build. A method has a default only where doing nothing is right
// for some kinds of widget: those kinds leave it undone. What only some
// kinds do is a facet (widget_facets.h), which those kinds offer.
class NativeWidget : public Faceted {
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
    // The library focuses only widgets that can take the focus, so one that
    // never does (a group box) leaves this undone.
    virtual void SetFocus() {}
    // Places this widget directly after `previous` among its siblings, which
    // is the order keyboard navigation follows; null puts it first.
    virtual void PlaceAfter(NativeWidget* previous) = 0;
};

enum class ErrorBoxAnswer { Ok, Cancel };

// What a widget set can show or do beyond what every widget set does. Tests
// check each only on a widget set that claims it, and report the checks the
// others cannot make as skipped.
struct WidgetSetCapabilities {
    // Forms show the application's icon, in their title bar and the task bar.
    bool ApplicationIcon = false;
    // Widgets are windows of a window system, whose lives can end apart from
    // their owners': a parent window takes its children's with it, and the
    // system's own handling of a close request ends a form's.
    bool NativeWindows = false;
    // Input comes from the system's keyboard and mouse, as a user's: any
    // key, not only the navigation keys.
    bool UserInput = false;
    // The error box is one a user reads and answers: an error icon, the
    // text, OK and Cancel.
    bool NativeErrorBox = false;
};

// The native side of the library: one per process, chosen at start-up.
//
// As with NativeWidget, only what a widget set may leave undone has a
// default: preparing nothing, and claiming no capability. None can do
// without widgets, an event loop, the screen's size or an error box, whose
// doing nothing would lose the error: those stay pure.
class WidgetSet {
public:
    virtual ~WidgetSet() = default;

    // Nothing to prepare by default; a widget set that must meet its system
    // first does it here.
    virtual void Initialize() {}
    // None by default: a widget set claims only what it does.
    virtual WidgetSetCapabilities Capabilities() const { return {}; }
    virtual std::unique_ptr<NativeWidget> CreateWidget(const WidgetSpec& spec) = 0;
    // The kinds CreateWidget makes, as the widget set's table holds them.
    virtual std::vector<WidgetKind> Kinds() const = 0;

    // Waits for one event and dispatches it. An error raised while it is
    // handled comes out of this call.
    virtual void HandleMessage() = 0;
    // Dispatches what is queued without waiting.
    virtual void ProcessMessages() = 0;
    // Runs `task` on the event loop's thread as one of its events: the one
    // call that may come from another thread, once Initialize has run. A
    // HandleMessage that waits wakes for it; an error the task raises comes
    // out of the call that ran it, as any event's does.
    virtual void PostTask(std::function<void()> task) = 0;

    virtual ErrorBoxAnswer ShowErrorBox(std::string_view title, std::string_view text) = 0;

    // Makes the application's icon of these images of one icon (the process
    // services find them), which new and existing forms show, each at the
    // size its place needs. True if the widget set took them; none by
    // default, for a widget set that shows no icons. The images are read
    // during the call, not kept.
    virtual bool SetApplicationIcon(std::span<const IconImage> /*images*/) { return false; }

    virtual Rect ScreenBounds() = 0;
};

}  // namespace cl
