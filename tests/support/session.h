// What the tests' display sessions have in common: an X server (x11/x11_session.h), sway
// (wayland/wayland_session.h) and GNOME Shell (gnome/gnome_session.h). Each runs its server in
// a scratch folder of the test, as the user that its clients run as. A client starts in the
// session's environment; a client run to its end has a bound, and one that overstays it is
// killed; a server is asked to stop and killed when it does not in time.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/process.h"

namespace tav::testing {

// The tools that cannot be run, joined by ", "; empty when every one can. Run as root, a
// session whose clients drop to kNobody needs setpriv too.
std::string missing_tools(std::vector<std::string> tools, bool drops_when_root);

// Asks `done` every `interval` until it is true or `timeout` is over; whether it became true.
bool wait_until(const std::function<bool()>& done, milliseconds timeout,
                milliseconds interval = milliseconds(20));

// Waits at most `grace` for the process to end by itself, then kills it.
void end_within(Process& process, milliseconds grace);
// Asks the process to end (SIGTERM), and kills it when it has not after `grace`.
void stop(Process& process, milliseconds grace = milliseconds(5000));

// How many times `what` occurs in `text`.
long count_of(const std::string& text, const std::string& what);

class Session {
public:
    virtual ~Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The user that the server's clients run as.
    uid_t uid() const { return uid_; }
    // Makes a file or folder of the test (and all below it) that user's own.
    void give(const std::filesystem::path& path) const;

    // Starts a client as that user, without waiting for it, in the session's environment with
    // `env` laid over it: a "NAME=value" replaces the session's NAME, and a bare "NAME"
    // removes it. Its standard input reads from `input` (-1: /dev/null).
    std::unique_ptr<Process> start(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& env,
                                   const std::filesystem::path& log, int input = -1) const;
    // Runs a client to its end, at most 10 s (then it is killed); its output.
    std::string run(const std::vector<std::string>& argv, int* status = nullptr) const;

protected:
    // A session in `dir`; with `drops_when_root`, its clients run as kNobody when the test
    // runs as root, and as the test's user otherwise.
    Session(std::filesystem::path dir, bool drops_when_root);

    // The environment that every client of the session starts in.
    virtual std::vector<std::string> environment() const = 0;
    // A fresh file name in the session's folder, "<stem>-<n><extension>".
    std::filesystem::path fresh_file(const std::string& stem, const std::string& extension) const;
    bool drops() const { return drops_; }

    std::filesystem::path dir_;
    std::string error_;

private:
    bool drops_ = false;
    uid_t uid_ = 0;
    mutable int files_ = 0;
};

// A helper client of a session that takes one command a line on its standard input and answers
// each with a line "ok" or "error ..." in its log (the tests' virtual pointer and remote input).
class CommandClient {
public:
    // `program` is started on the first command, as a client of the session it is sent
    // through, with the environment changes `env`; it logs to `log`.
    CommandClient(std::string program, std::filesystem::path log);
    ~CommandClient();
    CommandClient(const CommandClient&) = delete;
    CommandClient& operator=(const CommandClient&) = delete;

    // Sends a command and waits at most `timeout` for its answer; true when it was "ok".
    bool send(const Session& session, const std::vector<std::string>& env,
              const std::string& command, milliseconds timeout);
    // Closes its input, which ends it, and kills it when it has not ended within 2 s.
    void end();

private:
    std::string program_;
    std::filesystem::path log_;
    std::unique_ptr<Process> process_;
    int input_ = -1;
    long sent_ = 0;
};

}  // namespace tav::testing
