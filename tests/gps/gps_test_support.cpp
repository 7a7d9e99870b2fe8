/*
 * Helpers for the GPS tests: fixed NMEA sentence sets, shortened timings, a loopback port number
 * picked by the kernel, and gpsd run through gpsfake as a child process group. The gpsfake
 * constructor writes the log into its own temporary folder and forks a child that leads a new
 * process group and execs gpsfake. It then polls until gpsd accepts TCP connections on the chosen
 * port. stop, also run by the destructor, interrupts the whole group and waits up to ten seconds.
 * If gpsfake has not ended by then it kills the group, and it marks the object stopped so a second
 * call does nothing.
 */
#include "tests/gps/gps_test_support.h"

#include "foundation/app_paths.h"
#include "tools/gps_receiver/nmea_pty.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zel::gps::test {
namespace {

// gpsd lives in sbin, which a user's PATH may lack.
std::string search_path() {
    // Fixed system directories come first, then the user's PATH after a colon when one is set.
    // With no PATH the fixed list stands alone.
    const char* user = std::getenv("PATH");
    return std::string("/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin") + (user ? ":" : "") +
           (user ? user : "");
}

// Splits the search path at each colon and looks for an executable named program in each non-empty
// directory. For "/a::/b" it checks /a and /b and skips the empty entry between them. It returns
// false only after the last entry, the one with no colon after it.
bool on_path(const std::string& program) {
    const std::string path = search_path();
    size_t start = 0;
    for (;;) {
        const size_t colon = path.find(':', start);
        const std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
        if (colon == std::string::npos) {
            return false;
        }
        start = colon + 1;
    }
}

} // namespace

std::string receiver_sentences() {
    return nmea_tools::nmea_line("GPRMC,120000.00,A,5545.1234,N,03737.5678,E,10.0,45.0,150624,,,A") +
           nmea_tools::nmea_line("GPGGA,120000.00,5545.1234,N,03737.5678,E,1,08,0.9,150.5,M,14.0,M,,") +
           nmea_tools::nmea_line("GPGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.8,0.9,1.5");
}

std::string receiver_sentences_without_speed() {
    return nmea_tools::nmea_line("GPGGA,120000.00,5545.1234,N,03737.5678,E,1,08,0.9,150.5,M,14.0,M,,") +
           nmea_tools::nmea_line("GPZDA,120000.00,15,06,2024,00,00");
}

// GSV in two messages of four satellites each lists the eight satellites, and the GSA carries PDOP
// 1.8.
std::string receiver_sentences_gga_alone() {
    return nmea_tools::nmea_line("GPGGA,120000.00,5545.1234,N,03737.5678,E,1,08,0.9,150.5,M,14.0,M,,") +
           nmea_tools::nmea_line("GPGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.8,0.9,1.5") +
           nmea_tools::nmea_line("GPGSV,2,1,08,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45") +
           nmea_tools::nmea_line("GPGSV,2,2,08,05,40,083,46,06,17,308,41,07,07,344,39,08,22,228,45");
}

// Waits of a few milliseconds, 300 ms for pair_wait, with detection_wait the one long value at 60
// s.
gps::gps_timing fast_timing() {
    gps::gps_timing timing;
    timing.poll_period = std::chrono::milliseconds(10);
    timing.detection_wait = std::chrono::seconds(60);
    timing.port_settle = std::chrono::milliseconds(5);
    timing.pair_wait = std::chrono::milliseconds(300);
    timing.reader_stop_pause = std::chrono::milliseconds(5);
    timing.read_pause = std::chrono::milliseconds(1);
    return timing;
}

// Binding to port 0, left zero by the value-initialised address, lets the kernel pick a free
// loopback port. getsockname reads it back, and ntohs turns it to host order. Closing the socket
// releases the port, so another process may take it before the caller uses it.
std::string free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return std::to_string(ntohs(address.sin_port));
}

std::string gpsfake::missing() {
    if (!on_path("gpsd")) {
        return "gpsd is not installed (Debian package gpsd): the gpsd source is not tested";
    }
    if (!on_path("gpsfake")) {
        return "gpsfake is not installed (Debian package gpsd-clients): the gpsd source is not tested";
    }
    return {};
}

// gpsfake's control socket and the log live in a folder of their own, removed at the end.
gpsfake::gpsfake(const std::string& nmea_log) : port_(free_port()) {
    // The log goes in folder_, which is declared before port_ and pid_ and so is already
    // constructed here.
    const std::filesystem::path log = folder_.path() / "receiver.log";
    std::ofstream(log, std::ios::binary) << nmea_log;
    const std::string path = search_path();
    pid_ = ::fork();
    // In the child, setpgid makes gpsfake lead a new group, so the group signals in stop reach
    // gpsfake and the gpsd it starts. TMPDIR points into folder_, and stdout and stderr go to
    // /dev/null. If exec fails, _exit(127) ends the child without running the parent's
    // destructors. The parent also sets the group after the fork, so the group exists whichever
    // process runs first.
    if (pid_ == 0) {
        ::setpgid(0, 0);
        ::setenv("PATH", path.c_str(), 1);
        ::setenv("TMPDIR", folder_.path().c_str(), 1);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execlp("gpsfake", "gpsfake", "-q", "-P", port_.c_str(), "-c", "0.02", log.c_str(), nullptr);
        ::_exit(127);
    }
    ::setpgid(pid_, pid_);
    // Ready once gpsd accepts connections.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // port_ came from free_port as decimal text, so stoi gives the number back, and htons puts it
    // in network order.
    address.sin_port = htons(static_cast<uint16_t>(std::stoi(port_)));
    // Up to 1000 attempts 20 ms apart, about 20 s. After the last one the constructor returns even
    // if gpsd never accepted.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Each attempt uses a new socket, and it is closed whether or not connect succeeded.
        const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (up) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

gpsfake::~gpsfake() {
    stop();
}

void gpsfake::stop() {
    // pid_ is -1 after stop or when fork failed, and then there is nothing to signal.
    if (pid_ <= 0) {
        return;
    }
    // gpsfake and its gpsd share the process group made for them; SIGINT ends gpsd and lets gpsfake clean up. But
    // gpsfake's handler reaps its gpsd in a loop that never ends when the signal came while gpsfake itself was
    // looking whether gpsd still runs: a gpsfake still there after a while is killed.
    ::kill(-pid_, SIGINT);
    // waitpid with WNOHANG returns 0 while gpsfake runs, its pid once reaped, and -1 on error. The
    // loop polls every 10 ms for up to 10000 ms.
    pid_t reaped = 0;
    for (int waited_ms = 0; waited_ms < 10000 && (reaped = ::waitpid(pid_, nullptr, WNOHANG)) == 0; waited_ms += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // After a timeout or an error, SIGKILL goes to the whole group. The blocking wait that follows
    // is repeated only while a signal interrupts it.
    if (reaped != pid_) {
        ::kill(-pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    // Marks the process gone, so the destructor's call to stop returns at once.
    pid_ = -1;
}

} // namespace zel::gps::test
