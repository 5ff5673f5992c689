#pragma once

#include "ws/headless/headless_widget_set.h"
#include "ws/widget_facets.h"

namespace cl::headless {

// A radio button or a check box. A click, on the mark or on the text, takes
// the focus and is reported; it checks nothing: the library sets the mark.
class HeadlessMarkedButton : public HeadlessWidget, public CheckableWidget {
public:
    using HeadlessWidget::HeadlessWidget;
    void SetChecked(bool checked) override { checked_ = checked; }
    bool Checked() const override { return checked_; }

protected:
    void* FindFacet(FacetKey key) override { return OfferFacets<CheckableWidget>(key, this); }
    void Clicked() override {
        SetFocus();
        ReportClick();
    }

private:
    bool checked_ = false;
};

class HeadlessRadioButton final : public HeadlessMarkedButton {
public:
    using HeadlessMarkedButton::HeadlessMarkedButton;
    std::string_view Class() const override { return "HeadlessRadioButton"; }
};

class HeadlessCheckBox final : public HeadlessMarkedButton {
public:
    using HeadlessMarkedButton::HeadlessMarkedButton;
    std::string_view Class() const override { return "HeadlessCheckBox"; }
};

}  // namespace cl::headless
