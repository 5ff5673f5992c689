#pragma once

#include "ws/headless/headless_widget_set.h"
#include "ws/label_widget.h"

namespace cl::headless {

// Takes no input of its own: a click goes to the widget it lies in.
class HeadlessLabel final : public HeadlessWidget, public AlignedTextWidget {
public:
    using HeadlessWidget::HeadlessWidget;
    void SetTextAlignment(TextAlignment alignment) override { alignment_ = alignment; }
    TextAlignment Alignment() const { return alignment_; }

protected:
    void Clicked() override {
        if (Parent()) Parent()->Click();
    }

private:
    TextAlignment alignment_ = TextAlignment::Left;
};

}  // namespace cl::headless
