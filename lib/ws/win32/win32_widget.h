#pragma once

#include <windows.h>

#include <optional>
#include <utility>

#include "ws/widget_set.h"
#include "ws/win32/win32_widget_set.h"

namespace cl::win32 {

// What every native window of ours has: its handle, its listener, and what
// the system does alike for all of them. Each kind is a class of its own,
// which makes the window and owns the procedure its messages reach.
class Win32Widget : public NativeWidget {
public:
    Win32Widget(const Win32Widget&) = delete;
    Win32Widget& operator=(const Win32Widget&) = delete;

    void SetBounds(Rect bounds) override;
    Rect ClientRect() const override;
    void SetText(std::string_view text) override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    void SetFocus() override;
    void PlaceAfter(NativeWidget* previous) override;

    HWND Handle() const { return window_; }
    // Null while the widget is being made or torn down, so that no event
    // reaches a control that is not all there.
    WidgetListener* Listener() const { return listener_; }
    // A window inside this one took the focus; a form gives it back later.
    virtual void DescendantFocused(HWND /*window*/) {}
    // A navigation key the library left that this kind's window uses
    // itself, as a text box its arrows; the window gets it. Any other goes
    // nowhere, as the library alone moves the focus.
    virtual bool UsesKey(NavigationKey /*key*/) const { return false; }

protected:
    explicit Win32Widget(Win32WidgetSet& widgetSet) : widgetSet_(widgetSet) {}
    ~Win32Widget() override = default;

    // Right after the window was made, or not: raises the system's error if
    // not, else takes the spec's state and starts reporting.
    void Created(const WidgetSpec& spec);
    // Destroys the window. The class that owns the window procedure calls it
    // from its destructor, while the messages of the end still find it whole.
    void Destroy();
    // Unhooks the window from this widget, which keeps no handle to it.
    virtual void Detach();

    // How a shown window appears.
    virtual int ShowCommand() const { return SW_SHOWNA; }

    // Calls the listener; an error it raises is kept for later.
    template <class Call>
    void Notify(Call&& call) {
        widgetSet_.Notify(listener_, std::forward<Call>(call));
    }
    void ReportBounds(Rect bounds);
    // For a parent window: hands a notification a child sent it (WM_COMMAND,
    // WM_NOTIFY) back to the child's widget, which reads its own kind's
    // codes. Its answer, or none if the message was no child's or the child
    // had none. The child's listener may destroy this widget.
    std::optional<LRESULT> ReflectNotification(UINT message, WPARAM wParam, LPARAM lParam);
    // A notification this widget's window sent its parent, handed back: a
    // button's click, say. None leaves the parent's own answer.
    virtual std::optional<LRESULT> Notified(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {
        return std::nullopt;
    }
    // A click of the widget's own area: the left button pressed and released
    // inside it. True when the message was one of them.
    bool TrackClick(UINT message, LPARAM lParam);

    Win32WidgetSet& widgetSet_;
    HWND window_ = nullptr;

private:
    WidgetListener* listener_ = nullptr;
    bool pressed_ = false;
};

}  // namespace cl::win32
