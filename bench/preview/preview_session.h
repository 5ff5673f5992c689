#pragma once

// The preview command started on a file, seen from outside as a user sees
// it: by its window's caption. One implementation per system.

#include <filesystem>
#include <memory>
#include <string>

class PreviewSession {
public:
    PreviewSession(const std::string& executable, const std::filesystem::path& file);
    ~PreviewSession();  // kills the preview
    PreviewSession(const PreviewSession&) = delete;
    PreviewSession& operator=(const PreviewSession&) = delete;

    // True when a top-level window of the preview has this caption now.
    bool Shows(const std::string& caption);

private:
    struct System;
    std::unique_ptr<System> system_;
};
