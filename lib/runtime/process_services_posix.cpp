// The process services of systems whose executables carry no resources: the
// build embeds them as data (runtime/embedded_resources.h).
#include <cstdio>
#include <filesystem>

#include "runtime/embedded_resources.h"
#include "runtime/process_services.h"

namespace cl {

namespace {
class EmbeddedProcessServices final : public ProcessServices {
public:
    std::optional<std::span<const std::byte>> FindDataResource(std::string_view name) override {
        return FindEmbeddedResource(ResourceType::Data, name);
    }
    std::vector<IconImage> FindIconGroup(std::string_view name) override {
        const auto file = FindEmbeddedResource(ResourceType::Icon, name);
        return file ? IconImagesOfIcoFile(*file) : std::vector<IconImage>{};
    }
    std::string ExecutableTitle() override {
        std::error_code error;
        const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? std::string("program") : path.stem().string();
    }
    void DebugOutput(std::string_view text) override {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
};

constinit EmbeddedProcessServices platform;
}  // namespace

ProcessServices& PlatformProcessServices() { return platform; }

}  // namespace cl
