/*
 * Turns a server-written parts file into readable lines: each "part NAME VALUE" line, whose name
 * and value are hex, becomes "name=value", and any other line passes through unchanged.
 */
#include "tests/controller/form_parts.h"

#include <fstream>
#include <sstream>

namespace zel::test {
namespace {

std::string from_hex(const std::string& hex) {
    std::string bytes;
    // Reads two hex digits per byte; an odd trailing digit is dropped, so "41a" gives "A".
    for (size_t at = 0; at + 1 < hex.size(); at += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
    }
    return bytes;
}

} // namespace

std::vector<std::string> form_parts(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        return {"(missing)"};
    }
    std::vector<std::string> parts;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind, name, value;
        std::getline(fields, kind, ' ');
        std::getline(fields, name, ' ');
        std::getline(fields, value);
        parts.push_back(kind == "part" ? from_hex(name) + "=" + from_hex(value) : line);
    }
    return parts;
}

} // namespace zel::test
