#include "ws/qt/qt_widget_set.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "ws/embedded_resources.h"
#include "ws/qt/qt_widget.h"

namespace cl::qt {

namespace {

std::string ExecutableStem() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("program") : path.stem().string();
}

// Qt ends the process when it cannot reach a display; this says why first.
bool CanReachAPlatform() {
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(variable); value && *value) return true;
    return false;
}

// Every image of an .ico file, each size for its own use.
QIcon IconFromIco(std::span<const std::byte> data) {
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QIcon icon;
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i)
        if (const QImage image = reader.read(); !image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

}  // namespace

QtWidgetSet::QtWidgetSet() : programName_(ExecutableStem()) { argv_[0] = programName_.data(); }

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
        throw std::runtime_error("No display to show windows on: DISPLAY and WAYLAND_DISPLAY are not set");
    application_ = std::make_unique<QApplication>(argc_, argv_);
    // The library ends the program; Qt must not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallAccessibleFactory();
    if (!icon_.isNull()) QApplication::setWindowIcon(icon_);
}

void QtWidgetSet::Initialize() { EnsureApplication(); }

std::unique_ptr<NativeWidget> QtWidgetSet::CreateWidget(const WidgetSpec& spec) {
    EnsureApplication();
    auto widget = std::make_unique<QtWidget>(*this, spec);
    RethrowPendingError();
    return widget;
}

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

std::optional<std::vector<std::byte>> QtWidgetSet::FindDataResource(std::string_view name) {
    const auto data = FindEmbeddedResource(ResourceType::Data, name);
    if (!data) return std::nullopt;
    return std::vector<std::byte>(data->begin(), data->end());
}

bool QtWidgetSet::LoadApplicationIcon(std::string_view name) {
    const auto data = FindEmbeddedResource(ResourceType::Icon, name);
    if (!data) return false;
    EnsureApplication();
    QIcon icon = IconFromIco(*data);
    if (icon.isNull()) return false;
    icon_ = std::move(icon);
    QApplication::setWindowIcon(icon_);
    return true;
}

std::string QtWidgetSet::ExecutableTitle() { return programName_; }

Rect QtWidgetSet::ScreenBounds() {
    EnsureApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect bounds = screen->geometry();
    return {bounds.x(), bounds.y(), bounds.width(), bounds.height()};
}

void QtWidgetSet::DebugOutput(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace cl::qt
