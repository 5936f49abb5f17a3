#include "host/linux/printer.h"

#include "host/linux/clock.h"
#include "host/linux/write_all.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace host {

namespace {

// Starts `lp -s` reading its job from a pipe; its own output goes to
// /dev/null so that it cannot write over the full-screen viewer.
bool start_spooler(int& write_fd, pid_t& pid) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char lp[] = "lp";
    char silent[] = "-s";
    char* argv[] = {lp, silent, nullptr};
    const int rc = posix_spawnp(&pid, "lp", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        pid = -1;
        return false;
    }
    // Our end only: the spooler reads its end as usual.
    write_fd = fds[1];
    ::fcntl(write_fd, F_SETFL, ::fcntl(write_fd, F_GETFL) | O_NONBLOCK);
    return true;
}

}  // namespace

Printer::Printer() {
    const char* file = std::getenv("TINTARY_PRINTER");
    if (file != nullptr)
        file_ = file;
}

Printer::Printer(std::string file) : file_(std::move(file)) {}

Printer::~Printer() { finish(); }

void Printer::attach(pc::PcModel& machine) {
    machine.set_printer([this](const std::uint8_t* bytes, std::size_t count) { return write(bytes, count); });
}

bool Printer::open() {
    if (!file_.empty()) {
        // Without waiting: a FIFO with no reader would hold the open for
        // ever, and fails at once instead.
        fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
        if (fd_ < 0)
            return false;
        struct stat st {};
        const bool printable =
            ::fstat(fd_, &st) == 0 && (S_ISREG(st.st_mode) || S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
        if (!printable) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        // The descriptor stays non-blocking: a slow reader is waited for
        // with the keys watched (wait_for_room).
        return true;
    }
    // A spooler that is gone must not end the program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    return start_spooler(fd_, spooler_);
}

bool Printer::write(const std::uint8_t* bytes, std::size_t count) {
    if (fd_ < 0 && !open())
        return false;
    last_write_ms_ = monotonic_ms();
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(fd_, bytes + done, count - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_for_room())
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool Printer::wait_for_room() {
    if (room_waiter_)
        return room_waiter_(fd_);
    pollfd room{fd_, POLLOUT, 0};
    int ready = 0;
    do {
        ready = ::poll(&room, 1, -1);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

int Printer::close_idle_job(std::uint64_t now_ms) {
    reap_handed_jobs();
    if (spooler_ < 0)
        return -1;
    const std::uint64_t due = last_write_ms_ + PRINTER_IDLE_SECONDS * 1000u;
    if (now_ms < due)
        return static_cast<int>(due - now_ms);
    finish();
    return -1;
}

void Printer::finish() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    // The job is handed over by the end of its input; a slow spooler is not
    // waited for, only collected once it has ended.
    if (spooler_ > 0)
        handed_jobs_.push_back(spooler_);
    spooler_ = -1;
    reap_handed_jobs();
}

void Printer::reap_handed_jobs() {
    for (std::size_t i = 0; i < handed_jobs_.size();) {
        int status = 0;
        const pid_t done = waitpid(handed_jobs_[i], &status, WNOHANG);
        if (done == handed_jobs_[i] || (done < 0 && errno == ECHILD)) {
            handed_jobs_.erase(handed_jobs_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

}  // namespace host
