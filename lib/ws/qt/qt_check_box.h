#pragma once

#include "ws/qt/qt_widget.h"
#include "ws/widget_facets.h"

namespace cl::qt {

// A QCheckBox whose mark only the library sets. A click, or Space, is
// reported and checks nothing.
class QtCheckBox final : public QtWidget, public CheckableWidget {
public:
    QtCheckBox(QtWidgetSet& widgetSet, const WidgetSpec& spec);

    void SetChecked(bool checked) override;

protected:
    void* FindFacet(FacetKey key) override { return OfferFacets<CheckableWidget>(key, this); }
    void ShowText(QWidget& widget, const QString& text) override;
};

}  // namespace cl::qt
