#include "ws/qt/qt_widget_set.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QMessageBox>

#include <cstdlib>
#include <utility>

#include "core/exceptions.h"
#include "runtime/process_services.h"
#include "ws/qt/qt_accessible.h"
#include "ws/qt/qt_check_box.h"
#include "ws/qt/qt_form.h"
#include "ws/qt/qt_group_box.h"
#include "ws/qt/qt_label.h"
#include "ws/qt/qt_push_button.h"
#include "ws/qt/qt_radio_button.h"
#include "ws/widget_kinds.h"
#include "ws/widget_table.h"

namespace cl::qt {

namespace {

// Qt ends the process when it cannot reach a display; this says why first.
bool CanReachAPlatform() {
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(variable); value && *value) return true;
    return false;
}

// One icon image read as Qt reads .ico files, which decode both a PNG and
// a bitmap with its mask: as an .ico file of that image alone.
QImage ImageOf(const IconImage& image) {
    constexpr int headerSize = 6 + 16;
    QByteArray file(headerSize, '\0');
    auto put = [&](int at, quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            file[at + i] = char(value >> (8 * i));
    };
    put(2, 1, 2);  // an icon file
    put(4, 1, 2);  // of one image
    put(6, image.Width >= 256 ? 0 : quint32(image.Width), 1);
    put(7, image.Height >= 256 ? 0 : quint32(image.Height), 1);
    put(10, 1, 2);
    put(12, quint32(image.BitCount), 2);
    put(14, quint32(image.Bytes.size()), 4);
    put(18, headerSize, 4);
    file.append(reinterpret_cast<const char*>(image.Bytes.data()), qsizetype(image.Bytes.size()));
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "ico").read();
}

constexpr WidgetClass<QtWidgetSet> WidgetClasses[] = {
    WidgetClassOf<QtWidgetSet, QtForm>(kinds::Form),
    WidgetClassOf<QtWidgetSet, QtPushButton>(kinds::PushButton),
    WidgetClassOf<QtWidgetSet, QtGroupBox>(kinds::GroupBox),
    WidgetClassOf<QtWidgetSet, QtRadioButton>(kinds::RadioButton),
    WidgetClassOf<QtWidgetSet, QtCheckBox>(kinds::CheckBox),
    WidgetClassOf<QtWidgetSet, QtLabel>(kinds::Label),
};

}  // namespace

QtWidgetSet::QtWidgetSet() : programName_(CurrentProcessServices().ExecutableTitle()) {
    argv_[0] = programName_.data();
}

QtWidgetSet::~QtWidgetSet() {
    if (!application_) return;
    DeleteDeferred();
    // Pixmaps go while the application that made them is still there.
    icon_ = QIcon();
    RemoveAccessibleFactory();
    application_.reset();
}

void QtWidgetSet::EnsureApplication() {
    if (application_) return;
    if (!CanReachAPlatform())
        throw EWidgetSetError("No display to show windows on: DISPLAY and WAYLAND_DISPLAY are not set");
    application_ = std::make_unique<QApplication>(argc_, argv_);
    // The library ends the program; Qt must not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallAccessibleFactory();
    if (!icon_.isNull()) QApplication::setWindowIcon(icon_);
}

void QtWidgetSet::Initialize() { EnsureApplication(); }

std::unique_ptr<NativeWidget> QtWidgetSet::CreateWidget(const WidgetSpec& spec) {
    EnsureApplication();
    auto widget = CreateFromTable<QtWidgetSet>(WidgetClasses, *this, "Qt", spec);
    RethrowPendingError();
    return widget;
}

std::vector<WidgetKind> QtWidgetSet::Kinds() const { return KindsOf<QtWidgetSet>(WidgetClasses); }

// Outside a running QEventLoop, Qt leaves deleteLater to whoever runs the loop.
void QtWidgetSet::DeleteDeferred() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void QtWidgetSet::RunEvents(QEventLoop::ProcessEventsFlags flags) {
    RethrowPendingError();
    EnsureApplication();
    QCoreApplication::processEvents(flags);
    DeleteDeferred();
    RethrowPendingError();
}

void QtWidgetSet::HandleMessage() { RunEvents(QEventLoop::WaitForMoreEvents); }

void QtWidgetSet::ProcessMessages() { RunEvents(QEventLoop::AllEvents); }

void QtWidgetSet::PostTask(std::function<void()> task) {
    // Initialize made the application on the loop's thread, before any other
    // thread could post; a queued call runs there and wakes a waiting loop.
    if (!application_) throw EInvalidOperation("a task was posted before the widget set was initialized");
    QMetaObject::invokeMethod(
        application_.get(),
        [this, task = std::move(task)] {
            try {
                task();
            } catch (...) {
                StoreError(std::current_exception());
            }
        },
        Qt::QueuedConnection);
}

ErrorBoxAnswer QtWidgetSet::ShowErrorBox(std::string_view title, std::string_view text) {
    try {
        EnsureApplication();
    } catch (const std::exception&) {
        // A box that cannot be shown ignores the error, which keeps its exit status.
        return ErrorBoxAnswer::Ok;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(title.data(), qsizetype(title.size())),
                    QString::fromUtf8(text.data(), qsizetype(text.size())),
                    QMessageBox::Ok | QMessageBox::Cancel);
    return box.exec() == QMessageBox::Cancel ? ErrorBoxAnswer::Cancel : ErrorBoxAnswer::Ok;
}

// Every image, each size for its own use.
bool QtWidgetSet::SetApplicationIcon(std::span<const IconImage> images) {
    EnsureApplication();
    QIcon icon;
    for (const IconImage& image : images)
        if (const QImage read = ImageOf(image); !read.isNull()) icon.addPixmap(QPixmap::fromImage(read));
    if (icon.isNull()) return false;
    icon_ = std::move(icon);
    QApplication::setWindowIcon(icon_);
    return true;
}

Rect QtWidgetSet::ScreenBounds() {
    EnsureApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect bounds = screen->geometry();
    return {bounds.x(), bounds.y(), bounds.width(), bounds.height()};
}

}  // namespace cl::qt
