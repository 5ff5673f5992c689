#include "ws/qt/qt_form.h"

#include <QtWidgets/QAccessibleWidget>

#include "ws/qt/qt_native.h"

namespace cl::qt {

namespace {

class FormWindow final : public ClickableNative<QWidget> {
public:
    using ClickableNative::ClickableNative;

    // A window ("frame"), not a plain pane.
    QAccessibleInterface* Accessible() override { return new QAccessibleWidget(this, QAccessible::Window); }
};

}  // namespace

QtForm::QtForm(QtWidgetSet& widgetSet, const WidgetSpec& spec) : QtWidget(widgetSet) {
    // No Qt parent: a top-level widget.
    Attach(new FormWindow(*this, widgetSet, nullptr), spec);
}

void QtForm::ShowText(QWidget& widget, const QString& text) { widget.setWindowTitle(text); }

void QtForm::Place(QWidget& widget, Rect bounds) {
    widget.move(bounds.Left, bounds.Top);
    widget.resize(bounds.Width, bounds.Height);
}

// It comes to the front and takes the keyboard, as a shown window does.
void QtForm::Shown(QWidget& widget) {
    widget.raise();
    widget.activateWindow();
}

}  // namespace cl::qt
