#include "ws/qt/qt_push_button.h"

#include <QtWidgets/QPushButton>

#include "ws/qt/qt_native.h"

namespace cl::qt {

QtPushButton::QtPushButton(QtWidgetSet& widgetSet, const WidgetSpec& spec) : QtWidget(widgetSet) {
    QWidget* parent = ParentOf(spec);
    Attach(ReportingClicks(new Native<QPushButton>(*this, widgetSet, parent)),
           spec);  // owned by its Qt parent
}

void QtPushButton::ShowText(QWidget& widget, const QString& text) {
    static_cast<QAbstractButton&>(widget).setText(text);
}

// Enter on a focused push button clicks it, as Space does.
bool QtPushButton::OwnKey(QWidget& widget, const QKeyEvent& event) {
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (!enter || event.isAutoRepeat() ||
        (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    static_cast<QAbstractButton&>(widget).click();
    return true;
}

}  // namespace cl::qt
