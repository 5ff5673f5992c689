#pragma once

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include "ws/widget_set.h"

class QKeyEvent;

namespace cl::qt {

class QtWidgetSet;

// What every Qt widget of ours does, whatever its kind: the library places,
// enables and names it; Qt only draws it and reports what the user does.
// Each kind is a subclass that makes its own Qt widget and answers the
// hooks below where it differs.
class QtWidget : public NativeWidget {
public:
    ~QtWidget() override;
    QtWidget(const QtWidget&) = delete;
    QtWidget& operator=(const QtWidget&) = delete;

    void SetBounds(Rect bounds) final;
    Rect ClientRect() const final;
    Size PreferredSize() const final;
    void SetText(std::string_view text) final;
    void SetEnabled(bool enabled) final;
    void SetVisible(bool visible) final;
    void SetFocus() final;
    // Among the siblings in the parent; a form, which has none, overrides it.
    void PlaceAfter(NativeWidget* previous) override;

    // Null once Qt has deleted it with a parent that went first.
    QWidget* Widget() const { return widget_.data(); }

    // What the Qt side reports.
    void Clicked();
    void CloseRequested();
    void GeometryChanged();
    void FocusChanged(bool focused);
    void TextEdited(const QString& text);
    void SelectionChanged(int index);
    // True when the key is one the library or this kind decides about; Qt
    // then does nothing more with it.
    bool KeyPressed(const QKeyEvent& event);

protected:
    explicit QtWidget(QtWidgetSet& widgetSet) : widgetSet_(widgetSet) {}

    // Takes the Qt widget a subclass made for `spec` and sets it up as the
    // spec says; its events reach the listener only from then on.
    void Attach(QWidget* widget, const WidgetSpec& spec);
    // The Qt widget a control of `spec` lies in.
    static QWidget* ParentOf(const WidgetSpec& spec);

    // Where each kind differs; each gets its live Qt widget.
    virtual void ShowText(QWidget& widget, const QString& text) = 0;
    virtual void Place(QWidget& widget, Rect bounds) {
        widget.setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    }
    virtual QRect Client(const QWidget& widget) const { return widget.rect(); }
    virtual QSize Preferred(const QWidget& widget) const { return widget.sizeHint(); }
    // After the widget was shown.
    virtual void Shown(QWidget& /*widget*/) {}
    // A key that is no navigation key; true when this kind acts on it.
    virtual bool OwnKey(QWidget& /*widget*/, const QKeyEvent& /*event*/) { return false; }
    // A navigation key the library left that this kind's Qt widget uses
    // itself, as a text box its arrows; Qt gets it. Qt would move the focus
    // on any other, so those go nowhere.
    virtual bool UsesKey(NavigationKey /*key*/) const { return false; }

private:
    template <class Call>
    void Notify(Call&& call);

    QtWidgetSet& widgetSet_;
    // Null while the widget is made, so that no event reaches a control that
    // is not all there.
    WidgetListener* listener_ = nullptr;
    QPointer<QWidget> widget_;
    // Where the widget was last seen among its parent's children, so that
    // placing it where it is already costs no search; checked before use.
    qsizetype siblingIndex_ = -1;
};

}  // namespace cl::qt
