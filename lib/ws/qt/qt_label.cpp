#include "ws/qt/qt_label.h"

#include <QtWidgets/QLabel>

#include "ws/qt/qt_native.h"

namespace cl::qt {

QtLabel::QtLabel(QtWidgetSet& widgetSet, const WidgetSpec& spec) : QtWidget(widgetSet) {
    auto* label = new Native<QLabel>(*this, widgetSet, ParentOf(spec));  // owned by its Qt parent
    // A text that looks like markup is still shown as it stands.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Attach(label, spec);
}

void QtLabel::SetTextAlignment(TextAlignment alignment) {
    auto* label = static_cast<QLabel*>(Widget());
    if (!label) return;
    Qt::Alignment across = Qt::AlignLeft;
    if (alignment == TextAlignment::Right) across = Qt::AlignRight;
    if (alignment == TextAlignment::Center) across = Qt::AlignHCenter;
    label->setAlignment(across | Qt::AlignTop);
}

void QtLabel::ShowText(QWidget& widget, const QString& text) { static_cast<QLabel&>(widget).setText(text); }

}  // namespace cl::qt
