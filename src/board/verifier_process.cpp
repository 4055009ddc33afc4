// The verifier's child process. Everything the child needs is made before fork: after fork only
// calls that are safe in a copy of a threaded program are made (setrlimit, dup2, close_range,
// execv, _exit). Both pipes are read together with poll, so a verifier that fills one of them
// never stalls the other, and the wall-clock limit is kept by poll's timeout.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "board/verifier.h"

namespace {

// A verifier says little: one line, or a sentence on stderr; more than this is not a verifier.
constexpr std::size_t most_output_bytes = 64 * 1024;
// Reaches the caller as an ordinary exit status: with nothing on stderr, describe_end turns it
// into "the replay exited with status 127".
constexpr int exec_failed_status = 127;

// An end at -1 is not held. There is no destructor, so run_verifier has to close the ends itself
// on every path out.
struct pipe_pair {
    int read = -1, write = -1;
    bool open() {
        int ends[2];
        // The flag is set as the pipe is made, so a child started by another thread at that moment
        // cannot carry an end through its exec and hold the pipe open.
        if (pipe2(ends, O_CLOEXEC) != 0) return false;
        read = ends[0], write = ends[1];
        return true;
    }
    // Ends at -1 are passed over, so this also serves a pair that never opened or whose write end
    // is already closed.
    void close_both() {
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
        read = write = -1;
    }
};

// Runs only in the child and never returns. Limits, signal mask and descriptors 0 to 2 are set
// here because they carry over execv into the verifier.
[[noreturn]] void become_verifier(char* const* argv, int out, int err,
                                  const verifier_limits& limits) {
    // The hard limit lies a second above the soft one: with 15, SIGXCPU comes at 15 seconds, which
    // describe_end can name, and SIGKILL at 16 if the verifier goes on.
    const rlimit cpu{static_cast<rlim_t>(limits.cpu_seconds),
                     static_cast<rlim_t>(limits.cpu_seconds + 1)};
    setrlimit(RLIMIT_CPU, &cpu);
    // 0 means no limit and must skip the call; as an rlimit it would allow no address space at
    // all.
    if (limits.memory_bytes > 0) {
        const rlimit memory{static_cast<rlim_t>(limits.memory_bytes),
                            static_cast<rlim_t>(limits.memory_bytes)};
        setrlimit(RLIMIT_AS, &memory);
    }
    // The server blocks the signals it waits for and ignores broken pipes; the verifier must not.
    sigset_t none;
    sigemptyset(&none);
    // A blocked mask and ignored signals survive execv, unlike handlers, so both have to be undone
    // before it.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing >= 0) dup2(nothing, 0);
    // The copies made by dup2 do not carry close-on-exec, so 1 and 2 stay open in the verifier.
    dup2(out, 1);
    dup2(err, 2);
    // The server's sockets and files stay the server's.
    syscall(SYS_close_range, 3u, ~0u, 0u);
    // Returns only when it fails. _exit then leaves without running the server's exit handlers or
    // flushing its copied stdio buffers.
    execv(argv[0], argv);
    _exit(exec_failed_status);
}

std::string describe_end(int wait_status) {
    if (WIFSIGNALED(wait_status)) {
        const int signal_number = WTERMSIG(wait_status);
        if (signal_number == SIGXCPU) return "the replay ran out of processor time";
        return std::string("the replay was ended by signal ") + strsignal(signal_number);
    }
    return "the replay exited with status " + std::to_string(WEXITSTATUS(wait_status));
}

}  // namespace

// Blocks the calling thread until the child has ended and been reaped. Every early return leaves
// ran false and a reason in errors.
verifier_result run_verifier(const std::string& program, const std::string& argument,
                             const verifier_limits& limits) {
    verifier_result result;
    // execv takes pointers to writable char, hence the copies; they are made before fork because
    // the child should not allocate.
    std::string program_copy = program, path_copy = argument;
    std::vector<char*> argv = {program_copy.data(), path_copy.data(), nullptr};
    pipe_pair out, err;
    if (!out.open() || !err.open()) {
        out.close_both();
        err.close_both();
        result.errors = std::string("no pipe for the replay: ") + std::strerror(errno);
        return result;
    }
    const pid_t child = fork();
    if (child == 0) become_verifier(argv.data(), out.write, err.write, limits);
    ::close(out.write);
    ::close(err.write);
    // While the parent held a write end, its reads would never see the end of the pipe. The -1
    // keeps close_both from closing a number that may be in use again.
    out.write = err.write = -1;
    if (child < 0) {
        out.close_both();
        err.close_both();
        result.errors = std::string("the replay could not start: ") + std::strerror(errno);
        return result;
    }

    std::string texts[2];
    pollfd watched[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(limits.wall_seconds);
    bool timed_out = false, too_long = false;
    // The loop waits for both pipes to end, not for the process; waitpid further down collects
    // that.
    int open_pipes = 2;
    while (open_pipes > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Less than a millisecond left rounds to 0 and counts as timed out, so poll is never given
        // a negative timeout, which would wait forever.
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        const int ready = poll(watched, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        for (int i = 0; i < 2; ++i) {
            // poll skips negative descriptors. Any event leads to a read, a hang-up included,
            // since the read is what tells leftover output from the end.
            if (watched[i].fd < 0 || watched[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(watched[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                watched[i].fd = -1;
                --open_pipes;
                continue;
            }
            texts[i].append(buffer, static_cast<std::size_t>(got));
            // Tested after each read of at most 4096 bytes, so a text never grows beyond 64 KiB
            // plus one buffer.
            if (texts[i].size() > most_output_bytes) too_long = true;
        }
        if (too_long) break;
    }
    // Has to come before waitpid, which would otherwise wait on a verifier still running. The
    // child is not reaped yet, so the pid is still its own.
    if (timed_out || too_long || open_pipes > 0) kill(child, SIGKILL);
    ::close(out.read);
    ::close(err.read);
    int wait_status = 0;
    while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }

    result.errors = texts[1];
    // Looked at before the wait status, which would only show the SIGKILL sent above and not why
    // it was sent.
    if (timed_out) {
        result.errors =
            "the replay took longer than " + std::to_string(limits.wall_seconds) + " seconds";
        return result;
    }
    if (too_long) {
        result.errors = "the replay said more than a verifier says";
        return result;
    }
    if (!WIFEXITED(wait_status) || WEXITSTATUS(wait_status) != 0) {
        if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
        // A verifier that exits with a failure keeps its own words from stderr; one ended by a
        // signal is always described by the signal.
        if (result.errors.empty() || !WIFEXITED(wait_status)) {
            result.errors = describe_end(wait_status);
        }
        return result;
    }
    result.status = 0;
    std::string& line = texts[0];
    // The first newline must also be the last character: "a\n" passes, "a\nb\n" has its first at 1
    // and not at 3. The empty test goes first because back() needs a character.
    if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1) {
        result.errors = "the replay did not print one line";
        return result;
    }
    line.pop_back();
    result.line = line;
    result.ran = true;
    return result;
}
