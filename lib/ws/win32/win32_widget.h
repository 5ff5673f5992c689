#pragma once

#include <windows.h>

#include "ws/widget_set.h"

namespace cl::win32 {

class Win32WidgetSet;

// One native window: a top-level form of our own class, or a standard
// BUTTON control subclassed to report focus and forward its children's
// notifications.
class Win32Widget final : public NativeWidget {
public:
    Win32Widget(Win32WidgetSet& widgetSet, const WidgetSpec& spec);
    ~Win32Widget() override;
    Win32Widget(const Win32Widget&) = delete;
    Win32Widget& operator=(const Win32Widget&) = delete;

    void SetBounds(Rect bounds) override;
    Rect ClientRect() const override;
    Size PreferredSize() const override;
    void SetText(std::string_view text) override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    void SetChecked(bool checked) override;
    void SetFocus() override;
    void PlaceAfter(NativeWidget* previous) override;

    HWND Handle() const { return window_; }
    WidgetKind Kind() const { return kind_; }
    // Null while the widget is being made or torn down, so that no event
    // reaches a control that is not all there.
    WidgetListener* Listener() const { return listener_; }
    void SetIcons(HICON large, HICON small);

    static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT FormMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ControlMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Calls the listener; an error it raises is kept for later.
    template <class Call>
    void Notify(Call&& call);
    void ForwardCommand(WPARAM wParam, LPARAM lParam);
    // A click of the form's or the group box's own area: the left button
    // pressed and released inside it. True when the message was one of them.
    bool TrackClick(UINT message, LPARAM lParam);
    void ReportBounds();
    Rect CurrentBounds() const;
    void Detach();
    Size TextExtent() const;
    // True when all that `dc` may draw on lies inside a group box's frame.
    bool InsideFrame(HDC dc) const;

    Win32WidgetSet& widgetSet_;
    WidgetKind kind_;
    WidgetListener* listener_ = nullptr;
    HWND window_ = nullptr;
    // A control's window procedure before ours took its place.
    WNDPROC buttonProc_ = nullptr;
    // A form gives the focus back to this control when it is activated again.
    HWND lastFocus_ = nullptr;
    bool pressed_ = false;
    // A group box's caption height, once measured.
    mutable int captionHeight_ = -1;
};

}  // namespace cl::win32
