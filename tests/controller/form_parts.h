// The parts of a multipart/form-data request as the loopback HTTP server (peers/http_server.py) read them by the
// boundary of the request's Content-Type: its DIR/N.parts file decoded.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zel::test {

// "name=value" for each part in order (the value's bytes as they came), then "defect KIND" for each fault the
// server's parser found; {"(missing)"} when the file cannot be read.
std::vector<std::string> form_parts(const std::filesystem::path& file);

} // namespace zel::test
