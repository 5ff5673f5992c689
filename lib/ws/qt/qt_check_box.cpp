#include "ws/qt/qt_check_box.h"

#include <QtWidgets/QCheckBox>

#include "ws/qt/qt_native.h"

namespace cl::qt {

namespace {

class CheckBoxWindow final : public Native<QCheckBox> {
public:
    using Native::Native;

protected:
    // The control owns the state: the mark changes only when the library sets it.
    void nextCheckState() override {}
};

}  // namespace

QtCheckBox::QtCheckBox(QtWidgetSet& widgetSet, const WidgetSpec& spec) : QtWidget(widgetSet) {
    QWidget* parent = ParentOf(spec);
    Attach(ReportingClicks(new CheckBoxWindow(*this, widgetSet, parent)), spec);  // owned by its Qt parent
}

void QtCheckBox::SetChecked(bool checked) {
    if (auto* box = static_cast<QAbstractButton*>(Widget())) box->setChecked(checked);
}

void QtCheckBox::ShowText(QWidget& widget, const QString& text) {
    static_cast<QAbstractButton&>(widget).setText(text);
}

}  // namespace cl::qt
