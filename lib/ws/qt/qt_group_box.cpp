#include "ws/qt/qt_group_box.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionGroupBox>

#include "ws/qt/qt_native.h"

namespace cl::qt {

namespace {

class GroupBoxWindow final : public ClickableNative<QGroupBox> {
public:
    using ClickableNative::ClickableNative;

    // Inside the frame, below the title, as the style draws them.
    QRect Contents() const {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
    }
};

}  // namespace

QtGroupBox::QtGroupBox(QtWidgetSet& widgetSet, const WidgetSpec& spec) : QtWidget(widgetSet) {
    QWidget* parent = ParentOf(spec);
    auto* group = new GroupBoxWindow(*this, widgetSet, parent);  // owned by its Qt parent
    // Its choices take the focus, not the group.
    group->setFocusPolicy(Qt::NoFocus);
    Attach(group, spec);
}

void QtGroupBox::ShowText(QWidget& widget, const QString& text) {
    static_cast<QGroupBox&>(widget).setTitle(text);
}

QRect QtGroupBox::Client(const QWidget& widget) const {
    return static_cast<const GroupBoxWindow&>(widget).Contents();
}

}  // namespace cl::qt
