#pragma once

#include <exception>
#include <utility>

#include "ws/widget_set.h"

namespace cl {

// For a widget set whose native system calls back into the library: an
// error a listener raises must not unwind through the system's code, so it
// waits here until the call that led to it can raise it again. The first
// one wins.
class PendingError {
public:
    void StoreError(std::exception_ptr error) noexcept {
        if (!pendingError_) pendingError_ = std::move(error);
    }
    void RethrowPendingError() {
        if (pendingError_) std::rethrow_exception(std::exchange(pendingError_, nullptr));
    }
    // Calls the listener, if there is one; an error it raises is kept.
    template <class Call>
    void Notify(WidgetListener* listener, Call&& call) noexcept {
        if (!listener) return;
        try {
            std::forward<Call>(call)(*listener);
        } catch (...) {
            StoreError(std::current_exception());
        }
    }

private:
    std::exception_ptr pendingError_;
};

}  // namespace cl
