/*
 * Builds a multipart/form-data body one part at a time into writer.body and records in
 * writer.parts where each name and value lies. Every part is first written with the fixed
 * boundary. A part whose name or value contains that boundary sets holds_boundary.
 * multipart_finish then picks a free numbered boundary, rebuilds every part from the recorded
 * positions and adds the closing line. Texts, integers and reals are turned into bytes and all go
 * through multipart_write_data.
 */
#include "controller/http/multipart.h"

#include "foundation/logger.h"
#include "foundation/text_utils.h"

#include <charconv>
#include <string_view>
#include <unordered_set>

namespace zel::controller_ {
namespace {

constexpr std::string_view fixed_boundary = multipart_boundary;
// Digits after the fixed boundary and "-" that are read for a number; a longer number is never the smallest free.
constexpr size_t number_digits_max = 18;

// Appends one part and returns where its name and value lie.
multipart_writer::part append_part(std::string& body, std::string_view boundary, std::string_view name,
                                   std::string_view value) {
    multipart_writer::part at;
    body += "--";
    body += boundary;
    body += "\r\nContent-Disposition: form-data; name=\"";
    // The offsets are taken while the name and value are appended, so free_boundary and
    // multipart_finish can cut them out of the body later.
    at.name_at = body.size();
    at.name_size = name.size();
    body += name;
    body += "\"\r\n\r\n";
    at.value_at = body.size();
    at.value_size = value.size();
    body += value;
    body += "\r\n";
    return at;
}

// The numbers n for which the fixed boundary, "-" and n occur in text.
void collect_taken(std::string_view text, std::unordered_set<uint64_t>& taken) {
    // Searching again from at + 1 also finds an occurrence that overlaps the one before it.
    for (size_t at = text.find(fixed_boundary); at != std::string_view::npos; at = text.find(fixed_boundary, at + 1)) {
        size_t digit = at + fixed_boundary.size();
        if (digit >= text.size() || text[digit] != '-') {
            continue;
        }
        ++digit;
        if (digit >= text.size() || text[digit] == '0') {
            continue; // no number written without leading zeros begins here
        }
        uint64_t number = 0;
        // At most 18 digits are read, so number stays below 10^18 and cannot overflow a uint64.
        for (size_t count = 0; digit < text.size() && count < number_digits_max; ++digit, ++count) {
            if (text[digit] < '0' || text[digit] > '9') {
                break;
            }
            number = number * 10 + static_cast<uint64_t>(text[digit] - '0');
            // Every prefix is taken, because the boundary of each prefix number also occurs in the
            // text: "<fixed>-123" holds the boundaries for 1, 12 and 123.
            taken.insert(number);
        }
    }
}

// The fixed boundary followed by "-" and the smallest number from 1 whose boundary occurs in no name or value.
std::string free_boundary(const multipart_writer& writer) {
    const std::string_view body = writer.body;
    std::unordered_set<uint64_t> taken;
    // Only names and values are scanned; the body's own boundary lines have "\r\n" after the fixed
    // boundary, never "-" and a digit.
    for (const multipart_writer::part& part : writer.parts) {
        collect_taken(body.substr(part.name_at, part.name_size), taken);
        collect_taken(body.substr(part.value_at, part.value_size), taken);
    }
    uint64_t number = 1;
    // taken is finite, so the loop ends; with 1 and 2 taken, for example, the boundary ends in
    // "-3".
    while (taken.contains(number)) {
        ++number;
    }
    return std::string(fixed_boundary) + "-" + std::to_string(number);
}

} // namespace

std::wstring multipart_content_type() {
    return L"Content-Type: multipart/form-data; boundary=" + utf8_to_wide(multipart_boundary) + L"\r\n";
}

std::wstring multipart_content_type(const multipart_writer& writer) {
    return L"Content-Type: multipart/form-data; boundary=" + utf8_to_wide(writer.boundary) + L"\r\n";
}

void multipart_write_data(multipart_writer& writer, const std::string& name, const void* data, size_t count) {
    const std::string_view value(static_cast<const char*>(data), count);
    writer.parts.push_back(append_part(writer.body, fixed_boundary, name, value));
    // The part has already been written with the fixed boundary; the flag alone decides whether
    // multipart_finish rebuilds the body.
    if (name.find(fixed_boundary) != std::string::npos || value.find(fixed_boundary) != std::string_view::npos) {
        // The warning is logged only for the first such part of a writer.
        if (!writer.holds_boundary) {
            zel::log(logger::warning, L"multipart body: the part \"" + utf8_to_wide(name) +
                                          L"\" holds the boundary; the body goes with a boundary of its own");
        }
        writer.holds_boundary = true;
    }
}

void multipart_write_text(multipart_writer& writer, const std::string& name, const std::wstring& value) {
    const std::string text = wide_to_utf8(value);
    multipart_write_data(writer, name, text.data(), text.size());
}

void multipart_write_int64(multipart_writer& writer, const std::string& name, int64_t value) {
    const std::string text = std::to_string(value);
    multipart_write_data(writer, name, text.data(), text.size());
}

void multipart_write_float(multipart_writer& writer, const std::string& name, double value) {
    char text[400];
    // 400 bytes hold the longest double in fixed notation (over 300 integer digits) plus six
    // decimals. to_chars ignores the locale, so 1.5 gives "1.500000".
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    multipart_write_data(writer, name, text, static_cast<size_t>(written.ptr - text));
}

std::string multipart_finish(multipart_writer& writer) {
    if (writer.holds_boundary) {
        // Written again around a boundary that no name or value holds; the values go byte for byte.
        writer.boundary = free_boundary(writer);
        const std::string_view old = writer.body;
        std::string body;
        // The reserve allows for each part's boundary growing by the difference in length between
        // the new and the fixed boundary.
        body.reserve(old.size() + writer.parts.size() * (writer.boundary.size() - fixed_boundary.size()));
        for (multipart_writer::part& part : writer.parts) {
            // Each part record is overwritten with its place in the new body, so parts keeps
            // matching writer.body after the move.
            part = append_part(body, writer.boundary, old.substr(part.name_at, part.name_size),
                               old.substr(part.value_at, part.value_size));
        }
        writer.body = std::move(body);
        // Clearing the flag stops the rebuild from running again; boundary keeps the chosen value,
        // which multipart_content_type(writer) and post_multipart use.
        writer.holds_boundary = false;
    }
    writer.body += "--";
    writer.body += writer.boundary;
    writer.body += "--\r\n";
    return writer.body;
}

} // namespace zel::controller_
