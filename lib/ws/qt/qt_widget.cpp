#include "ws/qt/qt_widget.h"

#include <QtGui/QKeyEvent>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "core/exceptions.h"
#include "ws/qt/qt_native.h"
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

}  // namespace

void QtWidget::Attach(QWidget* widget, const WidgetSpec& spec) {
    widget_ = widget;
    // A new child is its parent's last.
    if (const QWidget* parent = widget->parentWidget()) siblingIndex_ = parent->children().size() - 1;
    SetText(spec.Text);
    SetBounds(spec.Bounds);
    widget->setEnabled(spec.Enabled);
    listener_ = spec.Listener;
}

QWidget* QtWidget::ParentOf(const WidgetSpec& spec) {
    auto* parent = static_cast<QtWidget*>(spec.Parent);
    if (!parent || !parent->Widget()) throw EInvalidOperation("a control needs a parent window");
    return parent->Widget();
}

QtWidget::~QtWidget() {
    listener_ = nullptr;
    QWidget* widget = widget_.data();
    // Gone already if its parent was deleted first.
    if (!widget) return;
    dynamic_cast<Reporter&>(*widget).Owner = nullptr;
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
    Place(*widget, bounds);
    widgetSet_.RethrowPendingError();
}

Rect QtWidget::ClientRect() const {
    QWidget* widget = Widget();
    if (!widget) return {};
    const QRect client = Client(*widget);
    return {client.x(), client.y(), std::max(0, client.width()), std::max(0, client.height())};
}

Size QtWidget::PreferredSize() const {
    QWidget* widget = Widget();
    if (!widget) return {};
    const QSize size = Preferred(*widget);
    return {size.width(), size.height()};
}

void QtWidget::SetText(std::string_view text) {
    QWidget* widget = Widget();
    if (!widget) return;
    ShowText(*widget, ToQString(text));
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
    // A child never hidden shows with its parent: shown on its own beforehand,
    // it would be polished and announced to accessibility tools one by one.
    const QWidget* parent = widget->parentWidget();
    if (visible && parent && !parent->isVisible() && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return;
    widget->setVisible(visible);
    if (visible) Shown(*widget);
    widgetSet_.RethrowPendingError();
}

void QtWidget::SetFocus() {
    QWidget* widget = Widget();
    if (!widget) return;
    widget->setFocus(Qt::OtherFocusReason);
    widgetSet_.RethrowPendingError();
}

void QtWidget::PlaceAfter(NativeWidget* previous) {
    QWidget* widget = Widget();
    if (!widget) return;
    // Qt keeps siblings in stacking order, bottom first, which is the order
    // accessibility tools list them in; the first in keyboard order goes first.
    QWidget* after = previous ? static_cast<QtWidget*>(previous)->Widget() : nullptr;
    const QObjectList& siblings = widget->parentWidget()->children();
    // Widgets are mostly made in keyboard order, each where it belongs: that
    // is told from its neighbour, without a search through thousands.
    if (siblingIndex_ < 0 || siblingIndex_ >= siblings.size() || siblings[siblingIndex_] != widget)
        siblingIndex_ = siblings.indexOf(widget);
    qsizetype before = siblingIndex_ - 1;
    while (before >= 0 && !siblings[before]->isWidgetType())
        --before;
    if (before < 0 ? !after : siblings[before] == after) return;
    siblingIndex_ = -1;
    if (!after) return widget->lower();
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

void QtWidget::TextEdited(const QString& text) {
    const std::string utf8 = text.toStdString();
    Notify([&](WidgetListener& listener) { listener.NativeTextEdited(utf8); });
}

void QtWidget::SelectionChanged(int index) {
    Notify([&](WidgetListener& listener) { listener.NativeSelectionChanged(index); });
}

bool QtWidget::KeyPressed(const QKeyEvent& event) {
    if (const std::optional<NavigationKey> key = NavigationKeyOf(event)) {
        // Asked first: the listener may destroy this widget.
        const bool usedByWidget = UsesKey(*key);
        bool handled = false;
        Notify([&](WidgetListener& listener) { handled = listener.NativeNavigationKey(*key); });
        return handled || !usedByWidget;
    }
    QWidget* widget = Widget();
    return widget && OwnKey(*widget, event);
}

}  // namespace cl::qt
