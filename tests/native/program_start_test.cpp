// How the native tests start a program: a start the system fails is tried
// once more, one the program fails is not, and the last error is told.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop.h"

extern char** environ;

namespace native {
namespace {

// How one call of the start goes.
enum class Start {
    Starts,            // a program that is there
    Missing,           // no file of that name
    NoProgram,         // a file that cannot be run
    ShortOfMemory,     // the system runs out of memory for the new process
    ShortOfProcesses,  // the system has no process to spare
};

int Spawn(const char* path) {
    char* argv[] = {const_cast<char*>(path), nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, path, nullptr, nullptr, argv, environ);
    if (error == 0) waitpid(pid, nullptr, 0);
    return error;
}

// The system really short of memory: for the one call, the process may map
// no more memory, which a new process needs.
int SpawnWithoutMemory(const char* path) {
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    rlimit none = limit;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_AS, &none);
    const int error = Spawn(path);
    setrlimit(RLIMIT_AS, &limit);
    return error;
}

int Call(Start start) {
    switch (start) {
        case Start::Starts:
            return Spawn("/bin/true");
        case Start::Missing:
            return Spawn("/nonexistent/program");
        case Start::NoProgram:
            return Spawn("/dev/null");
        case Start::ShortOfMemory:
            return SpawnWithoutMemory("/bin/true");
        case Start::ShortOfProcesses:
            // A test run as root is above the limit of processes, so the
            // system cannot be made to say it here; the call says it instead.
            return EAGAIN;
    }
    return EINVAL;
}

TEST(ProgramStart, OnlyASystemFailureIsTriedOnceMoreAndTheLastErrorIsTold) {
    struct Case {
        const char* What;
        std::vector<Start> Calls;  // how each call goes, as many as the helper must make
        bool Started;
    };
    using enum Start;
    const Case cases[] = {
        {"started", {Starts}, true},
        {"short of memory, then started", {ShortOfMemory, Starts}, true},
        {"short of processes, then started", {ShortOfProcesses, Starts}, true},
        {"short of memory, then the program is missing", {ShortOfMemory, Missing}, false},
        {"short of processes, then of memory", {ShortOfProcesses, ShortOfMemory}, false},
        {"the program is missing", {Missing}, false},
        {"the file is no program", {NoProgram}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<int> errors;
        const int error = SpawnRetryingSystemFailure(
            [&] {
                if (errors.size() == c.Calls.size()) throw std::logic_error("called once too often");
                return errors.emplace_back(Call(c.Calls[errors.size()]));
            },
            "a program");
        ASSERT_EQ(errors.size(), c.Calls.size()) << "calls made";
        EXPECT_EQ(error == 0, c.Started) << std::strerror(error);
        EXPECT_EQ(error, errors.back()) << "told " << std::strerror(error) << ", the last call failed with "
                                        << std::strerror(errors.back());
    }
}

}  // namespace
}  // namespace native
