#pragma once

// The Qt side of a QtWidget: Qt widget classes that hand their events to the
// QtWidget that made them before Qt acts on them.

#include <QtCore/QObject>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <utility>

#include "ws/qt/qt_widget.h"
#include "ws/qt/qt_widget_set.h"

class QAccessibleInterface;

namespace cl::qt {

// The link from a Qt object back to the QtWidget that made it; cut when the
// QtWidget goes, so that nothing more is reported.
class Reporter {
public:
    virtual ~Reporter() = default;
    // What assistive tools are told of this widget; null leaves it to Qt.
    virtual QAccessibleInterface* Accessible() { return nullptr; }

    QtWidget* Owner = nullptr;
};

inline bool IsMouseButtonEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

// A Qt widget class whose events go to its QtWidget first.
template <class Base>
class Native : public Base, public Reporter {
public:
    Native(QtWidget& owner, QtWidgetSet& widgetSet, QWidget* parent) : Base(parent), widgetSet_(widgetSet) {
        Owner = &owner;
    }

protected:
    bool event(QEvent* event) override {
        const QtWidgetSet::EventScope inEvent(widgetSet_);
        // Qt's buttons swallow the mouse while disabled; as on other systems,
        // the click goes on to the window the button lies in.
        if (!this->isEnabled() && IsMouseButtonEvent(event->type())) {
            event->ignore();
            return false;
        }
        // Qt would move the focus on Tab here, before any key handler sees it.
        if (event->type() == QEvent::KeyPress && Owner && this->isEnabled() &&
            Owner->KeyPressed(static_cast<QKeyEvent&>(*event)))
            return true;
        return Base::event(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        Base::focusInEvent(event);
        if (Owner) Owner->FocusChanged(true);
    }
    void focusOutEvent(QFocusEvent* event) override {
        Base::focusOutEvent(event);
        if (Owner) Owner->FocusChanged(false);
    }
    void moveEvent(QMoveEvent* event) override {
        Base::moveEvent(event);
        if (Owner) Owner->GeometryChanged();
    }
    void resizeEvent(QResizeEvent* event) override {
        Base::resizeEvent(event);
        if (Owner) Owner->GeometryChanged();
    }
    void closeEvent(QCloseEvent* event) override {
        // The library decides whether and when the form goes away.
        event->ignore();
        if (Owner) Owner->CloseRequested();
    }

private:
    QtWidgetSet& widgetSet_;
};

// A widget that is no button but reports clicks on its own area, as a form
// and a group's frame do. A click on a disabled child reaches it too: Qt
// passes the mouse on from a widget that takes no input to its parent.
template <class Base>
class ClickableNative : public Native<Base> {
public:
    using Native<Base>::Native;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return Base::mousePressEvent(event);
        pressed_ = true;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !std::exchange(pressed_, false))
            return Base::mouseReleaseEvent(event);
        event->accept();
        if (this->rect().contains(event->position().toPoint()) && this->Owner) this->Owner->Clicked();
    }

private:
    bool pressed_ = false;
};

// A button reports its clicks as Qt's button sees them: by mouse, or by
// Space while it has the focus.
template <class Button>
Button* ReportingClicks(Button* button) {
    QObject::connect(button, &QAbstractButton::clicked, button, [button] {
        if (button->Owner) button->Owner->Clicked();
    });
    return button;
}

}  // namespace cl::qt
