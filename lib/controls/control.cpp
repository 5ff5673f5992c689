/*
 * Keeps a control's properties in the control itself and mirrors its bounds, caption, enabled and
 * visible state onto its native widget while it has one. A change of size reaches ClientChanged
 * through PlaceBounds or NativeResized; it anchors the children, whose own resizing carries the
 * change further down. Keyboard order is cached in the parent's tabList_ and each child's
 * tabPosition_, which must agree while tabListValid_ is set; the native order follows it.
 * Disabling or hiding a control asks the nearest focus scope to move on a focus inside it.
 */
#include "controls/control.h"

#include <algorithm>
#include <iterator>

#include "core/exceptions.h"
#include "ws/widget_set_global.h"

namespace cl {

ClassTable TControl::Table() {
    using C = TControl;
    return {.Name = "TControl",
            .Properties = {
                Property("Left", &C::Left, &C::SetLeft),
                Property("Top", &C::Top, &C::SetTop),
                Property("Width", &C::Width, &C::SetWidth),
                Property("Height", &C::Height, &C::SetHeight),
                Property("ClientWidth", &C::ClientWidth, &C::SetClientWidth),
                Property("ClientHeight", &C::ClientHeight, &C::SetClientHeight),
                Property("Caption", &C::Caption, &C::SetCaption),
                Property("Enabled", &C::Enabled, &C::SetEnabled),
                Property("Visible", &C::Visible, &C::SetVisible),
                Property("TabOrder", &C::TabOrder, &C::SetTabOrder),
                Property("TabStop", &C::TabStop, &C::SetTabStop),
                Property("Anchors", &C::Anchors, &C::SetAnchors, AnchorKindNames),
                Property("Tag", &C::Tag, &C::SetTag),
            }};
}

TControl::~TControl() {
    // The native windows go first, each parent's children in order, which a
    // toolkit removes from its list of children at once; then the controls.
    DestroyHandle();
    // Owned children go first, while this control can still be reached.
    DestroyComponents();
    // Children still listed here are not destroyed with this control, so they must not keep a
    // pointer to it.
    for (TControl* child : controls_)
        child->parent_ = nullptr;
    controls_.clear();
    if (FocusScope* scope = ParentFocusScope(); scope && scope != As<FocusScope>())
        scope->ControlRemoved(*this);
    if (parent_) parent_->ChildRemoved(*this);
}

void TControl::SetLeft(int value) { SetBounds({value, bounds_.Top, bounds_.Width, bounds_.Height}); }
void TControl::SetTop(int value) { SetBounds({bounds_.Left, value, bounds_.Width, bounds_.Height}); }
void TControl::SetWidth(int value) { SetBounds({bounds_.Left, bounds_.Top, value, bounds_.Height}); }
void TControl::SetHeight(int value) { SetBounds({bounds_.Left, bounds_.Top, bounds_.Width, value}); }

// A negative size is refused before anything changes. Unlike anchoring, which calls PlaceBounds
// alone, this makes the bounds the new reference for anchoring, even when they equal the current
// ones.
void TControl::SetBounds(Rect bounds) {
    if (bounds.Width < 0 || bounds.Height < 0) throw EInvalidOperation("Negative size for control " + Name());
    PlaceBounds(bounds);
    RememberPlacement();
}

void TControl::PlaceBounds(Rect bounds) {
    if (bounds == bounds_) return;
    const bool resized = bounds.Width != bounds_.Width || bounds.Height != bounds_.Height;
    // Stored before the widget is told, so a report of the same bounds coming back through
    // NativeResized finds no change of size.
    bounds_ = bounds;
    UpdateNativeBounds();
    if (resized && !Loading()) ClientChanged();
}

void TControl::SetAnchors(TAnchors value) {
    anchors_ = value;
    RememberPlacement();
}

void TControl::RememberPlacement() {
    placedBounds_ = bounds_;
    // One query of the parent's client area: with a native widget it asks the window system.
    const Rect client = parent_ ? parent_->ClientRect() : Rect{0, 0, -1, -1};
    // Without a parent the client size is stored as -1, which AnchorChildren takes as not yet
    // recorded.
    placedClientWidth_ = client.Width;
    placedClientHeight_ = client.Height;
}

void TControl::ClientChanged() {
    AnchorChildren();
    ArrangeChildren();
}

void TControl::AnchorChildren() {
    if (controls_.empty()) return;
    const Rect client = ClientRect();
    // One axis: the new start and length, from the placed ones and how much
    // the client grew since.
    auto axis = [](bool start, bool end, int placedStart, int placedLength, int growth) {
        // A child placed at 10 with length 100, in a client area grown by 50, gets 10 and 150 when
        // anchored to both edges, 60 and 100 to the end alone, and keeps 10 and 100 otherwise.
        if (end && start) return std::pair{placedStart, std::max(0, placedLength + growth)};
        if (end) return std::pair{placedStart + growth, placedLength};
        return std::pair{placedStart, placedLength};
    };
    for (TControl* child : controls_) {
        if (child->placedClientWidth_ < 0) child->RememberPlacement();
        const TAnchors anchors = child->anchors_;
        const Rect& placed = child->placedBounds_;
        auto [left, width] =
            axis(anchors.Contains(TAnchorKind::akLeft), anchors.Contains(TAnchorKind::akRight), placed.Left,
                 placed.Width, client.Width - child->placedClientWidth_);
        auto [top, height] =
            axis(anchors.Contains(TAnchorKind::akTop), anchors.Contains(TAnchorKind::akBottom), placed.Top,
                 placed.Height, client.Height - child->placedClientHeight_);
        // PlaceBounds leaves the recorded placement alone. A child placed 100 wide and squeezed to
        // 0 by a client area 150 narrower thus gets its 100 back when the area does; SetBounds
        // would have recorded the 0.
        child->PlaceBounds({left, top, width, height});
    }
}

Rect TControl::ClientRect() const {
    if (widget_) return widget_->ClientRect();
    // Each axis falls back by itself to the control's own size; a stored 0 counts as set, a
    // negative value does not.
    return {0, 0, storedClientWidth_ >= 0 ? storedClientWidth_ : bounds_.Width,
            storedClientHeight_ >= 0 ? storedClientHeight_ : bounds_.Height};
}

void TControl::SetClientWidth(int value) { storedClientWidth_ = value; }
void TControl::SetClientHeight(int value) { storedClientHeight_ = value; }

void TControl::SetCaption(std::string value) {
    if (value == caption_) return;
    caption_ = std::move(value);
    if (widget_) widget_->SetText(caption_);
    CaptionChanged();
}

void TControl::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    EnabledChanged();
}

bool TControl::IsEnabled() const {
    for (const TControl* control = this; control; control = control->parent_)
        if (!control->enabled_) return false;
    return true;
}

void TControl::EnabledChanged() {
    UpdateNativeEnabled();
    MoveFocusOutIfUnusable();
}

void TControl::MoveFocusOutIfUnusable() {
    if (visible_ && IsEnabled()) return;
    FocusScope* scope = ParentFocusScope();
    if (!scope || scope == As<FocusScope>()) return;
    bool focusInside = false;
    // Climbing from the active control meets this one if the focus is on it or anywhere inside it.
    for (TControl* c = scope->ActiveControl(); c && !focusInside; c = c->parent_)
        focusInside = c == this;
    if (focusInside) scope->SelectNext(*this, true);
}

void TControl::UpdateNativeEnabled() {
    if (widget_) widget_->SetEnabled(IsEnabled());
    // A child's effective state depends on its parents, so the whole subtree is told. The
    // children's own enabled_ is untouched, and one disabled by itself stays so when its parent is
    // enabled again.
    for (TControl* child : controls_)
        child->UpdateNativeEnabled();
}

void TControl::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    if (widget_) widget_->SetVisible(visible_);
    MoveFocusOutIfUnusable();
}

void TControl::SetTabOrder(int value) {
    tabOrder_ = value;
    if (!parent_) return;
    // The list to renew is the parent's, and it must be marked stale first, since
    // UpdateNativeOrder reads it through TabList.
    parent_->tabListValid_ = false;
    parent_->UpdateNativeOrder();
}

bool TControl::CanFocus() const {
    if (!tabStop_) return false;
    for (const TControl* control = this; control; control = control->parent_)
        if (!control->enabled_ || !control->visible_) return false;
    return true;
}

TControl* TControl::FocusTarget() { return CanFocus() ? this : nullptr; }

bool TControl::Focused() const {
    for (const TControl* control = this; control; control = control->parent_)
        if (const FocusScope* scope = control->As<FocusScope>()) return scope->ActiveControl() == this;
    return false;
}

void TControl::SetFocus() {
    FocusScope* scope = ParentFocusScope();
    if (!scope || !CanFocus())
        throw EInvalidOperation("Cannot focus " + Name() + ": it is disabled, invisible or not a tab stop");
    scope->SetActiveControl(this);
}

void TControl::SetParent(TControl* parent) {
    if (parent == parent_) return;
    // Refuses this control and its descendants as parents, since a cycle would keep a climb
    // through parent_ from ending. The check comes before the detaching, so a refusal leaves the
    // tree as it was.
    for (TControl* p = parent; p; p = p->parent_)
        if (p == this) throw EInvalidOperation("A control cannot be its own parent");
    if (parent_) {
        DestroyHandle();
        parent_->ChildRemoved(*this);
    }
    parent_ = parent;
    if (!parent_) return;
    parent_->ChildAdded(*this);
    RememberPlacement();
    // While loading, the widget is left to Loaded.
    if (parent_->HandleAllocated() && !Loading()) {
        HandleNeeded();
        parent_->PlaceInNativeOrder(*this);
    }
}

void TControl::ChildAdded(TControl& child) {
    // Counts on from the last child, not from the number of children: after 0, 1, 2 lose 1, the
    // next gets 3, so indices stay distinct and rising.
    child.insertionIndex_ = controls_.empty() ? 0 : controls_.back()->insertionIndex_ + 1;
    // Parents mostly have a few children: room for four at once spares the regrowths.
    if (controls_.empty()) controls_.reserve(4);
    controls_.push_back(&child);
    // A child that comes last in keyboard order, as most do, extends the list.
    if (tabListValid_ && (tabList_.empty() || ComesBeforeInTabOrder(tabList_.back(), &child))) {
        child.tabPosition_ = tabList_.size();
        tabList_.push_back(&child);
    } else {
        tabListValid_ = false;
    }
}

void TControl::ChildRemoved(TControl& child) {
    // Children mostly go last first, as their owner frees them.
    const auto it = std::find(controls_.rbegin(), controls_.rend(), &child);
    // The base() of a reverse iterator points one past its element, so stepping on first gives the
    // forward iterator to the child itself.
    if (it != controls_.rend()) controls_.erase(std::next(it).base());
    // Dropping the last entry leaves the other positions right; a removal further up shifts those
    // after it, so the list is made anew when next asked for.
    if (tabListValid_ && !tabList_.empty() && tabList_.back() == &child)
        tabList_.pop_back();
    else
        tabListValid_ = false;
}

void TControl::SetParentComponent(TComponent* parent) {
    // The class tables tell a control, more cheaply than a cross cast.
    auto* control =
        parent && parent->ClassInfo().InheritsFrom(StaticClass()) ? static_cast<TControl*>(parent) : nullptr;
    // Null is let through and takes the control off its parent; only a component that is no
    // control is refused.
    if (parent && !control)
        throw EInvalidCast("Control " + Name() + " cannot be placed on " + std::string(parent->ClassName()));
    SetParent(control);
}

bool TControl::ComesBeforeInTabOrder(const TControl* a, const TControl* b) {
    auto key = [](const TControl* c) {
        // A negative TabOrder sorts after the set ones: children inserted with -1, 2 and 0 come
        // out as third, second, first.
        return std::pair(c->tabOrder_ < 0 ? INT32_MAX : c->tabOrder_, c->insertionIndex_);
    };
    return key(a) < key(b);
}

const std::vector<TControl*>& TControl::TabList() const {
    if (tabListValid_) return tabList_;
    tabList_ = controls_;
    // Children are mostly inserted in keyboard order, already sorted. Their
    // insertion indices differ, so no two keys are equal and a plain sort,
    // which needs no buffer, gives the stable order.
    if (!std::is_sorted(tabList_.begin(), tabList_.end(), ComesBeforeInTabOrder))
        std::sort(tabList_.begin(), tabList_.end(), ComesBeforeInTabOrder);
    for (std::size_t i = 0; i < tabList_.size(); ++i)
        tabList_[i]->tabPosition_ = i;
    tabListValid_ = true;
    return tabList_;
}

TControl* TControl::NextInTabList(bool forward) const {
    if (!parent_) return nullptr;
    // TabList comes first because it renews tabPosition_ when the order is stale.
    const std::vector<TControl*>& siblings = parent_->TabList();
    if (forward) return tabPosition_ + 1 < siblings.size() ? siblings[tabPosition_ + 1] : nullptr;
    return tabPosition_ > 0 ? siblings[tabPosition_ - 1] : nullptr;
}

FocusScope* TControl::ParentFocusScope() {
    for (TControl* control = this; control; control = control->parent_)
        if (FocusScope* scope = control->As<FocusScope>()) return scope;
    return nullptr;
}

void TControl::Click() {
    if (onClick_) onClick_(this);
}

void TControl::HandleNeeded() {
    if (widget_) return;
    if (parent_ && !parent_->widget_) parent_->HandleNeeded();
    WidgetSpec spec;
    spec.Kind = Kind();
    spec.Parent = parent_ ? parent_->widget_.get() : nullptr;
    spec.Bounds = bounds_;
    spec.Text = caption_;
    spec.Enabled = IsEnabled();
    spec.TabStop = tabStop_;
    spec.Listener = this;
    widget_ = CurrentWidgetSet().CreateWidget(spec);
    widget_->SetVisible(visible_);
    // By now widget_ is set, so an override can reach the new widget through Widget(), as the
    // check box does to restore its mark.
    WidgetCreated();
    // Made in keyboard order, the children's widgets are mostly where they
    // belong already, and placing each costs no moving.
    for (std::size_t i = 0; i < TabList().size(); ++i)
        TabList()[i]->HandleNeeded();
    UpdateNativeOrder();
    ClientChanged();
}

void TControl::DestroyHandle() {
    // In the order they were made, each the first of its widget's siblings.
    for (std::size_t i = 0; i < TabList().size(); ++i)
        TabList()[i]->DestroyHandle();
    widget_.reset();
}

// Makes up for what SetParent and PlaceBounds put off while loading: the native widget, if the
// parent has one, and the placing of the children.
void TControl::Loaded() {
    TComponent::Loaded();
    if (parent_ && parent_->HandleAllocated()) HandleNeeded();
    ClientChanged();
}

void TControl::UpdateNativeBounds() {
    if (widget_) widget_->SetBounds(bounds_);
}

void TControl::UpdateNativeOrder() {
    if (!widget_ || controls_.empty()) return;
    NativeWidget* previous = nullptr;
    for (TControl* child : TabList()) {
        if (!child->widget_) continue;
        // Each widget goes after the one before it, the first after null; children without a
        // widget are skipped without breaking the chain.
        child->widget_->PlaceAfter(previous);
        previous = child->widget_.get();
    }
}

void TControl::PlaceInNativeOrder(TControl& child) {
    const std::vector<TControl*>& list = TabList();
    // One that comes last goes after the last widget before it; one that
    // comes between others moves those after it too.
    if (child.tabPosition_ + 1 != list.size()) return UpdateNativeOrder();
    NativeWidget* previous = nullptr;
    // Walks back to the nearest earlier sibling that has a widget; previous stays null if there is
    // none.
    for (std::size_t i = child.tabPosition_; i > 0 && !previous; --i)
        previous = list[i - 1]->widget_.get();
    if (child.widget_) child.widget_->PlaceAfter(previous);
}

void TControl::NativeResized(Rect bounds) {
    const bool resized = bounds.Width != bounds_.Width || bounds.Height != bounds_.Height;
    // Stored without writing back to the widget, which reported these bounds itself, and without
    // RememberPlacement, so anchoring still starts from the placement recorded before.
    bounds_ = bounds;
    if (resized) ClientChanged();
}

void TControl::NativeFocusChanged(bool focused) {
    if (!focused) return;
    if (FocusScope* scope = ParentFocusScope()) scope->FocusReported(*this);
}

bool TControl::NativeNavigationKey(NavigationKey key) {
    FocusScope* scope = ParentFocusScope();
    if (!scope || (key != NavigationKey::Tab && key != NavigationKey::BackTab)) return false;
    scope->SelectNext(*this, key == NavigationKey::Tab);
    return true;
}

}  // namespace cl
