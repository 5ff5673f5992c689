#pragma once

#include "ws/qt/qt_widget.h"
#include "ws/widget_facets.h"

namespace cl::qt {

// A QLabel of plain text. Qt passes a click on it to the widget it lies in.
class QtLabel final : public QtWidget, public AlignedTextWidget {
public:
    QtLabel(QtWidgetSet& widgetSet, const WidgetSpec& spec);

    void SetTextAlignment(TextAlignment alignment) override;

protected:
    void* FindFacet(FacetKey key) override { return OfferFacets<AlignedTextWidget>(key, this); }
    void ShowText(QWidget& widget, const QString& text) override;
};

}  // namespace cl::qt
