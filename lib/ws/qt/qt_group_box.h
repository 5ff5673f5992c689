#pragma once

#include "ws/qt/qt_widget.h"

namespace cl::qt {

// A group box: a QGroupBox whose children lie inside its frame, below the
// title. It reports clicks on its own area and never holds the focus.
class QtGroupBox final : public QtWidget {
public:
    QtGroupBox(QtWidgetSet& widgetSet, const WidgetSpec& spec);

protected:
    void ShowText(QWidget& widget, const QString& text) override;
    QRect Client(const QWidget& widget) const override;
    QSize Preferred(const QWidget& widget) const override { return widget.minimumSizeHint(); }
};

}  // namespace cl::qt
