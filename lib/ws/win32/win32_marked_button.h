#pragma once

#include "ws/widget_facets.h"
#include "ws/win32/win32_control.h"

namespace cl::win32 {

// A button with a check mark before its text: a radio button or a check
// box. Never an automatic one: the library sets the mark.
class Win32MarkedButton : public Win32Control, public CheckableWidget {
public:
    Size PreferredSize() const override;
    void SetChecked(bool checked) override;

protected:
    // `style`: BS_RADIOBUTTON or BS_CHECKBOX.
    Win32MarkedButton(Win32WidgetSet& widgetSet, const WidgetSpec& spec, DWORD style)
        : Win32Control(widgetSet, spec, WC_BUTTONW, style) {}

    void* FindFacet(FacetKey key) override { return OfferFacets<CheckableWidget>(key, this); }
    std::optional<LRESULT> Notified(UINT message, WPARAM wParam, LPARAM /*lParam*/) override {
        return ReportButtonClick(message, wParam);
    }
};

}  // namespace cl::win32
