// The contract's driver for the Qt widget set, on Qt's offscreen platform:
// input is delivered as Qt's test library delivers it, through the event
// path a user's input takes. The resources are embedded in the test binary.

#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "wait_until.h"
#include "widget_set_driver.h"
#include "ws/qt/qt_native.h"
#include "ws/qt/qt_widget.h"
#include "ws/qt/qt_widget_set.h"

namespace contract {
namespace {

// The cast is unchecked, so the widget must come from the Qt widget set. The result can be null
// once the native widget is gone: Exists tests for that, while the other methods use the pointer
// directly and need a living widget.
QWidget* Of(const cl::NativeWidget& widget) { return static_cast<const cl::qt::QtWidget&>(widget).Widget(); }

Qt::Key QtKey(cl::NavigationKey key) {
    switch (key) {
        case cl::NavigationKey::Tab:
            return Qt::Key_Tab;
        case cl::NavigationKey::BackTab:
            return Qt::Key_Backtab;
        case cl::NavigationKey::Left:
            return Qt::Key_Left;
        case cl::NavigationKey::Right:
            return Qt::Key_Right;
        case cl::NavigationKey::Up:
            return Qt::Key_Up;
        case cl::NavigationKey::Down:
            return Qt::Key_Down;
    }
    // Reached only by a value outside the six named keys.
    return Qt::Key_unknown;
}

// Properties that every QWidget has are read directly; those that differ by kind, such as
// captions, check marks and list items, are read through Qt's accessibility interface, so that no
// method needs a case for each class.
class QtDriver final : public WidgetSetDriver {
public:
    cl::WidgetSet& Widgets() override { return widgets_; }
    // The contract finds its column of expected classes by this exact name, and looks for it in
    // the error for an unknown kind; another spelling makes ExpectedClass throw.
    std::string Name() const override { return "Qt"; }
    cl::WidgetSetCapabilities CanCheck() const override {
        // With all four set, a check is skipped over a capability only when the widget set itself
        // lacks it.
        return {.ApplicationIcon = true, .NativeWindows = true, .UserInput = true, .NativeErrorBox = true};
    }

    void Click(cl::NativeWidget& widget, std::optional<Point> at) override {
        QWidget* native = Of(widget);
        // The point counts from the widget's own top left corner. Without one the centre is used:
        // a widget of 120 by 40 is clicked at (59, 19), as QRect halves the last pixel's
        // coordinates, 119 and 39.
        QTest::mouseClick(native, Qt::LeftButton, {}, at ? QPoint(at->X, at->Y) : native->rect().center());
    }
    void PressKey(cl::NativeWidget& widget, cl::NavigationKey key) override {
        // Qt reports Shift+Tab as Key_Backtab with Shift still held, so the modifier goes with
        // that key alone.
        QTest::keyClick(Of(widget), QtKey(key),
                        key == cl::NavigationKey::BackTab ? Qt::ShiftModifier : Qt::NoModifier);
    }
    void PressOtherKey(cl::NativeWidget& widget) override { QTest::keyClick(Of(widget), Qt::Key_A); }
    void PressSpace(cl::NativeWidget& widget) override { QTest::keyClick(Of(widget), Qt::Key_Space); }
    // QWidget::close sends a close event first, which the form's widget can refuse.
    void RequestClose(cl::NativeWidget& form) override { Of(form)->close(); }
    void ResizeByUser(cl::NativeWidget& form, cl::Size size) override {
        // The window is resized, not the widget, so the new size reaches the widget from the
        // window's side. A form has no window handle until its native window is made, so show it
        // first.
        Of(form)->windowHandle()->resize(size.Width, size.Height);
    }

    // Qt shows the box inside ShowErrorBox, on this thread: a timer plays the
    // user once the box is up.
    void AnswerNextErrorBox(cl::ErrorBoxAnswer answer) override {
        // An earlier box must not pass for the next one: until a box is answered, LastErrorBox
        // returns nothing.
        seen_.reset();
        auto* timer = new QTimer(qApp);  // deletes itself once it answered
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // No message box is up yet; the timer repeats, so the next tick looks again.
            if (!box) return;
            // Read before the click below, which ends the box.
            seen_ = SeenErrorBox{.Title = box->windowTitle().toStdString(),
                                 .Text = box->text().toStdString(),
                                 .ErrorIcon = box->icon() == QMessageBox::Critical};
            // Asking for OK and then Cancel fixes the order of the list, whatever order the style
            // lays them out in. The '&' marks a shortcut letter and is no part of the caption:
            // "&OK" is recorded as "OK".
            for (const auto which : {QMessageBox::Ok, QMessageBox::Cancel})
                if (QAbstractButton* button = box->button(which))
                    seen_->Buttons.push_back(button->text().remove('&').toStdString());
            // A third button would otherwise go unnoticed: with OK, Cancel and Help, 3 differs
            // from 2, and the added entry makes a comparison with OK and Cancel fail.
            if (box->buttons().size() != qsizetype(seen_->Buttons.size()))
                seen_->Buttons.push_back("another");
            box->button(answer == cl::ErrorBoxAnswer::Ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
            // The timer is still emitting the signal that runs this code, so it cannot be deleted
            // on the spot.
            timer->deleteLater();
        });
        timer->start(10);
    }
    std::optional<SeenErrorBox> LastErrorBox() override { return seen_; }

    std::string NativeClass(const cl::NativeWidget& widget) const override {
        // A subclass without a meta-object of its own reports its nearest Qt base, which is the
        // name the contract's table gives, such as QPushButton.
        return Of(widget)->metaObject()->className();
    }
    std::string Caption(const cl::NativeWidget& widget) const override { return CaptionOf(Of(widget)); }
    // Qt counts a widget inside a disabled parent as disabled too, which the contract expects of a
    // choice in a disabled group.
    bool TakesInput(const cl::NativeWidget& widget) const override { return Of(widget)->isEnabled(); }
    bool Focused(const cl::NativeWidget& widget) const override { return Of(widget)->hasFocus(); }
    cl::Rect Placement(const cl::NativeWidget& widget) const override {
        const QWidget* native = Of(widget);
        return {native->x(), native->y(), native->width(), native->height()};
    }
    bool Checked(const cl::NativeWidget& widget) const override { return Accessible(widget).state().checked; }
    std::string Text(const cl::NativeWidget& widget) const override {
        QAccessibleInterface& accessible = Accessible(widget);
        QAccessibleTextInterface* text = accessible.textInterface();
        // Text that a user cannot edit reads as empty here; Caption is the way to read it.
        if (!text || !accessible.state().editable) return {};
        return text->text(0, text->characterCount()).toStdString();
    }
    std::vector<std::string> Items(const cl::NativeWidget& widget) const override {
        std::vector<std::string> names;
        for (QAccessibleInterface* item : ListItems(Accessible(widget)))
            names.push_back(item->text(QAccessible::Name).toStdString());
        return names;
    }
    int Selection(const cl::NativeWidget& widget) const override {
        const std::vector<QAccessibleInterface*> items = ListItems(Accessible(widget));
        const auto selected = std::ranges::find_if(items, [](auto* item) { return item->state().selected; });
        // The first selected item's position, from 0: with only the second of three selected this
        // is 1, and with none it is -1.
        return selected == items.end() ? -1 : int(selected - items.begin());
    }
    cl::TextAlignment Alignment(const cl::NativeWidget& label) const override {
        // The label's alignment also holds a vertical flag; masked, AlignRight with AlignVCenter
        // compares equal to AlignRight.
        const Qt::Alignment across = qobject_cast<QLabel*>(Of(label))->alignment() & Qt::AlignHorizontal_Mask;
        if (across == Qt::AlignRight) return cl::TextAlignment::Right;
        if (across == Qt::AlignHCenter) return cl::TextAlignment::Center;
        return cl::TextAlignment::Left;
    }
    bool IsChildOf(const cl::NativeWidget& child, const cl::NativeWidget& parent) const override {
        return Of(child)->parentWidget() == Of(parent);
    }
    // Qt reorders a widget's child list when children are raised, lowered or stacked, so the
    // captions come in sibling order.
    std::vector<std::string> ChildCaptions(const cl::NativeWidget& parent) const override {
        std::vector<std::string> captions;
        // Those the widget set made, not the parts of them that Qt makes.
        for (QObject* child : Of(parent)->children())
            if (dynamic_cast<cl::qt::Reporter*>(child))
                captions.push_back(CaptionOf(static_cast<QWidget*>(child)));
        return captions;
    }
    // A window without an icon of its own reports the application's, so forms made before the icon
    // was set can show it too.
    bool ShowsIcon(const cl::NativeWidget& form) const override { return !Of(form)->windowIcon().isNull(); }
    bool Exists(const cl::NativeWidget& widget) const override { return Of(widget) != nullptr; }

    // The other window is made at the first call and kept for later ones.
    bool ActivateAnotherWindow() override {
        if (!other_) {
            other_ = std::make_unique<QWidget>();
            other_->setWindowTitle("Another window");
            other_->setGeometry(400, 400, 120, 60);
        }
        other_->show();
        return ActivateWindow(*other_);
    }
    bool Activate(cl::NativeWidget& form) override { return ActivateWindow(*Of(form)); }

    std::optional<cl::Size> DrawnTextSize(const cl::NativeWidget& widget,
                                          std::string_view text) const override {
        // The view need not end in a null character, so its length is passed along.
        const QSize size =
            QFontMetrics(Of(widget)->font())
                .size(Qt::TextSingleLine, QString::fromUtf8(text.data(), qsizetype(text.size())));
        return cl::Size{size.width(), size.height()};
    }

private:
    // What assistive tools read of a widget: alike for every kind of Qt widget.
    static QAccessibleInterface& Accessible(QWidget* widget) {
        // Qt keeps the interface in its own cache and owns it, so callers get a reference and
        // delete nothing.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible) throw std::logic_error("Qt tells nothing of the widget");
        return *accessible;
    }
    static QAccessibleInterface& Accessible(const cl::NativeWidget& widget) { return Accessible(Of(widget)); }
    static std::string CaptionOf(QWidget* widget) {
        return Accessible(widget).text(QAccessible::Name).toStdString();
    }
    // The items of a list, at any depth below it (a combo box holds its list).
    static std::vector<QAccessibleInterface*> ListItems(QAccessibleInterface& list) {
        // Depth first, so the items keep their order on screen: for a combo box the search goes
        // through the list it holds to that list's items. Nothing is searched below an item.
        std::vector<QAccessibleInterface*> items;
        for (int i = 0; i < list.childCount(); ++i) {
            QAccessibleInterface* child = list.child(i);
            if (!child) continue;
            if (child->role() == QAccessible::ListItem)
                items.push_back(child);
            else
                std::ranges::copy(ListItems(*child), std::back_inserter(items));
        }
        return items;
    }

    static bool ActivateWindow(QWidget& window) {
        window.activateWindow();
        return wait_until::WaitUntil([&] {
            // Activation arrives as an event, so without dispatching here the active window would
            // not change while this waits. The result is false if the wait runs out.
            QCoreApplication::processEvents();
            return QApplication::activeWindow() == &window;
        });
    }

    cl::qt::QtWidgetSet widgets_;
    std::optional<SeenErrorBox> seen_;
    // Declared after the widget set: it goes first, as a window the test made.
    std::unique_ptr<QWidget> other_;
};

}  // namespace

// The headless driver defines this same function, so a test binary links one driver, and that
// choice decides which widget set the contract runs against.
std::unique_ptr<WidgetSetDriver> MakeDriver() { return std::make_unique<QtDriver>(); }

}  // namespace contract
