#pragma once

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>

#include <memory>
#include <string>

#include "ws/pending_error.h"
#include "ws/widget_set.h"

namespace cl::qt {

// The widget set on Qt Widgets. It owns the QApplication, made on first
// need and destroyed with the widget set, after every widget. Qt
// must not see an exception, so an error raised by a listener waits in
// PendingError until the call that led to it can raise it.
class QtWidgetSet final : public WidgetSet, public PendingError {
public:
    QtWidgetSet();
    ~QtWidgetSet() override;
    QtWidgetSet(const QtWidgetSet&) = delete;
    QtWidgetSet& operator=(const QtWidgetSet&) = delete;

    void Initialize() override;
    // Qt's windows and input, the window icon, and a QMessageBox for errors.
    WidgetSetCapabilities Capabilities() const override {
        return {.ApplicationIcon = true, .NativeWindows = true, .UserInput = true, .NativeErrorBox = true};
    }
    std::unique_ptr<NativeWidget> CreateWidget(const WidgetSpec& spec) override;
    std::vector<WidgetKind> Kinds() const override;
    void HandleMessage() override;
    void ProcessMessages() override;
    // A queued call on the application object.
    void PostTask(std::function<void()> task) override;
    ErrorBoxAnswer ShowErrorBox(std::string_view title, std::string_view text) override;
    bool SetApplicationIcon(std::span<const IconImage> images) override;
    Rect ScreenBounds() override;

    // For the widgets: how deep they are in handling Qt events; a widget is
    // not deleted under the event that is using it.
    int EventDepth() const { return eventDepth_; }
    class EventScope {
    public:
        explicit EventScope(QtWidgetSet& set) : set_(set) { ++set_.eventDepth_; }
        ~EventScope() { --set_.eventDepth_; }
        EventScope(const EventScope&) = delete;
        EventScope& operator=(const EventScope&) = delete;

    private:
        QtWidgetSet& set_;
    };

private:
    void EnsureApplication();
    void DeleteDeferred();
    // Dispatches Qt events as `flags` say, then what they left to delete.
    void RunEvents(QEventLoop::ProcessEventsFlags flags);

    std::string programName_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> application_;
    QIcon icon_;
    int eventDepth_ = 0;
};

}  // namespace cl::qt
