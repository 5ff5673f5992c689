#include "ws/qt/qt_radio_button.h"

#include <QtWidgets/QRadioButton>

#include "ws/qt/qt_native.h"

namespace cl::qt {

namespace {

class RadioButtonWindow final : public Native<QRadioButton> {
public:
    using Native::Native;

protected:
    // The library owns the selection: the check mark changes only when the
    // library sets it.
    void nextCheckState() override {}
    // The whole area the library gave it takes the click, not only the mark
    // and the text: the layout widens the choices to the group.
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

}  // namespace

// Auto-exclusive, as Qt tells assistive tools it is a radio button (a
// non-exclusive one shows as a check box); Qt never acts on it, since clicks
// check nothing and SetChecked lifts it.
QtRadioButton::QtRadioButton(QtWidgetSet& widgetSet, const WidgetSpec& spec) : QtWidget(widgetSet) {
    QWidget* parent = ParentOf(spec);
    Attach(ReportingClicks(new RadioButtonWindow(*this, widgetSet, parent)), spec);  // owned by its Qt parent
}

void QtRadioButton::SetChecked(bool checked) {
    auto* radio = static_cast<QAbstractButton*>(Widget());
    if (!radio) return;
    // The library sets every choice itself: Qt must neither uncheck the
    // siblings nor refuse to uncheck the one checked.
    radio->setAutoExclusive(false);
    radio->setChecked(checked);
    radio->setAutoExclusive(true);
}

void QtRadioButton::ShowText(QWidget& widget, const QString& text) {
    static_cast<QAbstractButton&>(widget).setText(text);
}

}  // namespace cl::qt
