#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/focus_scope.h"
#include "core/component.h"
#include "core/published.h"
#include "ws/widget_set.h"

namespace cl {

// The edges of its parent's client area that a control keeps its distance
// to. Anchored on both sides of an axis it stretches with the parent; on
// the right or bottom alone it moves; on neither it stays.
enum class TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
inline constexpr std::array<std::string_view, 4> AnchorKindNames = {"akLeft", "akTop", "akRight", "akBottom"};

// A visible element of a window. It keeps its own properties and mirrors
// them onto a native widget once it has one. Enabled is two things: what
// the control was asked for, and what it effectively is given its parents.
//
// It is its widget's listener; the reports are for the widget set alone, so
// a control keeps its overrides of them protected. What it is beyond a
// control (a focus scope, the listener of a kind's own reports) it offers
// as facets: `control.As<FocusScope>()`.
class TControl : public Published<TControl, TComponent>, public WidgetListener {
public:
    ~TControl() override;

    static ClassTable Table();

    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width; }
    int Height() const { return bounds_.Height; }
    void SetLeft(int value);
    void SetTop(int value);
    void SetWidth(int value);
    void SetHeight(int value);
    Rect BoundsRect() const { return bounds_; }
    void SetBounds(Rect bounds);

    // The area children are placed in, in this control's own coordinates.
    Rect ClientRect() const;
    int ClientWidth() const { return ClientRect().Width; }
    int ClientHeight() const { return ClientRect().Height; }
    // Stored sizes of the client area; they stand until a native widget
    // reports the real one.
    virtual void SetClientWidth(int value);
    virtual void SetClientHeight(int value);

    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors value);

    // A number for the program's own use.
    int Tag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string value);

    bool Enabled() const { return enabled_; }
    // Writing the current value does nothing.
    virtual void SetEnabled(bool value);
    // True when this control and every parent are enabled.
    bool IsEnabled() const;

    bool Visible() const { return visible_; }
    void SetVisible(bool value);

    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int value);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value) { tabStop_ = value; }
    // A tab stop itself, and enabled and visible all the way up.
    virtual bool CanFocus() const;
    bool Focused() const;
    void SetFocus();
    // The control that takes the focus when keyboard navigation reaches
    // this one, or null if it takes none.
    virtual TControl* FocusTarget();
    // False for a container that is a single stop of keyboard navigation.
    virtual bool ChildrenAreTabStops() const { return true; }

    TControl* Parent() const { return parent_; }
    void SetParent(TControl* parent);
    void SetParentComponent(TComponent* parent) override;
    const std::vector<TControl*>& Controls() const { return controls_; }
    // Children in keyboard order: by TabOrder, then by insertion. Kept from
    // one call to the next until the children or their TabOrder change.
    const std::vector<TControl*>& TabList() const;
    // The sibling after (or, with forward false, before) this control in its
    // parent's TabList, or null at either end.
    TControl* NextInTabList(bool forward) const;
    // The nearest focus scope at or above this control, or null.
    FocusScope* ParentFocusScope();

    // The published property that holds what the user sets by working this
    // control (a radio group's choice, a check box's mark), or empty for a
    // control without such state. Written from code, as a description
    // writes it, it raises no event. A preview keeps it across a reload.
    virtual std::string_view UserStateProperty() const { return {}; }

    const TNotifyEvent& OnClick() const { return onClick_; }
    void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
    virtual void Click();

    // The native side.
    NativeWidget* Widget() const { return widget_.get(); }
    bool HandleAllocated() const { return widget_ != nullptr; }
    // Creates the native widget of this control and of its children.
    void HandleNeeded();
    void DestroyHandle();

    void Loaded() override;

protected:
    TControl() = default;

    virtual WidgetKind Kind() const = 0;
    // Brings a new native widget up to date with state that WidgetSpec lacks.
    virtual void WidgetCreated() {}
    // After Caption changed, and the native widget shows the new text.
    virtual void CaptionChanged() {}
    // Places the children; called when the client area changes.
    virtual void ArrangeChildren() {}
    virtual void EnabledChanged();
    // After this control was disabled or hidden: a focus inside it moves on.
    void MoveFocusOutIfUnusable();

    // WidgetListener
    void NativeClicked() override { Click(); }
    void NativeResized(Rect bounds) override;
    void NativeFocusChanged(bool focused) override;
    bool NativeNavigationKey(NavigationKey key) override;

private:
    // Anchors first, then the control's own arrangement.
    void ClientChanged();
    void AnchorChildren();
    // Bounds and the parent's client size they were set for; anchoring
    // works from these, so that it does not drift.
    void RememberPlacement();
    void PlaceBounds(Rect bounds);
    void UpdateNativeBounds();
    void UpdateNativeEnabled();
    void UpdateNativeOrder();
    // Places a child that was just given a native widget in the native order.
    void PlaceInNativeOrder(TControl& child);
    // A child comes or goes, or its TabOrder changes.
    void ChildAdded(TControl& child);
    void ChildRemoved(TControl& child);
    // The order of TabList: by TabOrder, then by insertion.
    static bool ComesBeforeInTabOrder(const TControl* a, const TControl* b);

    Rect bounds_{0, 0, 75, 25};
    TAnchors anchors_{TAnchorKind::akLeft, TAnchorKind::akTop};
    Rect placedBounds_{0, 0, 75, 25};
    int placedClientWidth_ = -1, placedClientHeight_ = -1;
    int tag_ = 0;
    int storedClientWidth_ = -1, storedClientHeight_ = -1;
    std::string caption_;
    bool enabled_ = true;
    bool visible_ = true;
    bool tabStop_ = false;
    int tabOrder_ = -1;
    int insertionIndex_ = 0;
    TControl* parent_ = nullptr;
    std::vector<TControl*> controls_;
    // TabList as last sorted, while tabListValid_; each child's place in it.
    mutable std::vector<TControl*> tabList_;
    mutable bool tabListValid_ = false;
    mutable std::size_t tabPosition_ = 0;
    TNotifyEvent onClick_;
    std::unique_ptr<NativeWidget> widget_;
};

}  // namespace cl
