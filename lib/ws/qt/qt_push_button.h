#pragma once

#include "ws/qt/qt_widget.h"

namespace cl::qt {

// A push button: a QPushButton, clicked by the mouse, Space or Enter.
class QtPushButton final : public QtWidget {
public:
    QtPushButton(QtWidgetSet& widgetSet, const WidgetSpec& spec);

protected:
    void ShowText(QWidget& widget, const QString& text) override;
    bool OwnKey(QWidget& widget, const QKeyEvent& event) override;
};

}  // namespace cl::qt
