#pragma once

#include "ws/qt/qt_widget.h"

namespace cl::qt {

// A form: a top-level QWidget, which this object deletes. Its position is
// that of its frame, its size its client's; it reports clicks on its own
// area and close requests, and assistive tools see it as a window.
class QtForm final : public QtWidget {
public:
    QtForm(QtWidgetSet& widgetSet, const WidgetSpec& spec);

    // A window has no siblings to be placed among.
    void PlaceAfter(NativeWidget* /*previous*/) override {}

protected:
    void ShowText(QWidget& widget, const QString& text) override;
    void Place(QWidget& widget, Rect bounds) override;
    QSize Preferred(const QWidget& widget) const override { return widget.size(); }
    void Shown(QWidget& widget) override;
};

}  // namespace cl::qt
