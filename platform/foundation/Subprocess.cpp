/*
 * Runs a program through posix_spawnp with standard input always a pipe, standard output either a
 * pipe or /dev/null, and standard error optionally /dev/null. After spawning, the parent closes
 * the child's pipe ends. exchange() then writes the input and reads the output in one poll loop
 * while SIGPIPE is blocked on the calling thread. Any SIGPIPE left pending is consumed before the
 * old mask returns, and waitpid then collects the status. Pipe owns its two descriptors and closes
 * whichever are still open when it goes out of scope, so every early return releases them.
 */
#include "platform/foundation/Subprocess.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to the spawn so the child inherits this process's environment.
extern char** environ;

namespace platform {

namespace {
struct Pipe {
    int read = -1, write = -1;
    bool open()
    {
        int fds[2];
        // O_CLOEXEC keeps these ends out of any other program started meanwhile. The dup2 file
        // actions still copy them onto descriptors 0 and 1, because dup2 leaves the copy without
        // that flag.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
    // Setting -1 makes a second close harmless, and exchange reads -1 as "this side is done".
    static void closeEnd(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    ~Pipe()
    {
        closeEnd(read);
        closeEnd(write);
    }
};

// Feeds the input and drains the output together, so neither side can block the other.
void exchange(Pipe& in, Pipe& out, const std::string& input, std::string& output)
{
    std::size_t written = 0;
    // With no input the child's standard input is closed at once, so it sees end of file on its
    // first read.
    if (input.empty())
        Pipe::closeEnd(in.write);
    // The loop runs until both sides are done. Without capture, out.read is -1 from the start, so
    // only the input is written.
    while (in.write >= 0 || out.read >= 0) {
        pollfd fds[2];
        nfds_t count = 0;
        if (in.write >= 0)
            fds[count++] = { in.write, POLLOUT, 0 };
        if (out.read >= 0)
            fds[count++] = { out.read, POLLIN, 0 };
        // Waits with no timeout. EINTR retries; any other poll error ends the exchange with the
        // output gathered so far.
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (nfds_t k = 0; k < count; ++k) {
            // revents also carries POLLHUP and POLLERR. When the reader has gone, the write fails
            // with EPIPE instead of a signal and closes the end.
            if (fds[k].revents == 0)
                continue;
            if (fds[k].fd == in.write) {
                // A partial write advances `written`, and the next poll round continues from
                // there.
                ssize_t n = ::write(in.write, input.data() + written, input.size() - written);
                if (n > 0)
                    written += static_cast<std::size_t>(n);
                if (n < 0 && errno != EINTR && errno != EAGAIN)
                    Pipe::closeEnd(in.write);
                else if (written == input.size())
                    Pipe::closeEnd(in.write);
            } else {
                char buffer[4096];
                // A read of 0 means the child closed its standard output.
                ssize_t n = ::read(out.read, buffer, sizeof buffer);
                if (n > 0)
                    output.append(buffer, static_cast<std::size_t>(n));
                else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                    Pipe::closeEnd(out.read);
            }
        }
    }
}
} // namespace

SubprocessResult runSubprocess(const std::vector<std::string>& arguments, const SubprocessOptions& options)
{
    SubprocessResult result;
    // An empty argument list or program name is rejected as invalid_argument without spawning
    // anything.
    if (arguments.empty() || arguments.front().empty()) {
        result.startError = std::make_error_code(std::errc::invalid_argument);
        return result;
    }
    Pipe in, out;
    // The output pipe is opened only when capturing; otherwise both of its ends stay -1.
    if (!in.open() || (options.captureOutput && !out.open())) {
        // errno here is the one set by the failing pipe2.
        result.startError = { errno, std::generic_category() };
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    if (options.captureOutput)
        posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (options.quietErrors)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // A program that stops reading its input must not kill us with SIGPIPE.
    posix_spawnattr_t attributes;
    // The child's SIGPIPE goes back to its default action, so an ignored SIGPIPE in this process
    // does not carry over into it.
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, and it searches PATH when
    // argv[0] has no slash.
    int spawnError = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawnError != 0) {
        result.startError = { spawnError, std::generic_category() };
        return result;
    }
    // The parent must drop its copy of the output's write end; otherwise its own descriptor keeps
    // the pipe open and the read never reaches end of file.
    Pipe::closeEnd(in.read);
    Pipe::closeEnd(out.write);

    sigset_t blockPipe, previous;
    sigemptyset(&blockPipe);
    sigaddset(&blockPipe, SIGPIPE);
    // This blocks SIGPIPE only on this thread. A write to an exited reader then returns EPIPE
    // instead of ending the process, and the signal stays pending.
    pthread_sigmask(SIG_BLOCK, &blockPipe, &previous);
    exchange(in, out, options.input, result.output);
    // Discard a SIGPIPE that our writes raised before restoring the mask.
    timespec zero { 0, 0 };
    // With a zero timeout each pending SIGPIPE is taken without waiting, and the loop stops once
    // none is left.
    while (sigtimedwait(&blockPipe, nullptr, &zero) > 0) { }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    int status = 0;
    // Retries on EINTR. Any other failure is reported as startError, even though the program did
    // run.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            result.startError = { errno, std::generic_category() };
            return result;
        }
    }
    // A child ended by a signal gives -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace platform
