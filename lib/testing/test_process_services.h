#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "runtime/process_services.h"

namespace cl {

// Services held in memory, for tests. Constructing one puts it in place of
// the current services; destroying it puts those back.
class TestProcessServices final : public ProcessServices {
public:
    TestProcessServices();
    ~TestProcessServices() override;
    TestProcessServices(const TestProcessServices&) = delete;
    TestProcessServices& operator=(const TestProcessServices&) = delete;

    std::optional<std::span<const std::byte>> FindDataResource(std::string_view name) override;
    std::vector<IconImage> FindIconGroup(std::string_view name) override;
    std::string ExecutableTitle() override { return Title; }
    void DebugOutput(std::string_view text) override { DebugText += text; }

    // What the tests prepare and observe. Icon groups are the bytes of .ico files.
    std::map<std::string, std::vector<std::byte>, std::less<>> DataResources;
    std::map<std::string, std::vector<std::byte>, std::less<>> IconGroups;
    std::string Title = "test";
    std::string DebugText;

private:
    ProcessServices* replaced_;
};

}  // namespace cl
