// Runs the tilpet command from a test: whole runs with their output, or a
// child read line by line while the test drives it.
#ifndef TILPET_TEST_CLI_RUN_H
#define TILPET_TEST_CLI_RUN_H

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace clitest {

// A bound on how long a test waits for a child, so that a hung child fails
// the test instead of hanging the suite. Nothing is asserted about speed.
constexpr std::chrono::seconds kPatience{120};

struct Result {
    int code = -1;  // exit code, or -1 when the child did not exit normally
    std::string out;
    std::string err;
};

// A started child with pipes on its standard output and error.
class Child {
public:
    // `env` entries "NAME=value" are added to (or replace in) the test's own
    // environment.
    Child(const std::string& exe, const std::vector<std::string>& args,
          const std::vector<std::string>& env = {}) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            close(out[0]);
            close(out[1]);
            close(err[0]);
            close(err[1]);
            for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(exe.c_str()));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // A child still running is asked to end (so that a server such as Xvfb
    // removes its lock files) and killed if it does not within a second.
    ~Child() {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGTERM);
            for (int i = 0; i < 50 && !m_reaped; ++i) {
                if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                    m_reaped = true;
                else
                    usleep(20000);
            }
            if (!m_reaped) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
            }
        }
        if (m_out >= 0) close(m_out);
        if (m_err >= 0) close(m_err);
    }

    bool started() const { return m_pid > 0; }

    // The next line of standard output without its newline; false at the
    // end of the output or when the child keeps silent past the patience.
    bool read_line(std::string& line) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            const auto nl = m_outbuf.find('\n');
            if (nl != std::string::npos) {
                line = m_outbuf.substr(0, nl);
                m_outbuf.erase(0, nl + 1);
                return true;
            }
            if (m_out < 0 || std::chrono::steady_clock::now() > deadline) return false;
            pump(100);
        }
    }

    // Waits for the exit (killing the child past the patience) and returns
    // the code with everything printed that was not yet read.
    Result finish() {
        Result r;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while ((m_out >= 0 || m_err >= 0) && std::chrono::steady_clock::now() < deadline) pump(100);
        if (m_out >= 0 || m_err >= 0) kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_reaped = true;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = std::move(m_outbuf);
        r.err = std::move(m_errbuf);
        return r;
    }

    const std::string& err_so_far() const { return m_errbuf; }

private:
    void pump(int ms) {
        pollfd fds[2];
        int n = 0;
        if (m_out >= 0) fds[n++] = {m_out, POLLIN, 0};
        if (m_err >= 0) fds[n++] = {m_err, POLLIN, 0};
        if (n == 0 || poll(fds, static_cast<nfds_t>(n), ms) <= 0) return;
        for (int i = 0; i < n; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t got = read(fds[i].fd, buf, sizeof buf);
            const bool is_out = fds[i].fd == m_out;
            if (got <= 0) {
                close(fds[i].fd);
                (is_out ? m_out : m_err) = -1;
                continue;
            }
            (is_out ? m_outbuf : m_errbuf).append(buf, static_cast<std::size_t>(got));
        }
    }

    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_out = -1;
    int m_err = -1;
    std::string m_outbuf;
    std::string m_errbuf;
};

inline Result run(const std::string& exe, const std::vector<std::string>& args,
                  const std::vector<std::string>& env = {}) {
    Child c(exe, args, env);
    return c.finish();
}

// The tilpet command built with the tests.
inline Result tilpet(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    return run(TILPET_CLI, args, env);
}

// The first directory of PATH holding an executable `name`, or "".
inline std::string find_in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "";
    std::size_t start = 0;
    while (start <= p.size()) {
        const std::size_t end = p.find(':', start);
        const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string full = (dir.empty() ? "." : dir) + "/" + name;
        if (access(full.c_str(), X_OK) == 0) return full;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

// A fresh directory for a test's files.
inline std::string temp_dir() {
    char tmpl[] = "/tmp/tilpet-cli-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

}  // namespace clitest

#endif  // TILPET_TEST_CLI_RUN_H
