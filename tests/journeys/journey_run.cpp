#include "tests/journeys/journey_run.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "foundation/device_info.h"
#include "tests/controller/test_peer.h"
#include "tests/support/child_program.h"
#include "tests/support/dispatch_peer.h"
#include "tests/support/golden.h"
#include "tools/gps_receiver/route_receiver.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace zel::test {

using nmea_tools::read_route;
using nmea_tools::route_point;
using nmea_tools::route_receiver;

namespace {

// The login server is run from this dispatch script as well, with its own script file.
constexpr char dispatch_script[] = "tools/dispatch_server/dispatch_server.py";
constexpr char http_script[] = "tests/controller/peers/http_server.py";
// Safety nets, not timings: the whole run, the end after SIGTERM, a stand-in's record.
constexpr auto run_limit = 240s;
// end_limit bounds the stop once run_limit has passed; stand_in_limit bounds the wait for one line
// in ran.txt.
constexpr auto end_limit = 10s;
constexpr auto stand_in_limit = 5s;
// The step mode's wall clock unless the steps pin another.
constexpr int64_t default_clock = 1600056300;

// The folder that collects real-font snapshots in place of the golden comparison, empty for none.
fs::path real_font_snapshots() {
    // An unset or empty variable both give an empty path, which keeps the box font and the golden
    // comparison.
    const char* folder = std::getenv("MORVIK_REAL_FONT_SNAPSHOTS");
    return folder && *folder ? fs::path(folder) : fs::path();
}

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // Throwing instead of returning empty text lets a missing journey, steps or included file
        // fail the run with its name.
        throw std::runtime_error("cannot read " + file.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A trailing carriage return is dropped so that CRLF files give the same words; a last
        // line without a newline is still kept.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    // A line of only spaces and tabs gives an empty string, which read_settings then skips like a
    // blank line.
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

void write_text(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

void write_program(const fs::path& file, const std::string& text) {
    write_text(file, text);
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// Hard links where the build and the run share a file system (cheap for the ~40 runs), copies elsewhere.
void link_or_copy(const fs::path& from, const fs::path& to) {
    std::error_code linked;
    if (fs::is_directory(from)) {
        // Hard-linking a tree fails when the run folder lies on another file system; the partial
        // tree is then removed and copied for real.
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, linked);
        if (linked) {
            fs::remove_all(to);
            fs::copy(from, to, fs::copy_options::recursive);
        }
    } else {
        // When the hard link fails, a plain copy is made instead.
        fs::create_hard_link(from, to, linked);
        if (linked) {
            fs::copy_file(from, to);
        }
    }
}

std::string number_text(double value) {
    std::ostringstream out;
    // Default stream formatting prints 0.5 as 0.5 and 10 as 10, which keeps the range messages
    // short.
    out << value;
    return out.str();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        // Each line goes on its own indented line, so the result can follow a problem's colon.
        out += "\n    " + line;
    }
    return out;
}

} // namespace

// Expands include lines recursively. Each include names a file relative to the including file's
// folder, with every ${SIZE} replaced by size, so "include menu_${SIZE}.steps" with size S reads
// menu_S.steps beside it. Blanks before "include" are allowed. Every other line is copied
// unchanged, with a newline added.
std::string expand_includes(const fs::path& file, const std::string& size) {
    // Holds the files being expanded on this thread, innermost last; meeting a file that is
    // already there means an include cycle.
    static thread_local std::vector<fs::path> open_files;
    // weakly_canonical makes two spellings of one path compare equal, so a cycle through ../ is
    // still caught.
    const fs::path canonical = fs::weakly_canonical(file);
    if (std::find(open_files.begin(), open_files.end(), canonical) != open_files.end()) {
        throw std::runtime_error(file.string() + " includes itself");
    }
    open_files.push_back(canonical);
    std::string out;
    try {
        for (const std::string& line : lines_of(read_text(file))) {
            const std::string step = trimmed(line);
            if (step.rfind("include ", 0) == 0) {
                std::string name = trimmed(step.substr(8));
                for (auto at = name.find("${SIZE}"); at != std::string::npos; at = name.find("${SIZE}", at)) {
                    name.replace(at, 7, size);
                }
                out += expand_includes(file.parent_path() / name, size);
            } else {
                out += line + "\n";
            }
        }
    } catch (...) {
        open_files.pop_back();
        throw;
    }
    open_files.pop_back();
    return out;
}

namespace {

// The run's folder name before its unique end: a run with split answers (MORVIK_DISPATCH_SPLIT, which the
// dispatch server reads) says so.
std::string run_name(const std::string& name, const std::string& size) {
    // Only the mode before the first colon goes into the name: a split of half:3 for journey trip
    // at size S gives trip_S_split_half. An unset or empty variable, or the mode off, adds
    // nothing.
    const char* split = std::getenv("MORVIK_DISPATCH_SPLIT");
    const std::string given = split ? split : "";
    const std::string mode = given.substr(0, given.find(':'));
    return name + "_" + size + (mode.empty() || mode == "off" ? "" : "_split_" + mode);
}

// A new folder runs/NAME.XXXXXX: runs of one journey at once (two ctest runs of one build folder) would otherwise
// share the program's folder, its main.id and its log, and remove each other's files.
fs::path new_run_folder(const std::string& name) {
    const fs::path runs = fs::current_path() / "runs";
    fs::create_directories(runs);
    std::string pattern = (runs / (name + ".XXXXXX")).string();
    // mkdtemp replaces the six X characters in place and creates the folder, so runs that start
    // together still get separate folders.
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a run's folder in " + runs.string() + ": " + std::strerror(errno));
    }
    return pattern;
}

} // namespace

// The run folder is created here, so a failing mkdtemp throws from the constructor, before any
// file is laid out.
journey_run::journey_run(std::string name, std::string size)
    : name_(std::move(name)), size_(std::move(size)), source_(source_file("tests/journeys/" + name_)),
      folder_(new_run_folder(run_name(name_, size_))) {}

// Reads the optional journey file one line at a time; without that file, every setting keeps its
// default. Each line is a word followed by the rest. Blank lines and lines starting with # are
// skipped. Any line that matches none of the forms below, such as "rmc-every 0" or "exit -1",
// throws with the file and line number.
journey_run::settings journey_run::read_settings() const {
    settings wanted;
    if (!fs::exists(source_ / "journey")) {
        return wanted;
    }
    int number = 0;
    for (const std::string& line : lines_of(read_text(source_ / "journey"))) {
        ++number;
        const std::string entry = trimmed(line);
        if (entry.empty() || entry[0] == '#') {
            continue;
        }
        const auto blank = entry.find(' ');
        const std::string word = entry.substr(0, blank);
        const std::string rest = blank == std::string::npos ? "" : trimmed(entry.substr(blank));
        std::istringstream words(rest);
        settings::range range;
        // Only plain digits are accepted, so a signed exit code is refused instead of being
        // parsed.
        if (word == "exit" && !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos) {
            wanted.exit_code = std::stoi(rest);
        } else if (word == "http-body" && !rest.empty()) {
            wanted.http_bodies.push_back(rest);
        } else if (word == "no-http" && rest.empty()) {
            wanted.http = false;
        } else if (word == "http" && !rest.empty()) {
            wanted.http_texts.push_back(rest);
        } else if (word == "ran" && !rest.empty()) {
            wanted.ran.push_back(rest);
        } else if (word == "receiver" && (rest == "in-rmc" || rest == "no-rmc" || rest == "empty-rmc")) {
            wanted.speed = rest == "in-rmc"   ? route_receiver::speed_sent::in_rmc
                           : rest == "no-rmc" ? route_receiver::speed_sent::no_rmc
                                              : route_receiver::speed_sent::empty_rmc;
        } else if (word == "rmc-every" && !rest.empty() && rest.size() <= 4 &&
                   rest.find_first_not_of("0123456789") == std::string::npos && std::stoi(rest) > 0) {
            wanted.rmc_every_s = std::stoi(rest);
        } else if (word == "command" && words >> range.command >> range.member >> range.min >> range.max) {
            wanted.ranges.push_back(range);
        } else {
            throw std::runtime_error((source_ / "journey").string() + ":" + std::to_string(number) +
                                     ": not understood: " + line);
        }
    }
    return wanted;
}

void journey_run::lay_folder() {
    // MORVIK_TERMINAL is the built program's path; its skin and sound folders are taken from
    // beside it.
    const fs::path built = MORVIK_TERMINAL;
    link_or_copy(built, folder_ / "morvik");
    link_or_copy(built.parent_path() / "skin", folder_ / "skin");
    link_or_copy(built.parent_path() / "sound", folder_ / "sound");
    for (const char* empty : {"power_supply", "http", "bin", "signals"}) {
        fs::create_directories(folder_ / empty);
    }
    // The steps file is required: expand_includes throws when it is missing, and run reports that
    // as its one problem. The route and the dispatch script are optional.
    write_text(folder_ / "steps", expand_includes(source_ / "steps", size_));
    if (fs::exists(source_ / "route")) {
        write_text(folder_ / "route", expand_includes(source_ / "route", size_));
    }
    if (fs::exists(source_ / "dispatch.script")) {
        write_text(folder_ / "dispatch.script", expand_includes(source_ / "dispatch.script", size_));
    }
    // A journey without its own login.script uses the shared login_server.script from the journeys
    // folder.
    const fs::path login =
        fs::exists(source_ / "login.script") ? source_ / "login.script" : source_.parent_path() / "login_server.script";
    write_text(folder_ / "login.script", expand_includes(login, size_));
    // The stand-ins write one line each time they run: their name and arguments.
    const std::string record = " >> '" + (folder_ / "ran.txt").string() + "'\n";
    // ${*:+ $*} adds a space and the arguments only when there are arguments, so a bare call
    // records just xdg-open.
    write_program(folder_ / "bin" / "xdg-open", "#!/bin/sh\necho 'xdg-open'\"${*:+ $*}\"" + record);
    write_program(folder_ / "navigator", "#!/bin/sh\necho 'navigation'\"${*:+ $*}\"" + record);
    write_text(folder_ / "navigation.txt", (folder_ / "navigator").string() + "\n");
}

// Returns the problems in the order they were found. A setup failure returns at once as the only
// problem, before any peer or the program has started.
std::vector<std::string> journey_run::run() {
    std::vector<std::string> problems;
    settings wanted;
    std::vector<route_point> route;
    try {
        wanted = read_settings();
        lay_folder();
        if (fs::exists(folder_ / "route")) {
            route = read_route(folder_ / "route");
        }
    } catch (const std::exception& error) {
        return {error.what()};
    }
    // The last clock line in the expanded steps wins; steps without one keep default_clock as the
    // receiver's start time.
    int64_t clock = default_clock;
    for (const std::string& line : lines_of(read_text(folder_ / "steps"))) {
        std::istringstream words(line);
        std::string word;
        int64_t seconds = 0;
        if (words >> word && word == "clock" && words >> seconds) {
            clock = seconds;
        }
    }
    route_receiver receiver(route, clock, route_receiver::at_end::stand, wanted.speed);
    receiver.send_rmc_every(wanted.rmc_every_s);

    const std::string device_id = "DEVICE_ID=" + device_unique_id();
    const std::string version = std::string("VERSION=") + MORVIK_VERSION_TEXT;
    const fs::path signals = folder_ / "signals";
    std::unique_ptr<test_peer> dispatch;
    if (fs::exists(folder_ / "dispatch.script")) {
        dispatch = std::make_unique<test_peer>(
            dispatch_script, std::vector<std::string>{"--wait-seconds", "0", "--keepalive-ms", "5000", "--set",
                                                      device_id, "--set", version, "--signal-folder", signals.string(),
                                                      (folder_ / "dispatch.script").string()});
    }
    // With no dispatch peer, the login server is still given a DISPATCH port, taken from
    // unused_port.
    const int dispatch_port = dispatch ? dispatch->port() : unused_port();
    test_peer login(dispatch_script,
                    {"--wait-seconds", "0", "--set", "DISPATCH=" + std::to_string(dispatch_port), "--set", device_id,
                     "--set", version, "--signal-folder", signals.string(), (folder_ / "login.script").string()});
    std::unique_ptr<test_peer> http;
    if (wanted.http) {
        // Each http-body line of the journey becomes one --body argument, in the order written.
        std::vector<std::string> arguments{"--record", (folder_ / "http").string()};
        for (const std::string& body : wanted.http_bodies) {
            arguments.insert(arguments.end(), {"--body", body});
        }
        http = std::make_unique<test_peer>(http_script, arguments);
    }
    // With no-http, the registration and API hosts point at an unused_port port instead.
    const std::string http_host = "127.0.0.1:" + std::to_string(http ? http->port() : unused_port());

    child_program::environment env = child_program::inherited_environment();
    // Inherited MORVIK_ variables are dropped first, so only the ones set below reach the program
    // and a setting in the caller's shell cannot change a journey.
    std::erase_if(env, [](const auto& entry) { return entry.first.rfind("MORVIK_", 0) == 0; });
    const std::string screen_size = size_ + "@192";
    env.insert_or_assign("MORVIK_STEPS", (folder_ / "steps").string());
    env.insert_or_assign("MORVIK_DISPLAY", "headless");
    env.insert_or_assign("MORVIK_SCREEN", screen_size);
    // The box font is set only for golden runs; when real-font snapshots are being collected, the
    // program keeps its own font.
    if (real_font_snapshots().empty()) {
        env.insert_or_assign("MORVIK_FONT", "box");
    }
    env.insert_or_assign("SDL_AUDIODRIVER", "dummy");
    env.insert_or_assign("SDL_VIDEODRIVER", "dummy");
    env.insert_or_assign("MORVIK_LOGIN_SERVERS", "127.0.0.1:" + std::to_string(login.port()));
    env.insert_or_assign("MORVIK_REG_HOST", http_host);
    env.insert_or_assign("MORVIK_API_HOST", http_host);
    env.insert_or_assign("MORVIK_FTP_PORT", std::to_string(unused_port()));
    env.insert_or_assign("MORVIK_GPSD", "127.0.0.1:" + std::to_string(unused_port()));
    env.insert_or_assign("MORVIK_COM1", receiver.path());
    // COM2 to COM8 point at paths in the run folder that lay_folder never creates, so only COM1
    // has the route receiver behind it.
    for (int port = 2; port <= 8; ++port) {
        env.insert_or_assign("MORVIK_COM" + std::to_string(port),
                             (folder_ / ("no_device_" + std::to_string(port))).string());
    }
    env.insert_or_assign("MORVIK_POWER_SUPPLY", (folder_ / "power_supply").string());
    env.insert_or_assign("MORVIK_RUNTIME_DIR", folder_.string());
    env.insert_or_assign("PATH", (folder_ / "bin").string() + ":" + env["PATH"]);

    child_program program;
    int code = child_program::still_running;
    if (!program.start(folder_ / "morvik", folder_, env, folder_ / "morvik.log", true)) {
        problems.push_back("the program could not be started");
    } else {
        const auto end = std::chrono::steady_clock::now() + run_limit;
        // Reads wait at most 50 ms, so the loop notices the program's end or run_limit within
        // roughly that time.
        while (program.running() && std::chrono::steady_clock::now() < end) {
            // The answer may fail when the program has just ended: its end is what counts then.
            const auto line = program.read_line(50ms);
            if (line && *line == "fix") {
                program.write_line(receiver.next());
            } else if (line && line->rfind("signal ", 0) == 0) {
                // The step file checked the name: letters, digits, "_", "-" and "." (not first).
                write_text(signals / line->substr(7), "");
            }
        }
        // Waiting zero time only checks the state. If the program is still running after the loop,
        // run_limit has passed, and the program is stopped within end_limit.
        code = program.wait(0ms);
        if (code == child_program::still_running) {
            problems.push_back("the program did not end within " + std::to_string(run_limit.count()) + " s");
            program.stop(end_limit);
        } else if (code != wanted.exit_code) {
            problems.push_back(
                "the program ended with " +
                (code == child_program::signalled ? std::string("a signal") : "exit code " + std::to_string(code)) +
                ", not exit code " + std::to_string(wanted.exit_code));
        }
    }
    // The failed step, and what the sanitizers reported, say most of what went wrong.
    std::vector<std::string> errors;
    // At most ten lines are kept: error-level log lines, sanitizer summaries and runtime errors.
    // They are reported only when something else has already failed, so logged errors alone do not
    // fail a run.
    for (const std::string& line : program.log_lines()) {
        const bool error = line.find("[ERROR]") != std::string::npos || line.rfind("SUMMARY: ", 0) == 0 ||
                           line.find("runtime error: ") != std::string::npos;
        if (error && errors.size() < 10) {
            errors.push_back(line);
        }
    }
    if (!problems.empty() && !errors.empty()) {
        problems.push_back("the program's log names errors:" + joined(errors));
    }

    const std::vector<std::pair<const char*, test_peer*>> servers{
        {"dispatch_server", dispatch.get()}, {"login_server", &login}, {"http_server", http.get()}};
    for (const auto& [server_name, server] : servers) {
        if (!server) {
            continue;
        }
        // Each peer is stopped before its transcript is saved, so the log holds all it printed; a
        // dispatch or login script ending with a nonzero status becomes a problem listing its FAIL
        // lines.
        const int stopped = server->stop();
        write_text(folder_ / (std::string(server_name) + ".log"), server->transcript());
        // The HTTP server has no script; SIGTERM ends it as it ends.
        if (server != http.get() && stopped != 0) {
            problems.push_back(std::string("the ") + server_name +
                               "'s script did not run to its end without a failure:" + joined(server->lines("FAIL")));
        }
    }
    // Without a dispatch script the login server is the dispatch server too, as in the trial.
    const std::vector<std::string> dispatch_commands = received_commands(dispatch ? *dispatch : login);

    // Snapshots and settings are checked even after a failure, so every problem is reported in one
    // run; the folder stays for inspection whenever any problem exists.
    check_snapshots(problems);
    check_settings(wanted, dispatch_commands, problems);
    if (problems.empty()) {
        fs::remove_all(folder_);
    }
    return problems;
}

// Gathers the PNG files the program wrote, leaving out the .actual. and .diff. images that the
// golden comparison writes into the same folder.
void journey_run::check_snapshots(std::vector<std::string>& problems) const {
    std::vector<fs::path> snapshots;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() == ".png" && file.find(".actual.") == std::string::npos &&
            file.find(".diff.") == std::string::npos) {
            snapshots.push_back(entry.path());
        }
    }
    std::sort(snapshots.begin(), snapshots.end());
    // A program that ends early with the expected code still owes the snapshots its steps name.
    for (const std::string& line : lines_of(read_text(folder_ / "steps"))) {
        std::istringstream words(line);
        std::string word, name;
        // Only the word snapshot and the name after it are read; NAME.png must lie in the run
        // folder.
        if (words >> word >> name && word == "snapshot" && !fs::exists(folder_ / (name + ".png"))) {
            problems.push_back("the steps' snapshot " + name + " was not written");
        }
    }
    // When collecting, the snapshots are copied into one folder per size, overwriting older
    // copies, and nothing is compared.
    if (const fs::path collected = real_font_snapshots(); !collected.empty()) {
        fs::create_directories(collected / size_);
        for (const fs::path& snapshot : snapshots) {
            fs::copy_file(snapshot, collected / size_ / snapshot.filename(), fs::copy_options::overwrite_existing);
        }
        return;
    }
    // compare_with_golden writes NAME.actual.png and NAME.diff.png to the working directory: the run's folder.
    const fs::path was = fs::current_path();
    // The working directory is shared by the whole process, so it stays changed until the restore
    // below.
    fs::current_path(folder_);
    for (const fs::path& snapshot : snapshots) {
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
        // An unreadable snapshot is reported and skipped, and the other snapshots are still
        // compared.
        if (!read_png(snapshot.string(), width, height, pixels)) {
            problems.push_back("the snapshot " + snapshot.string() + " cannot be read");
            continue;
        }
        const std::string differs =
            compare_with_golden("tests/journeys/golden/" + size_, snapshot.stem().string(), width, height, pixels);
        if (!differs.empty()) {
            problems.push_back(differs);
        }
    }
    fs::current_path(was);
}

void journey_run::check_settings(const settings& wanted, const std::vector<std::string>& dispatch_commands,
                                 std::vector<std::string>& problems) const {
    // Each http text must appear in at least one recorded request file; every file is read, even
    // after a match.
    for (const std::string& text : wanted.http_texts) {
        bool found = false;
        for (const auto& entry : fs::directory_iterator(folder_ / "http")) {
            found = found || read_text(entry.path()).find(text) != std::string::npos;
        }
        if (!found) {
            problems.push_back("no request of the HTTP server holds " + text);
        }
    }
    for (const std::string& ran : wanted.ran) {
        // The stand-ins run on their own; give one that was started the moment it needs to write.
        auto has_run = [&] {
            std::ifstream in(folder_ / "ran.txt");
            for (std::string line; std::getline(in, line);) {
                if (line == ran) {
                    return true;
                }
            }
            return false;
        };
        const auto end = std::chrono::steady_clock::now() + stand_in_limit;
        // ran.txt is polled every 20 ms for up to stand_in_limit; the check after the loop still
        // catches a line written during the last sleep.
        while (!has_run() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(20ms);
        }
        if (!has_run()) {
            problems.push_back("the stand-in did not run as \"" + ran + "\" (ran.txt holds what ran)");
        }
    }
    for (const auto& range : wanted.ranges) {
        std::string payload;
        for (const std::string& command : dispatch_commands) {
            // The last command whose text starts with {"NAME": is kept, so a range checks the
            // latest such command the dispatch server received.
            if (command.rfind("{\"" + range.command + "\":", 0) == 0) {
                payload = command;
            }
        }
        const auto member = payload.find("\"" + range.member + "\":");
        if (payload.empty() || member == std::string::npos) {
            problems.push_back("the dispatch server received no command " + range.command + " with \"" + range.member +
                               "\"");
            continue;
        }
        // The number starts right after the quoted member and its colon: for member speed, the
        // match "speed": is 8 characters long, which is the name's 5 plus 3.
        const char* number = payload.c_str() + member + range.member.size() + 3;
        char* after = nullptr;
        const double value = std::strtod(number, &after);
        // strtod skips leading white space. A problem is added if nothing could be parsed, or if
        // the value lies outside [min, max], with both ends counted as inside.
        if (after == number || value < range.min || value > range.max) {
            problems.push_back("\"" + range.member + "\" of the last " + range.command + " is not within [" +
                               number_text(range.min) + ", " + number_text(range.max) + "]: " + payload);
        }
    }
}

} // namespace zel::test
