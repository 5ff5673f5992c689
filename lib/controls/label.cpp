/*
 * Shows a caption through a native widget and keeps its bounds fitted to the text while AutoSize
 * is on. The setters store a value first and pass it on only if a widget exists; WidgetCreated
 * then applies what was set earlier.
 */
#include "controls/label.h"

namespace cl {

namespace {

TextAlignment NativeAlignment(TAlignment alignment) {
    switch (alignment) {
        case TAlignment::taRightJustify:
            return TextAlignment::Right;
        case TAlignment::taCenter:
            return TextAlignment::Center;
        case TAlignment::taLeftJustify:
            break;
    }
    return TextAlignment::Left;
}

}  // namespace

TLabel::TLabel() { SetBounds({0, 0, 65, 17}); }

ClassTable TLabel::Table() {
    using C = TLabel;
    return {.Name = "TLabel",
            .Properties = {
                Property("Alignment", &C::Alignment, &C::SetAlignment, AlignmentNames),
                Property("AutoSize", &C::AutoSize, &C::SetAutoSize),
                Property("FocusControl", &C::FocusControl, &C::SetFocusControl),
            }};
}

void TLabel::SetAlignment(TAlignment value) {
    if (value == alignment_) return;
    alignment_ = value;
    UpdateNativeAlignment();
}

void TLabel::SetAutoSize(bool value) {
    if (value == autoSize_) return;
    autoSize_ = value;
    AdjustSize();
}

void TLabel::SetFocusControl(TControl* value) {
    if (value == focusControl_) return;
    // The label stays registered with one control at most, so the old registration ends before the
    // new one starts. FreeNotified relies on it to clear the pointer.
    if (focusControl_) focusControl_->RemoveFreeNotification(*this);
    focusControl_ = value;
    if (value) value->FreeNotification(*this);
}

void TLabel::FreeNotified(TComponent& component) {
    if (&component == focusControl_) focusControl_ = nullptr;
    TControl::FreeNotified(component);
}

void TLabel::WidgetCreated() {
    // A new widget is left-aligned already.
    if (alignment_ != TAlignment::taLeftJustify) UpdateNativeAlignment();
    AdjustSize();
}

void TLabel::AdjustSize() {
    // Turning AutoSize off leaves the last bounds in place. With it on, a label at 10, 20 whose
    // text measures 80 by 17 gets the bounds 10, 20, 80, 17.
    if (!autoSize_ || !Widget()) return;
    const Size text = Widget()->PreferredSize();
    SetBounds({Left(), Top(), text.Width, text.Height});
}

void TLabel::UpdateNativeAlignment() {
    if (auto* aligned = Widget() ? Widget()->As<AlignedTextWidget>() : nullptr)
        aligned->SetTextAlignment(NativeAlignment(alignment_));
}

}  // namespace cl
