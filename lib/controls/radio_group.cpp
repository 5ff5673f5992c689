#include "controls/radio_group.h"

#include <algorithm>
#include <vector>

#include "core/exceptions.h"
#include "ws/widget_facets.h"

namespace cl {

TRadioButton::TRadioButton(TRadioGroup& group, int index) : group_(group), index_(index) { SetTabStop(true); }

ClassTable TRadioButton::Table() { return {.Name = "TRadioButton"}; }

void TRadioButton::Click() { group_.Choose(index_); }

void TRadioButton::SetChecked(bool checked) {
    checked_ = checked;
    if (Widget())
        if (auto* mark = Widget()->As<CheckableWidget>()) mark->SetChecked(checked);
}

void TRadioButton::WidgetCreated() {
    // A new widget is unchecked already.
    if (!checked_) return;
    if (auto* mark = Widget()->As<CheckableWidget>()) mark->SetChecked(true);
}

bool TRadioButton::NativeNavigationKey(NavigationKey key) {
    switch (key) {
        case NavigationKey::Down:
        case NavigationKey::Right:
            group_.StepSelection(*this, +1);
            return true;
        case NavigationKey::Up:
        case NavigationKey::Left:
            group_.StepSelection(*this, -1);
            return true;
        default:
            return TControl::NativeNavigationKey(key);
    }
}

TRadioGroup::TRadioGroup() {
    SetTabStop(true);
    SetBounds({0, 0, 185, 105});
    // A group described by its Items alone lists them one per row, a little
    // in from the frame. Filling the rows is AutoFill's to ask for; too many
    // or too wide choices are scaled down to stay inside the frame, apart.
    using enum TChildControlResizeStyle;
    GridLayout& rules = childSizing_.Rules;
    rules.Layout = TControlChildrenLayout::cclLeftToRightThenTopToBottom;
    rules.ControlsPerLine = 1;
    rules.LeftRightSpacing = 6;
    rules.EnlargeHorizontal = rules.EnlargeVertical = crsHomogenousChildResize;
    rules.ShrinkHorizontal = rules.ShrinkVertical = crsScaleChilds;
    items_.OnChange = [this] {
        if (!Loading()) RebuildButtons();
    };
}

TRadioGroup::~TRadioGroup() {
    // The buttons refer to this group; they go while it is whole.
    DestroyComponents();
}

ClassTable TRadioGroup::Table() {
    using C = TRadioGroup;
    return {.Name = "TRadioGroup",
            .Properties = {
                Property("AutoFill", &C::AutoFill, &C::SetAutoFill),
                Property("ItemIndex", &C::ItemIndex, &C::SetItemIndex),
                Property("Items", &C::Items),
                Property("ChildSizing", &C::ChildSizing),
                Property("OnClick", &C::OnClick, &C::SetOnClick),
            }};
}

void TRadioGroup::SetItemIndex(int value) {
    // While loading, the items may not be read yet; Loaded checks the range.
    if (!Loading() && (value < -1 || value >= static_cast<int>(items_.Count())))
        throw EInvalidOperation("Radio group " + Name() + ": item index " + std::to_string(value) +
                                " is out of range");
    if (value == itemIndex_) return;
    itemIndex_ = value;
    UpdateChecks();
}

void TRadioGroup::SetAutoFill(bool value) {
    if (value == autoFill_) return;
    autoFill_ = value;
    ArrangeChildren();
}

TControl* TRadioGroup::FocusTarget() {
    if (!CanFocus()) return nullptr;
    if (itemIndex_ >= 0 && itemIndex_ < ButtonCount() && buttons_[itemIndex_]->CanFocus())
        return buttons_[itemIndex_];
    for (TRadioButton* button : buttons_)
        if (button->CanFocus()) return button;
    return nullptr;
}

void TRadioGroup::Loaded() {
    TControl::Loaded();
    // A description may set ItemIndex before Items; only now can it be checked.
    if (itemIndex_ < -1 || itemIndex_ >= static_cast<int>(items_.Count()))
        throw EInvalidPropertyValue("ItemIndex", "Radio group " + Name() + ": item index " +
                                                     std::to_string(itemIndex_) + " is out of range for " +
                                                     std::to_string(items_.Count()) + " items");
    RebuildButtons();
}

void TRadioGroup::Choose(int index) {
    SetItemIndex(index);
    Click();
}

void TRadioGroup::StepSelection(const TRadioButton& from, int direction) {
    const int count = ButtonCount();
    for (int step = 1; step <= count; ++step) {
        TRadioButton* next = buttons_[((from.Index() + direction * step) % count + count) % count];
        if (!next->CanFocus()) continue;
        next->SetFocus();
        Choose(next->Index());
        return;
    }
}

void TRadioGroup::RebuildButtons() {
    const int count = static_cast<int>(items_.Count());
    while (ButtonCount() > count) {
        TRadioButton* last = buttons_.back();
        buttons_.pop_back();
        RemoveComponent(*last);  // frees it
    }
    buttons_.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (i == ButtonCount()) {
            auto& button = TComponent::Create<TRadioButton>(*this, *this, i);
            buttons_.push_back(&button);
            button.SetParent(this);
        }
        buttons_[i]->SetCaption(items_[i]);
    }
    if (itemIndex_ >= count) itemIndex_ = -1;
    UpdateChecks();
    ArrangeChildren();
}

void TRadioGroup::UpdateChecks() {
    for (TRadioButton* button : buttons_)
        button->SetChecked(button->Index() == itemIndex_);
}

void TRadioGroup::ArrangeChildren() {
    // Only native widgets know the size their text needs; until they exist
    // there is nothing to arrange, and creating them arranges the choices.
    if (buttons_.empty() ||
        !std::all_of(buttons_.begin(), buttons_.end(), [](auto* b) { return b->Widget(); }))
        return;
    GridLayout sizing = childSizing_.Rules;
    // Without AutoFill the choices keep their own size.
    if (!autoFill_)
        sizing.EnlargeHorizontal = sizing.EnlargeVertical = TChildControlResizeStyle::crsAnchorAligning;

    std::vector<Rect> cells(buttons_.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Size preferred = buttons_[i]->Widget()->PreferredSize();
        cells[i] = {0, 0, preferred.Width, preferred.Height};
    }
    if (!ArrangeInGrid(sizing, ClientRect(), cells)) return;
    for (std::size_t i = 0; i < cells.size(); ++i)
        buttons_[i]->SetBounds(cells[i]);
}

}  // namespace cl
