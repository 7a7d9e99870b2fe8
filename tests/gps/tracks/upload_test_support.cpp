/*
 * Runs the loopback HTTP server script as a child peer and reads back what it recorded. The
 * constructor passes a record folder and every answer status as arguments. request waits for the
 * peer's numbered announcement and then splits that request's recorded file into head and body.
 * The free functions read, write and list files for the tests.
 */
#include "tests/gps/tracks/upload_test_support.h"

#include "foundation/logger.h"
#include "tests/controller/form_parts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zel::gps::test {

// One status answers every request, because the list form repeats its last status.
upload_server::upload_server(int status, const std::string& body) : upload_server(std::vector<int>{status}, body) {}

upload_server::upload_server(const std::vector<int>& statuses, const std::string& body) {
    std::vector<std::string> arguments{"--record", record_.path().string(), "--body", body};
    for (const int status : statuses) {
        arguments.push_back("--status");
        arguments.push_back(std::to_string(status));
    }
    peer_ = std::make_unique<test_peer>("tests/controller/peers/http_server.py", arguments);
}

recorded_request upload_server::request(int number, const std::string& method_and_path) {
    const std::string line = "request " + std::to_string(number) + " " + method_and_path;
    if (!peer_->wait_for_line(line)) {
        return {"(no request: " + peer_->transcript() + ")", ""};
    }
    const std::string all = file_bytes(record_.path() / (std::to_string(number) + ".request"));
    // The head ends at the first blank line and keeps the last header's CRLF, so "POST /a
    // HTTP/1.1\r\nX: y\r\n\r\nbody" gives head "POST /a HTTP/1.1\r\nX: y\r\n" and body "body". A
    // file with no blank line comes back whole as the head, with an empty body.
    const size_t end = all.find("\r\n\r\n");
    if (end == std::string::npos) {
        return {all, ""};
    }
    return {all.substr(0, end + 2), all.substr(end + 4)};
}

std::vector<std::string> upload_server::parts(int number) const {
    return zel::test::form_parts(record_.path() / (std::to_string(number) + ".parts"));
}

size_t upload_server::requests() const {
    return peer_->lines("request ").size();
}

std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return "(missing)";
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A missing or unreadable folder stops the listing and gives back the names read so far, or
    // none.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace zel::gps::test
