#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "ws/widget_set.h"

class QKeyEvent;

namespace cl::qt {

class QtWidgetSet;

// What assistive tools are told of our widgets beyond Qt's own answers;
// while a QApplication exists.
void InstallAccessibleFactory();
void RemoveAccessibleFactory();

// One Qt widget: a top-level QWidget for a form, a QPushButton, a QGroupBox
// or a QRadioButton. The library places, enables and checks it; Qt only
// draws it and reports what the user does.
class QtWidget final : public NativeWidget {
public:
    QtWidget(QtWidgetSet& widgetSet, const WidgetSpec& spec);
    ~QtWidget() override;
    QtWidget(const QtWidget&) = delete;
    QtWidget& operator=(const QtWidget&) = delete;

    void SetBounds(Rect bounds) override;
    Rect ClientRect() const override;
    Size PreferredSize() const override;
    void SetText(std::string_view text) override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    void SetChecked(bool checked) override;
    void SetFocus() override;
    void PlaceAfter(NativeWidget* previous) override;

    // Null once Qt has deleted it with a parent that went first.
    QWidget* Widget() const { return widget_.data(); }
    WidgetKind Kind() const { return kind_; }

    // What the Qt side reports.
    void Clicked();
    void CloseRequested();
    void GeometryChanged();
    void FocusChanged(bool focused);
    // True when the key is one the library decides about; Qt then does
    // nothing more with it.
    bool KeyPressed(const QKeyEvent& event);

private:
    template <class Call>
    void Notify(Call&& call);

    QtWidgetSet& widgetSet_;
    WidgetKind kind_;
    // Null while the widget is made, so that no event reaches a control that
    // is not all there.
    WidgetListener* listener_ = nullptr;
    QPointer<QWidget> widget_;
};

}  // namespace cl::qt
