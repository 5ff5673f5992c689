#pragma once

#include "ws/check_box_widget.h"
#include "ws/qt/qt_widget.h"

namespace cl::qt {

// A QCheckBox whose mark only the library sets. A click, or Space, is
// reported and checks nothing.
class QtCheckBox final : public QtWidget, public CheckableWidget {
public:
    QtCheckBox(QtWidgetSet& widgetSet, const WidgetSpec& spec);

    CheckableWidget* Checkable() override { return this; }
    void SetChecked(bool checked) override;

protected:
    void ShowText(QWidget& widget, const QString& text) override;
};

}  // namespace cl::qt
