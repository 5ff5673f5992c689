#pragma once

#include <vector>

#include "controls/child_sizing.h"
#include "controls/control.h"
#include "controls/strings.h"
#include "ws/widget_kinds.h"

namespace cl {

class TRadioGroup;

// One choice of a radio group. The group, not the button, keeps which
// choice is selected.
class TRadioButton : public Published<TRadioButton, TControl> {
public:
    TRadioButton(TRadioGroup& group, int index);

    static ClassTable Table();

    int Index() const { return index_; }
    bool Checked() const { return checked_; }
    // Chooses this button in its group, which raises the group's OnClick.
    void Click() override;

protected:
    friend class TRadioGroup;
    WidgetKind Kind() const override { return kinds::RadioButton; }
    void WidgetCreated() override;
    bool NativeNavigationKey(NavigationKey key) override;
    void SetChecked(bool checked);

private:
    TRadioGroup& group_;
    int index_;
    bool checked_ = false;
};

// A captioned frame with one radio button per item, of which at most one
// is selected. ItemIndex is the one source of truth for the selection.
class TRadioGroup : public Published<TRadioGroup, TControl> {
public:
    TRadioGroup();
    ~TRadioGroup() override;

    static ClassTable Table();

    TStrings& Items() { return items_; }
    TControlChildSizing& ChildSizing() { return childSizing_; }

    int ItemIndex() const { return itemIndex_; }
    // -1 selects nothing.
    void SetItemIndex(int value);

    bool AutoFill() const { return autoFill_; }
    void SetAutoFill(bool value);

    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TRadioButton& Buttons(int index) const { return *buttons_.at(index); }

    TControl* FocusTarget() override;
    bool ChildrenAreTabStops() const override { return false; }
    std::string_view UserStateProperty() const override { return "ItemIndex"; }
    void Loaded() override;

protected:
    friend class TRadioButton;
    WidgetKind Kind() const override { return kinds::GroupBox; }
    void ArrangeChildren() override;
    // The user chose `index`: it is selected and the group's OnClick is raised.
    void Choose(int index);
    // Moves the selection and the focus to the next choice that can take it.
    void StepSelection(const TRadioButton& from, int direction);

private:
    void RebuildButtons();
    void UpdateChecks();

    TStrings items_;
    TControlChildSizing childSizing_;
    std::vector<TRadioButton*> buttons_;
    int itemIndex_ = -1;
    bool autoFill_ = false;
};

}  // namespace cl
