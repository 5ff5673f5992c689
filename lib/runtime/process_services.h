#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/icon_image.h"

namespace cl {

// What the process itself offers, apart from any widget set: the
// executable's named resources, its name and the debug output. Each
// platform has its own, always in place; tests may put others there.
class ProcessServices {
public:
    virtual ~ProcessServices() = default;

    // A named binary resource of the executable (RCDATA), if it has one. The
    // bytes stay valid while these services are in place.
    virtual std::optional<std::span<const std::byte>> FindDataResource(std::string_view name) = 0;
    // The images of an icon-group resource, in the group's order; none if
    // the executable has no group of that name. Valid as the data above.
    virtual std::vector<IconImage> FindIconGroup(std::string_view name) = 0;
    // The executable's file name without folder and extension.
    virtual std::string ExecutableTitle() = 0;
    // The debugger channel, and standard error where there is one.
    virtual void DebugOutput(std::string_view text) = 0;
};

// The services in place: the platform's own (on Windows the executable's
// resources, its module file name and OutputDebugString; elsewhere the
// embedded resources, /proc/self/exe and standard error) unless a test put
// others there (testing/test_process_services.h).
ProcessServices& CurrentProcessServices();

}  // namespace cl
