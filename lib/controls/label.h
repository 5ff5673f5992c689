#pragma once

#include <array>
#include <string_view>

#include "controls/control.h"
#include "ws/widget_facets.h"
#include "ws/widget_kinds.h"

namespace cl {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
inline constexpr std::array<std::string_view, 3> AlignmentNames = {"taLeftJustify", "taRightJustify",
                                                                   "taCenter"};

// A caption on its own, to tell the user something. It never takes the
// focus, whatever its TabStop says; FocusControl names the control that
// its mnemonic stands for. With AutoSize it is as large as its text, from
// where it stands; without, its text sits in its bounds as Alignment says.
class TLabel : public Published<TLabel, TControl> {
public:
    TLabel();

    static ClassTable Table();

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    // Null once that control is gone.
    TControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TControl* value);

    bool CanFocus() const override { return false; }

protected:
    WidgetKind Kind() const override { return kinds::Label; }
    void WidgetCreated() override;
    void CaptionChanged() override { AdjustSize(); }
    void FreeNotified(TComponent& component) override;

private:
    // Fits the bounds to the text, with AutoSize and once the widget can measure it.
    void AdjustSize();
    void UpdateNativeAlignment();

    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool autoSize_ = true;
    TControl* focusControl_ = nullptr;
};

}  // namespace cl
