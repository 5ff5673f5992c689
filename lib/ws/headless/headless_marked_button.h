#pragma once

#include "ws/headless/headless_widget_set.h"

namespace cl::headless {

// A radio button or a check box. A click, on the mark or on the text, takes
// the focus and is reported; it checks nothing: the library sets the mark.
class HeadlessMarkedButton final : public HeadlessWidget, public CheckableWidget {
public:
    using HeadlessWidget::HeadlessWidget;
    CheckableWidget* Checkable() override { return this; }
    void SetChecked(bool checked) override { checked_ = checked; }
    bool Checked() const override { return checked_; }

protected:
    void Clicked() override {
        SetFocus();
        ReportClick();
    }

private:
    bool checked_ = false;
};

}  // namespace cl::headless
