#pragma once

#include "ws/headless/headless_widget_set.h"
#include "ws/widget_facets.h"

namespace cl::headless {

// Takes no input of its own: a click goes to the widget it lies in.
class HeadlessLabel final : public HeadlessWidget, public AlignedTextWidget {
public:
    using HeadlessWidget::HeadlessWidget;
    std::string_view Class() const override { return "HeadlessLabel"; }
    void SetTextAlignment(TextAlignment alignment) override { alignment_ = alignment; }
    TextAlignment Alignment() const { return alignment_; }

protected:
    void* FindFacet(FacetKey key) override { return OfferFacets<AlignedTextWidget>(key, this); }
    void Clicked() override {
        if (Parent()) Parent()->Click();
    }

private:
    TextAlignment alignment_ = TextAlignment::Left;
};

}  // namespace cl::headless
