// The multipart body byte for byte, and posts against the loopback HTTP server (peers/http_server.py), which also
// reads a multipart body by its boundary as a receiving server does.
#include "controller/http/http_client.h"
#include "controller/http/multipart.h"
#include "foundation/text_utils.h"
#include "tests/controller/form_parts.h"
#include "tests/controller/test_peer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace zel::controller_ {
namespace {

using test::temp_folder;
using test::test_peer;

// The writer's fixed boundary. When a value holds it, the writer uses this text plus a numbered
// suffix such as "-1", as the cases below expect.
const std::string boundary = "ACAD11A8-094A-477f-A141-66562458529A";

// A recorded request: its head (request line and headers) and its body.
struct recorded_request {
    std::string head;
    std::string body;
};

// Reads DIR/N.request as bytes and splits it at the first blank line. The head keeps the CRLF of
// its last header (end + 2), so a search for a whole "Name: value\r\n" line matches that header
// too. The body starts past the four-byte separator. With no blank line, everything is head and
// the body is empty.
recorded_request recorded(const temp_folder& folder, int number) {
    std::ifstream in(folder.path() / (std::to_string(number) + ".request"), std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t end = all.find("\r\n\r\n");
    if (end == std::string::npos) {
        return {all, ""};
    }
    return {all.substr(0, end + 2), all.substr(end + 4)};
}

// Each test gets a fresh record folder, so request numbers restart at 1 and no file from another
// test can be read as this test's.
struct http_fixture : ::testing::Test {
    temp_folder record;
    std::unique_ptr<test_peer> server;

    // Launches the loopback server, which records into that folder, and hands it the answer body
    // and the host to listen on. It must run before a client opens a connection to server->port().
    void start(const std::string& body = "", const std::string& host = "127.0.0.1") {
        server = std::make_unique<test_peer>(
            "tests/controller/peers/http_server.py",
            std::vector<std::string>{"--record", record.path().string(), "--body", body, "--host", host});
    }
};

// Each part is the boundary line, its Content-Disposition line, a blank line, the value and CRLF.
// Finishing appends the closing boundary line with two trailing hyphens.
TEST(multipart, body_is_written_byte_for_byte) {
    multipart_writer writer;
    multipart_write_text(writer, "a", L"b");
    EXPECT_EQ(multipart_finish(writer), "--" + boundary + "\r\n" + "Content-Disposition: form-data; name=\"a\"\r\n" +
                                            "\r\n" + "b\r\n" + "--" + boundary + "--\r\n");

    multipart_writer parts;
    multipart_write_int64(parts, "n", -5);
    // A float is written with six decimals, so 1.5 becomes "1.500000".
    multipart_write_float(parts, "f", 1.5);
    // Wide text is written as UTF-8, so the two letters become four bytes.
    multipart_write_text(parts, "t", L"Да");
    // A data part takes its bytes untouched, including NUL, 0xff and a CRLF.
    const char raw[] = {'\0', '\xff', '\r', '\n'};
    multipart_write_data(parts, "d", raw, sizeof raw);
    const auto part = [](const std::string& name, const std::string& value) {
        return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    EXPECT_EQ(multipart_finish(parts), part("n", "-5") + part("f", "1.500000") + part("t", "\xD0\x94\xD0\xB0") +
                                           part("d", std::string(raw, sizeof raw)) + "--" + boundary + "--\r\n");

    EXPECT_EQ(multipart_content_type(),
              L"Content-Type: multipart/form-data; boundary=ACAD11A8-094A-477f-A141-66562458529A\r\n");
    // A writer whose values never hold the boundary reports the same fixed Content-Type as the
    // writer-less form.
    EXPECT_EQ(multipart_content_type(parts), multipart_content_type());
}

TEST_F(http_fixture, multipart_post_sends_the_designed_request) {
    start("{\"result\":1}");
    multipart_writer writer;
    multipart_write_text(writer, "order-id", L"42");
    multipart_write_float(writer, "cost-idle", 2.25);
    // The writer's body has no closing line yet. The request must carry one, so it is appended
    // below before comparing.
    std::string expected_body = writer.body;
    http_client client;
    ASSERT_EQ(client.open(L"127.0.0.1", server->port()), 1);
    EXPECT_EQ(client.post_multipart(L"/zel-driver/add-tax-data/1.0/", writer), 1);
    EXPECT_EQ(client.status(), 200);
    EXPECT_EQ(client.body(), "{\"result\":1}");
    client.close();

    // Waits for the server to log the request, so its record file is complete before it is read.
    ASSERT_TRUE(server->wait_for_line("request 1 POST /zel-driver/add-tax-data/1.0/")) << server->transcript();
    const recorded_request request = recorded(record, 1);
    expected_body += "--" + boundary + "--\r\n";
    EXPECT_EQ(request.body, expected_body);
    EXPECT_NE(request.head.find("User-Agent: WindowsMobile\r\n"), std::string::npos) << request.head;
    EXPECT_NE(request.head.find("Content-Type: multipart/form-data; boundary=" + boundary + "\r\n"), std::string::npos)
        << request.head;
    // A multipart post must carry neither an Expect nor an Accept header.
    EXPECT_EQ(request.head.find("Expect:"), std::string::npos) << request.head;
    EXPECT_EQ(request.head.find("Accept:"), std::string::npos) << request.head;
}

// A value that holds the boundary after a line break of any kind (or at its start) would end its part and add
// parts of its own for a server that reads the body by its boundary: the body then goes with the first free
// numbered boundary. A lone CR or LF is a value like any other, and a body whose values do not hold the
// boundary is the same as ever. Every value arrives byte for byte, as a text part and as a data part.
TEST_F(http_fixture, no_value_ends_its_part_early_or_adds_one) {
    start();
    const std::string forged = "Content-Disposition: form-data; name=\"driver-id\"";
    // Each case pairs a value with the boundary the writer must choose for it. In "numbered
    // boundaries too" the value holds the boundary plus "-1", so that suffix is taken. Neither
    // "-012" nor "-34" puts "-2" right after the boundary, so "-2" is the first free one.
    const struct {
        const char* what;
        std::string value;
        std::string boundary_used;
    } cases[] = {
        {"CR LF, the boundary and a part", "X\r\n--" + boundary + "\r\n" + forged + "\r\n\r\n999", boundary + "-1"},
        {"LF alone, the boundary and a part", "X\n--" + boundary + "\n" + forged + "\n\n999", boundary + "-1"},
        {"CR alone, the boundary and a part", "X\r--" + boundary + "\r" + forged + "\r\r999", boundary + "-1"},
        {"the boundary first", "--" + boundary + "\r\n" + forged + "\r\n\r\n999", boundary + "-1"},
        {"the closing line", "X\r\n--" + boundary + "--\r\n", boundary + "-1"},
        {"numbered boundaries too", boundary + "-1 " + boundary + "-012 " + boundary + "-34\n--" + boundary,
         boundary + "-2"},
        {"CR alone", "a\rb\r", boundary},
        {"LF alone", "\na\nb", boundary},
        {"CR LF and two hyphens", "a\r\n--b\r\n\r\n", boundary},
        {"the boundary but its last letter", "\r\n--" + boundary.substr(0, boundary.size() - 1), boundary},
    };
    const std::string type_line = "Content-Type: multipart/form-data; boundary=";
    int number = 0;
    // Each case sends one request to the same server, so the server's request number follows the
    // loop count from 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        multipart_writer writer;
        // The same value goes out as a text part and as a data part, with driver-id between them.
        // A part forged inside the value would show up as an extra part or as a changed driver-id.
        multipart_write_text(writer, "order-id", utf8_to_wide(c.value));
        multipart_write_int64(writer, "driver-id", 7);
        multipart_write_data(writer, "tax-data", c.value.data(), c.value.size());
        http_client client;
        ASSERT_EQ(client.open(L"127.0.0.1", server->port()), 1);
        EXPECT_EQ(client.post_multipart(L"/zel-driver/add-tax-data/1.0/", writer), 1);
        EXPECT_EQ(wide_to_utf8(multipart_content_type(writer)), type_line + c.boundary_used + "\r\n");
        ++number;
        ASSERT_TRUE(server->wait_for_line("request " + std::to_string(number) + " POST")) << server->transcript();

        // The server's own parse must yield exactly these three parts: no "defect" lines and no
        // forged part.
        EXPECT_EQ(test::form_parts(record.path() / (std::to_string(number) + ".parts")),
                  (std::vector<std::string>{"order-id=" + c.value, "driver-id=7", "tax-data=" + c.value}));
        const recorded_request request = recorded(record, number);
        EXPECT_NE(request.head.find(type_line + c.boundary_used + "\r\n"), std::string::npos) << request.head;
        const auto part = [&](const std::string& name, const std::string& value) {
            return "--" + c.boundary_used + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
                   value + "\r\n";
        };
        // The whole body is compared byte for byte, so each value must go out unescaped under the
        // chosen boundary.
        EXPECT_EQ(request.body, part("order-id", c.value) + part("driver-id", "7") + part("tax-data", c.value) + "--" +
                                    c.boundary_used + "--\r\n");
    }
}

TEST_F(http_fixture, octet_stream_post_sends_raw_bytes_and_reads_the_answer) {
    // The 5000-byte answer is larger than one 1024-byte piece, so the read loop below needs
    // several passes.
    const std::string answer(5000, 'u');
    start(answer);
    std::string data = "0123456789abcdef0123456789abcdef";
    // The explicit length keeps the NUL and the bytes after it.
    data += std::string("\0\x01\x02\xff", 4);
    uint32_t size = static_cast<uint32_t>(data.size());
    http_client client;
    // Before any answer, the content length is 0xFFFFFFFF.
    EXPECT_EQ(client.content_length(), 0xFFFFFFFFu) << "no answer yet";
    ASSERT_EQ(client.open(L"127.0.0.1", server->port()), 1);
    EXPECT_EQ(client.post_octet_stream(L"/put-track/v1.0", data.data(), size), 1);
    EXPECT_EQ(client.content_length(), 5000u);
    // Read in pieces until the end: a read returns what is there, never more than asked.
    std::string read_back;
    char piece[1024];
    // count is reset to the piece size before each read and holds the bytes read afterward. The
    // loop ends when read fails or yields zero bytes; for example, 5000 bytes can arrive as four
    // full pieces and one of 904.
    for (uint32_t count = sizeof piece; client.read(piece, count) && count > 0; count = sizeof piece) {
        read_back.append(piece, count);
    }
    EXPECT_EQ(read_back, answer);

    ASSERT_TRUE(server->wait_for_line("request 1 POST /put-track/v1.0")) << server->transcript();
    const recorded_request request = recorded(record, 1);
    EXPECT_EQ(request.body, data);
    EXPECT_NE(request.head.find("Accept: Application/Octet-Stream\r\n"), std::string::npos) << request.head;
    // An octet-stream post sends Accept: Application/Octet-Stream but no Content-Type.
    EXPECT_EQ(request.head.find("Content-Type:"), std::string::npos) << request.head;
    EXPECT_EQ(request.head.find("Expect:"), std::string::npos) << request.head;
}

// An IPv6 host (as "[::1]:port" settings give it) is bracketed in the URL; bare, its colons would read as a port.
TEST_F(http_fixture, posts_and_gets_reach_an_ipv6_host) {
    if (!test::has_ipv6_loopback()) {
        GTEST_SKIP() << "this machine has no IPv6 loopback (::1)";
    }
    start("{\"result\":1}", "::1");
    http_client client;
    ASSERT_EQ(client.open(L"::1", server->port()), 1);
    uint32_t size = 3;
    EXPECT_EQ(client.post_octet_stream(L"/put-track/v1.0", "abc", size), 1);
    EXPECT_EQ(client.body(), "{\"result\":1}");
    // Request 2 is this GET; request 1 was the POST whose body is checked below.
    EXPECT_EQ(client.get(L"/pda/?id=1", "My_Agent"), 1);
    ASSERT_TRUE(server->wait_for_line("request 2 GET /pda/?id=1")) << server->transcript();
    EXPECT_EQ(recorded(record, 1).body, "abc");
}

TEST_F(http_fixture, refusals_are_failures_with_their_status) {
    start("refused");
    // A path of /status/N is expected to be answered with status N. Both post kinds then return 0,
    // while status() still reports the code.
    for (const long status : {404L, 500L}) {
        SCOPED_TRACE(status);
        http_client client;
        ASSERT_EQ(client.open(L"127.0.0.1", server->port()), 1);
        uint32_t size = 3;
        EXPECT_EQ(client.post_octet_stream(L"/status/" + std::to_wstring(status), "abc", size), 0);
        EXPECT_EQ(client.status(), status);
        multipart_writer writer;
        multipart_write_text(writer, "a", L"b");
        EXPECT_EQ(client.post_multipart(L"/status/" + std::to_wstring(status), writer), 0);
        EXPECT_EQ(client.status(), status);
    }
}

// The server is stopped once its port is known, so nothing listens there.
TEST_F(http_fixture, no_server_is_a_transport_failure) {
    start();
    const int port = server->port();
    server->stop();
    http_client client;
    // Opening succeeds without a listener, so the connection is only tried by the post. The post
    // fails with status 0 and leaves content_length at 0xFFFFFFFF.
    ASSERT_EQ(client.open(L"127.0.0.1", port), 1);
    uint32_t size = 3;
    EXPECT_EQ(client.post_octet_stream(L"/put-track/v1.0", "abc", size), 0);
    EXPECT_EQ(client.status(), 0);
    EXPECT_EQ(client.content_length(), 0xFFFFFFFFu);
    // An empty host is refused at open.
    EXPECT_EQ(http_client().open(L"", 80), 0);
}

} // namespace
} // namespace zel::controller_
