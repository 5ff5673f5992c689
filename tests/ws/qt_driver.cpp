// The contract's driver for the Qt widget set, on Qt's offscreen platform:
// input is delivered as Qt's test library delivers it, through the event
// path a user's input takes. The resources are embedded in the test binary.

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>

#include <memory>

#include "wait_until.h"
#include "widget_set_driver.h"
#include "ws/qt/qt_widget.h"
#include "ws/qt/qt_widget_set.h"

namespace contract {
namespace {

// Nearly every method here reaches Qt through this. The cast is unchecked, so the widget must come
// from this driver's own widget set. The result can be null, which Exists takes to mean that the
// native widget is gone; the other callers dereference it and need a live one.
QWidget* Of(const cl::NativeWidget& widget) { return static_cast<const cl::qt::QtWidget&>(widget).Widget(); }

// The switch has no default; a value outside the six keys falls through to Key_unknown.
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
    return Qt::Key_unknown;
}

class QtDriver final : public WidgetSetDriver {
public:
    cl::WidgetSet& Widgets() override { return widgets_; }
    std::string Name() const override { return "Qt"; }
    // With every capability true, no contract check is skipped on this driver's account, only on
    // the widget set's.
    cl::WidgetSetCapabilities CanCheck() const override {
        return {.ApplicationIcon = true, .NativeWindows = true, .UserInput = true, .NativeErrorBox = true};
    }

    // The point is in the widget's own coordinates. Without one the click lands on the centre:
    // (49, 12) for a widget of 100 by 25.
    void Click(cl::NativeWidget& widget, std::optional<Point> at) override {
        QWidget* native = Of(widget);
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
    void RequestClose(cl::NativeWidget& form) override { Of(form)->close(); }
    void ResizeByUser(cl::NativeWidget& form, cl::Size size) override {
        // Resizes the QWindow rather than the widget, so the widget learns its new size from the
        // window, as when a user drags the border. The handle is null until the form has a native
        // window, so show the form first.
        Of(form)->windowHandle()->resize(size.Width, size.Height);
    }

    // Qt shows the box inside ShowErrorBox, on this thread: a timer plays the
    // user once the box is up.
    void AnswerNextErrorBox(cl::ErrorBoxAnswer answer) override {
        // Forgets the previous box, so that LastErrorBox cannot pass it off as the next one.
        seen_.reset();
        auto* timer = new QTimer(qApp);  // deletes itself once it answered
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // No box yet: the timer repeats, so the next tick looks again.
            if (!box) return;
            // Everything is read before the click below, which ends the box.
            seen_ = SeenErrorBox{.Title = box->windowTitle().toStdString(),
                                 .Text = box->text().toStdString(),
                                 .ErrorIcon = box->icon() == QMessageBox::Critical};
            // Asking in a fixed order lists OK before Cancel however the platform lays them out.
            // Removing the mnemonic mark turns "&Cancel" into "Cancel".
            for (const auto which : {QMessageBox::Ok, QMessageBox::Cancel})
                if (QAbstractButton* button = box->button(which))
                    seen_->Buttons.push_back(button->text().remove('&').toStdString());
            // A box with OK, Cancel and a third button has 3 against 2 listed; the extra entry
            // makes a comparison with the expected pair fail.
            if (box->buttons().size() != qsizetype(seen_->Buttons.size()))
                seen_->Buttons.push_back("another");
            box->button(answer == cl::ErrorBoxAnswer::Ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
            // Deferred, because this runs inside the timer's own signal.
            timer->deleteLater();
        });
        timer->start(10);
    }
    std::optional<SeenErrorBox> LastErrorBox() override { return seen_; }

    std::string Text(const cl::NativeWidget& widget) const override {
        QWidget* native = Of(widget);
        // Windows come first, as a form's text is its title. What is neither window, group nor
        // label must be a button, for the last cast is unchecked.
        if (native->isWindow()) return native->windowTitle().toStdString();
        if (auto* group = qobject_cast<QGroupBox*>(native)) return group->title().toStdString();
        if (auto* label = qobject_cast<QLabel*>(native)) return label->text().toStdString();
        return static_cast<QAbstractButton*>(native)->text().toStdString();
    }
    // Qt also counts a widget as disabled while its parent is, so a choice in a disabled group
    // takes no input.
    bool TakesInput(const cl::NativeWidget& widget) const override { return Of(widget)->isEnabled(); }
    bool Checked(const cl::NativeWidget& widget) const override {
        auto* button = qobject_cast<QAbstractButton*>(Of(widget));
        return button && button->isChecked();
    }
    cl::TextAlignment Alignment(const cl::NativeWidget& label) const override {
        // The mask drops the vertical part: AlignHCenter with AlignVCenter leaves AlignHCenter.
        // Whatever is neither right nor centred counts as left.
        const Qt::Alignment across = qobject_cast<QLabel*>(Of(label))->alignment() & Qt::AlignHorizontal_Mask;
        if (across == Qt::AlignRight) return cl::TextAlignment::Right;
        if (across == Qt::AlignHCenter) return cl::TextAlignment::Center;
        return cl::TextAlignment::Left;
    }
    bool Focused(const cl::NativeWidget& widget) const override { return Of(widget)->hasFocus(); }
    cl::Rect Placement(const cl::NativeWidget& widget) const override {
        const QWidget* native = Of(widget);
        // For a window, x and y include its frame while width and height do not; for a control,
        // the position is relative to its parent.
        return {native->x(), native->y(), native->width(), native->height()};
    }
    bool IsChildOf(const cl::NativeWidget& child, const cl::NativeWidget& parent) const override {
        return Of(child)->parentWidget() == Of(parent);
    }
    std::vector<std::string> ChildTexts(const cl::NativeWidget& parent) const override {
        std::vector<std::string> texts;
        // Direct children only, in Qt's stacking order, which raising or restacking a widget
        // changes. Group boxes are passed over.
        for (QObject* child : Of(parent)->children())
            if (auto* button = qobject_cast<QAbstractButton*>(child))
                texts.push_back(button->text().toStdString());
            else if (auto* label = qobject_cast<QLabel*>(child))
                texts.push_back(label->text().toStdString());
        return texts;
    }
    // A window without an icon of its own reports the application's.
    bool ShowsIcon(const cl::NativeWidget& form) const override { return !Of(form)->windowIcon().isNull(); }
    bool Exists(const cl::NativeWidget& widget) const override { return Of(widget) != nullptr; }

    bool ActivateAnotherWindow() override {
        // Made on first use and kept, so later calls activate the same window.
        if (!other_) {
            other_ = std::make_unique<QWidget>();
            other_->setWindowTitle("Another window");
            other_->setGeometry(400, 400, 120, 60);
        }
        other_->show();
        return ActivateWindow(*other_);
    }
    bool Activate(cl::NativeWidget& form) override { return ActivateWindow(*Of(form)); }

private:
    static bool ActivateWindow(QWidget& window) {
        window.activateWindow();
        // Activation is only a request, so events are dispatched until Qt names this window the
        // active one; the result tells whether it did.
        return wait_until::WaitUntil([&] {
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

// The test fixture calls this for each test, so no widget set or recorded box carries over.
std::unique_ptr<WidgetSetDriver> MakeDriver() { return std::make_unique<QtDriver>(); }

}  // namespace contract
