// The tests' services, in a file of their own so that a program links none of them.
#include "testing/test_process_services.h"

namespace cl {

// Defined with CurrentProcessServices.
ProcessServices*& ProcessServicesReplacement();

TestProcessServices::TestProcessServices() : replaced_(ProcessServicesReplacement()) {
    ProcessServicesReplacement() = this;
}

TestProcessServices::~TestProcessServices() { ProcessServicesReplacement() = replaced_; }

std::optional<std::span<const std::byte>> TestProcessServices::FindDataResource(std::string_view name) {
    const auto found = DataResources.find(name);
    if (found == DataResources.end()) return std::nullopt;
    return std::span<const std::byte>(found->second);
}

std::vector<IconImage> TestProcessServices::FindIconGroup(std::string_view name) {
    const auto found = IconGroups.find(name);
    return found == IconGroups.end() ? std::vector<IconImage>{} : IconImagesOfIcoFile(found->second);
}

}  // namespace cl
