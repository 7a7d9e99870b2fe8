// The multipart/form-data body of the uploads, written by hand so its bytes are exactly these:
//
//   --<boundary>\r\n
//   Content-Disposition: form-data; name="<name>"\r\n
//   \r\n
//   <value>\r\n                  (one such group of lines per part, in call order)
//   --<boundary>--\r\n
//
// No part carries a file name or a content type of its own. Names and values are written as they stand.
//
// The boundary is multipart_boundary, unless a name or a value holds it: then no line of that value could be
// told from a boundary line, and the body takes the fixed boundary followed by "-" and the smallest number
// (from 1) whose boundary occurs in no name and no value. So no value can end its part early or add a part,
// every value still goes byte for byte, and a body whose values do not hold the fixed boundary is the same as
// ever. The writer is a plain value: one thread at a time.
//
//   writer state         write a part                        multipart_finish
//   open                 appended with the fixed boundary    body with the fixed boundary, or rewritten with
//                                                            the first free one; sets boundary
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zel::controller_ {

inline constexpr char multipart_boundary[] = "ACAD11A8-094A-477f-A141-66562458529A";

struct multipart_writer {
    // Where one part's name and value lie in body.
    struct part {
        size_t name_at = 0;
        size_t name_size = 0;
        size_t value_at = 0;
        size_t value_size = 0;
    };

    std::string body;                          // the parts written so far, with the fixed boundary
    std::string boundary = multipart_boundary; // the boundary of the finished body
    std::vector<part> parts;
    bool holds_boundary = false; // a name or a value holds the fixed boundary
};

// "Content-Type: multipart/form-data; boundary=...\r\n", the header line that goes with a body of the fixed
// boundary.
std::wstring multipart_content_type();
// The header line that goes with the finished body of writer.
std::wstring multipart_content_type(const multipart_writer& writer);

// The value as UTF-8.
void multipart_write_text(multipart_writer& writer, const std::string& name, const std::wstring& value);
// The decimal text of the value.
void multipart_write_int64(multipart_writer& writer, const std::string& name, int64_t value);
// The value with six decimals ("1.500000"), whatever the locale.
void multipart_write_float(multipart_writer& writer, const std::string& name, double value);
// The bytes as they stand.
void multipart_write_data(multipart_writer& writer, const std::string& name, const void* data, size_t count);
// Chooses the boundary, writes the closing line and returns the whole body.
std::string multipart_finish(multipart_writer& writer);

} // namespace zel::controller_
