#include "ws/qt/qt_widget.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionGroupBox>

#include <optional>
#include <utility>

#include "core/exceptions.h"
#include "ws/qt/qt_widget_set.h"

namespace cl::qt {

namespace {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::optional<NavigationKey> NavigationKeyOf(const QKeyEvent& event) {
    // With Ctrl, Alt or Meta these keys mean something else to a control.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    switch (event.key()) {
        case Qt::Key_Tab:
            return event.modifiers() & Qt::ShiftModifier ? NavigationKey::BackTab : NavigationKey::Tab;
        case Qt::Key_Backtab:
            return NavigationKey::BackTab;
        case Qt::Key_Left:
            return NavigationKey::Left;
        case Qt::Key_Right:
            return NavigationKey::Right;
        case Qt::Key_Up:
            return NavigationKey::Up;
        case Qt::Key_Down:
            return NavigationKey::Down;
        default:
            return std::nullopt;
    }
}

bool IsMouseButtonEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

// The link from a Qt object back to the QtWidget that made it; cut when the
// QtWidget goes, so that nothing more is reported.
struct Reporter {
    QtWidget* Owner = nullptr;
};

// A Qt widget class whose events go to its QtWidget before Qt acts on them.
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

class NativeRadioButton final : public Native<QRadioButton> {
public:
    using Native::Native;

protected:
    // The library owns the selection: a click is reported, and the check
    // mark changes only when the library sets it.
    void nextCheckState() override {}
    // The whole area the library gave it takes the click, not only the mark
    // and the text: the layout widens the choices to the group.
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

// Assistive tools see a form as a window ("frame"), not as a plain pane.
using NativeForm = ClickableNative<QWidget>;

QAccessibleInterface* FormAccessible(const QString&, QObject* object) {
    auto* form = dynamic_cast<NativeForm*>(object);
    return form ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

class NativeGroupBox final : public ClickableNative<QGroupBox> {
public:
    using ClickableNative::ClickableNative;

    // Inside the frame, below the title, as the style draws them.
    QRect Contents() const {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
    }
};

template <class Button>
Button* MakeButton(QtWidget& owner, QtWidgetSet& widgetSet, QWidget* parent) {
    auto* button = new Button(owner, widgetSet, parent);  // owned by its Qt parent
    QObject::connect(button, &QAbstractButton::clicked, button, [button] {
        if (button->Owner) button->Owner->Clicked();
    });
    return button;
}

Reporter* ReporterOf(QWidget* widget) { return dynamic_cast<Reporter*>(widget); }

}  // namespace

void InstallAccessibleFactory() { QAccessible::installFactory(FormAccessible); }
void RemoveAccessibleFactory() { QAccessible::removeFactory(FormAccessible); }

QtWidget::QtWidget(QtWidgetSet& widgetSet, const WidgetSpec& spec) : widgetSet_(widgetSet), kind_(spec.Kind) {
    QWidget* parent = nullptr;
    if (kind_ != WidgetKind::Form) {
        auto* parentWidget = static_cast<QtWidget*>(spec.Parent);
        if (!parentWidget || !parentWidget->Widget())
            throw EInvalidOperation("a control needs a parent window");
        parent = parentWidget->Widget();
    }
    switch (kind_) {
        case WidgetKind::Form:
            // A top-level widget has no Qt parent; this object deletes it.
            widget_ = new NativeForm(*this, widgetSet_, nullptr);
            break;
        case WidgetKind::PushButton:
            widget_ = MakeButton<Native<QPushButton>>(*this, widgetSet_, parent);
            break;
        case WidgetKind::RadioButton: {
            // Auto-exclusive, as Qt tells assistive tools it is a radio button
            // (a non-exclusive one shows as a check box); Qt never acts on it,
            // since clicks check nothing and SetChecked lifts it.
            widget_ = MakeButton<NativeRadioButton>(*this, widgetSet_, parent);
            break;
        }
        case WidgetKind::GroupBox:
            widget_ = new NativeGroupBox(*this, widgetSet_, parent);  // owned by its Qt parent
            // The group itself never holds the focus; its choices do.
            widget_->setFocusPolicy(Qt::NoFocus);
            break;
    }
    SetText(spec.Text);
    SetBounds(spec.Bounds);
    widget_->setEnabled(spec.Enabled);
    listener_ = spec.Listener;
}

QtWidget::~QtWidget() {
    listener_ = nullptr;
    QWidget* widget = widget_.data();
    // Gone already if its parent was deleted first.
    if (!widget) return;
    ReporterOf(widget)->Owner = nullptr;
    if (widgetSet_.EventDepth() > 0) {
        // A listener called from one of its events is taking it down.
        widget->hide();
        widget->deleteLater();
    } else {
        delete widget;
    }
}

void QtWidget::SetBounds(Rect bounds) {
    QWidget* widget = Widget();
    if (!widget) return;
    if (kind_ == WidgetKind::Form) {
        // A window's position is that of its frame; its size is the client's.
        widget->move(bounds.Left, bounds.Top);
        widget->resize(bounds.Width, bounds.Height);
    } else {
        widget->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    }
    widgetSet_.RethrowPendingError();
}

Rect QtWidget::ClientRect() const {
    QWidget* widget = Widget();
    if (!widget) return {};
    if (kind_ == WidgetKind::GroupBox) {
        const QRect contents = static_cast<const NativeGroupBox*>(widget)->Contents();
        return {contents.x(), contents.y(), std::max(0, contents.width()), std::max(0, contents.height())};
    }
    return {0, 0, widget->width(), widget->height()};
}

Size QtWidget::PreferredSize() const {
    QWidget* widget = Widget();
    if (!widget) return {};
    QSize size;
    switch (kind_) {
        case WidgetKind::Form:
            size = widget->size();
            break;
        case WidgetKind::GroupBox:
            size = widget->minimumSizeHint();
            break;
        case WidgetKind::PushButton:
        case WidgetKind::RadioButton:
            size = widget->sizeHint();
            break;
    }
    return {size.width(), size.height()};
}

void QtWidget::SetText(std::string_view text) {
    QWidget* widget = Widget();
    if (!widget) return;
    switch (kind_) {
        case WidgetKind::Form:
            widget->setWindowTitle(ToQString(text));
            break;
        case WidgetKind::GroupBox:
            static_cast<QGroupBox*>(widget)->setTitle(ToQString(text));
            break;
        case WidgetKind::PushButton:
        case WidgetKind::RadioButton:
            static_cast<QAbstractButton*>(widget)->setText(ToQString(text));
            break;
    }
    widgetSet_.RethrowPendingError();
}

void QtWidget::SetEnabled(bool enabled) {
    QWidget* widget = Widget();
    if (!widget) return;
    // Qt would hand the focus of a widget it disables to the next one; the
    // library decides where it goes, so it is only taken away here.
    if (QWidget* focus = widget->window()->focusWidget();
        !enabled && focus && (focus == widget || widget->isAncestorOf(focus)))
        focus->clearFocus();
    widget->setEnabled(enabled);
    widgetSet_.RethrowPendingError();
}

void QtWidget::SetVisible(bool visible) {
    QWidget* widget = Widget();
    if (!widget) return;
    widget->setVisible(visible);
    // A form comes to the front and takes the keyboard, as a shown window does.
    if (visible && kind_ == WidgetKind::Form) {
        widget->raise();
        widget->activateWindow();
    }
    widgetSet_.RethrowPendingError();
}

void QtWidget::SetChecked(bool checked) {
    if (kind_ != WidgetKind::RadioButton || !Widget()) return;
    // The library sets every choice itself: Qt must neither uncheck the
    // siblings nor refuse to uncheck the one checked.
    auto* radio = static_cast<QAbstractButton*>(Widget());
    radio->setAutoExclusive(false);
    radio->setChecked(checked);
    radio->setAutoExclusive(true);
}

void QtWidget::SetFocus() {
    QWidget* widget = Widget();
    if (!widget) return;
    widget->setFocus(Qt::OtherFocusReason);
    widgetSet_.RethrowPendingError();
}

void QtWidget::PlaceAfter(NativeWidget* previous) {
    QWidget* widget = Widget();
    if (!widget || kind_ == WidgetKind::Form) return;
    // Qt keeps siblings in stacking order, bottom first, which is the order
    // accessibility tools list them in; the first in keyboard order goes first.
    QWidget* after = previous ? static_cast<QtWidget*>(previous)->Widget() : nullptr;
    if (!after) return widget->lower();
    const QObjectList& siblings = widget->parentWidget()->children();
    QWidget* next = nullptr;
    for (qsizetype i = siblings.indexOf(after) + 1; i < siblings.size() && !next; ++i)
        if (siblings[i] != widget && siblings[i]->isWidgetType()) next = static_cast<QWidget*>(siblings[i]);
    if (next)
        widget->stackUnder(next);
    else
        widget->raise();
}

template <class Call>
void QtWidget::Notify(Call&& call) {
    widgetSet_.Notify(listener_, std::forward<Call>(call));
}

void QtWidget::Clicked() {
    Notify([](WidgetListener& listener) { listener.NativeClicked(); });
}

void QtWidget::CloseRequested() {
    Notify([](WidgetListener& listener) { listener.NativeCloseRequested(); });
}

void QtWidget::GeometryChanged() {
    QWidget* widget = Widget();
    if (!widget) return;
    // For a form, x and y are its frame's position and the size its client's.
    const Rect bounds{widget->x(), widget->y(), widget->width(), widget->height()};
    Notify([&](WidgetListener& listener) { listener.NativeResized(bounds); });
}

void QtWidget::FocusChanged(bool focused) {
    Notify([&](WidgetListener& listener) { listener.NativeFocusChanged(focused); });
}

bool QtWidget::KeyPressed(const QKeyEvent& event) {
    if (const std::optional<NavigationKey> key = NavigationKeyOf(event)) {
        // Handled or not, Qt must not move the focus by itself.
        Notify([&](WidgetListener& listener) { listener.NativeNavigationKey(*key); });
        return true;
    }
    // Enter on a focused push button clicks it, as Space does.
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (enter && kind_ == WidgetKind::PushButton && !event.isAutoRepeat() &&
        !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        static_cast<QAbstractButton*>(Widget())->click();
        return true;
    }
    return false;
}

}  // namespace cl::qt
