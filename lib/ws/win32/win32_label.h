#pragma once

#include "ws/widget_facets.h"
#include "ws/win32/win32_control.h"

namespace cl::win32 {

// A static text. The system passes a click on it to the window it lies in.
class Win32Label final : public Win32Control, public AlignedTextWidget {
public:
    Win32Label(Win32WidgetSet& widgetSet, const WidgetSpec& spec);

    Size PreferredSize() const override;
    void SetTextAlignment(TextAlignment alignment) override;

private:
    void* FindFacet(FacetKey key) override { return OfferFacets<AlignedTextWidget>(key, this); }
};

}  // namespace cl::win32
