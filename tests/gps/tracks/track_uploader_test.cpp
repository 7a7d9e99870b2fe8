// The track uploader against the loopback HTTP server: the upload id exchange, the track POST byte for byte,
// what each answer does to the file, the queue order, empty files, the lock left free during a post, and a
// pass that throws.
#include "controller/http/http_client.h"
#include "foundation/manual_clock.h"
#include "foundation/text_utils.h"
#include "gps/api_endpoint.h"
#include "gps/track_file.h"
#include "gps/track_recorder.h"
#include "gps/track_uploader.h"
#include "tests/gps/gps_test_support.h"
#include "tests/gps/tracks/upload_test_support.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

namespace zel::gps {
namespace {

using test::file_bytes;
using test::names_in;
using test::temp_folder;
using test::upload_server;
using test::write_bytes;

// The id the test server hands out. The first test finds it 32 bytes long, and every track POST
// body carries those bytes before the file's bytes.
const std::string& uuid = test::upload_uuid;
// The body of a 200 answer to the id exchange: a JSON object whose "uuid" string is the id.
const std::string uuid_answer = "{\"uuid\":\"" + uuid + "\"}";

struct uploader_fixture : ::testing::Test {
    // Starts at 1'600'000'000'000 ms, so the clock reads second 1600000000. That second is the
    // device-time in the id request and the file a recorder writes to.
    manual_clock clock{1'600'000'000'000LL};
    temp_folder folder;
    // Each test's track files and the stored "uuid" file share this folder, so names_in(track)
    // shows both what is left to send and whether an id was stored.
    std::filesystem::path track = folder.path() / "track";

    uploader_fixture() {
        std::filesystem::create_directories(track);
    }
    std::unique_ptr<track_uploader> uploader(int port) {
        // The host, the id exchange's path, the port and the device string; the device string
        // comes back as the "IMEI" value of the id request body.
        return std::make_unique<track_uploader>(track, L"127.0.0.1", L"/generate-uuid", static_cast<uint32_t>(port),
                                                L"354000000000001");
    }
    // A track file named by its second, holding one batch of one point at the given latitude.
    std::string add_file(int64_t second, double latitude = 55.0) {
        location l;
        l.latitude = latitude;
        l.accuracy = 3.0f;
        // A one-point batch; the first test finds it 40 bytes long.
        const std::string bytes = encode_track_batch({l});
        write_bytes(track / (std::to_string(second) + ".trk"), bytes);
        // The bytes the uploader must send after the id, for tests to compare with the POST body.
        return bytes;
    }
    void store_uuid() {
        // With the id on disk the uploader skips the id exchange, so every request the server
        // records is a track POST.
        write_bytes(track / "uuid", uuid);
    }
};

TEST_F(uploader_fixture, the_first_tick_gets_the_upload_id_and_sends_the_newest_file) {
    upload_server server(200, uuid_answer);
    // Three files named by second; the uploader takes the largest name, 1600000010, first.
    add_file(1600000000, 1.0);
    const std::string middle = add_file(1600000005, 2.0);
    const std::string newest = add_file(1600000010, 3.0);
    auto up = uploader(server.port());

    // One tick makes two requests: the id exchange, then one track POST.
    up->tick();
    const test::recorded_request id = server.request(1, "POST /generate-uuid");
    EXPECT_EQ(id.body, "{\"IMEI\":\"354000000000001\",\"device-name\":\"\",\"device-time\":1600000000}");
    EXPECT_NE(id.head.find("Accept: Application/Octet-Stream\r\n"), std::string::npos) << id.head;
    // The answer's id is stored in the "uuid" file as plain text, with no JSON around it.
    EXPECT_EQ(file_bytes(track / "uuid"), uuid);
    EXPECT_EQ(up->upload_id(), utf8_to_wide(uuid));
    const test::recorded_request sent = server.request(2, "POST /put-track/v1.0");
    EXPECT_EQ(sent.body, uuid + newest);
    // 32 bytes of id plus 40 bytes of the one-point batch.
    EXPECT_EQ(sent.body.size(), 32u + 40u);
    // The 200 removed only the file that was sent.
    EXPECT_EQ(names_in(track), (std::vector<std::string>{"1600000000.trk", "1600000005.trk", "uuid"}));

    up->tick();
    // With the newest gone, the next tick takes 1600000005, and the id stays in memory so no
    // second exchange is made.
    EXPECT_EQ(server.request(3, "POST /put-track/v1.0").body, uuid + middle);
    EXPECT_EQ(server.requests(), 3u) << "the id is asked once";

    // A new uploader reads the stored id and asks no more.
    auto again = uploader(server.port());
    // Request 4 is a track POST, so the fresh uploader took the id from the file.
    again->tick();
    EXPECT_EQ(server.request(4, "POST /put-track/v1.0").body.substr(0, 32), uuid);
    // The last file, 1600000000, went with its 200, and only the stored id remains.
    EXPECT_EQ(names_in(track), std::vector<std::string>{"uuid"});
}

TEST_F(uploader_fixture, an_answer_without_a_usable_id_stores_nothing_and_sends_nothing) {
    const struct {
        const char* what;
        std::string answer;
    } cases[] = {
        {"31 characters", "{\"uuid\":\"" + uuid.substr(1) + "\"}"},
        {"33 characters", "{\"uuid\":\"" + uuid + "0\"}"},
        {"not JSON", uuid},
        {"a number", "{\"uuid\":12345678901234567890123456789012}"},
        {"longer than the cap", "{\"uuid\":\"" + uuid + "\",\"pad\":\"" + std::string(2000, 'p') + "\"}"},
    };
    // One file lies in the folder for all cases. Since no case sends it, it is still the only name
    // after each one, and no "uuid" file ever appears.
    add_file(1600000000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        upload_server server(200, c.answer);
        auto up = uploader(server.port());
        // Two ticks, because a missing id is asked for again on each one.
        up->tick();
        up->tick();
        // The second request is again the exchange, so the first tick sent no track between the
        // two.
        server.request(2, "POST /generate-uuid");
        EXPECT_EQ(server.requests(), 2u) << "each tick asks again and sends no track";
        EXPECT_EQ(names_in(track), std::vector<std::string>{"1600000000.trk"});
    }
}

TEST_F(uploader_fixture, only_a_2xx_deletes_and_a_refused_file_is_offered_again) {
    // The id is on disk, so every request below is a track POST.
    store_uuid();
    const std::string bytes = add_file(1600000000);
    {
        upload_server server(500);
        auto up = uploader(server.port());
        up->tick();
        server.request(1, "POST /put-track/v1.0");
        EXPECT_TRUE(std::filesystem::exists(track / "1600000000.trk")) << "5xx keeps the file";
    }
    {
        // A port with nothing listening, so the connection fails and no answer comes at all.
        auto up = uploader(std::stoi(test::free_port()));
        up->tick();
        EXPECT_TRUE(std::filesystem::exists(track / "1600000000.trk")) << "no server keeps the file";
    }
    upload_server server(404);
    auto up = uploader(server.port());
    // A 404 is no 2xx either, so each of four ticks sends the same file again and it stays.
    for (int tick = 1; tick <= 4; ++tick) {
        up->tick();
        ASSERT_EQ(names_in(track), (std::vector<std::string>{"1600000000.trk", "uuid"})) << "a refusal keeps the file";
        // substr(32) drops the id, so what is left is the file's bytes.
        EXPECT_EQ(server.request(tick, "POST /put-track/v1.0").body.substr(32), bytes) << "tick " << tick;
    }
}

TEST_F(uploader_fixture, a_file_that_failed_waits_behind_the_others) {
    store_uuid();
    // Every POST gets a 503, so no file is ever deleted.
    upload_server server(503);
    const std::string older = add_file(1600000000, 1.0);
    const std::string newer = add_file(1600000001, 2.0);
    auto up = uploader(server.port());
    up->tick();
    up->tick();
    up->tick();
    // Tick 1 sends the newer name, which fails and goes to the back. Tick 2 sends the older one.
    // Tick 3 sends the newer again, since the older failed too.
    EXPECT_EQ(server.request(1, "POST /put-track/v1.0").body, uuid + newer);
    EXPECT_EQ(server.request(2, "POST /put-track/v1.0").body, uuid + older);
    EXPECT_EQ(server.request(3, "POST /put-track/v1.0").body, uuid + newer);
}

TEST_F(uploader_fixture, an_empty_file_is_skipped_and_deleted_after_its_grace) {
    store_uuid();
    upload_server server(200);
    // An empty file with the newest name; had it been taken first, the older file would not be
    // request 1.
    write_bytes(track / "1600000009.trk", "");
    const std::string older = add_file(1600000000);
    auto up = uploader(server.port());
    up->tick();
    EXPECT_EQ(server.request(1, "POST /put-track/v1.0").body, uuid + older);
    // 59 s after the start the empty file stays; one more second makes 60 s, and the next tick
    // deletes it.
    clock.advance_ms(59'000);
    up->tick();
    EXPECT_TRUE(std::filesystem::exists(track / "1600000009.trk")) << "an empty file may still be written to";
    clock.advance_ms(1'000);
    up->tick();
    // The older file went with its 200 and the empty one after the grace, leaving only the id.
    EXPECT_EQ(names_in(track), std::vector<std::string>{"uuid"});
    EXPECT_EQ(server.requests(), 1u) << "an empty file is never sent";
}

// A server that takes one request and answers it only when told to.
class held_server {
public:
    // The zeroed address has port 0, so bind takes a free loopback port, and getsockname then
    // reads which one it got.
    held_server() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // A backlog of 1 is enough for the one connection the test expects.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 1) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            // Any failing step throws, so no port is ever handed out.
            throw std::runtime_error("cannot listen");
        }
        port_ = ntohs(address.sin_port);
    }
    ~held_server() {
        // client_ stays -1 until take_request accepts, so only an accepted socket is closed.
        if (client_ >= 0) {
            ::close(client_);
        }
        ::close(fd_);
    }
    int port() const {
        return port_;
    }
    // Accepts the connection and reads the request up to the end of its body.
    std::string take_request() {
        // Blocks until the uploader connects; only this one connection is ever taken.
        client_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        std::string request;
        char buffer[4096];
        for (;;) {
            // Until the empty line after the head has arrived, the body's length is unknown and
            // more must be read.
            const size_t head_end = request.find("\r\n\r\n");
            if (head_end != std::string::npos) {
                const size_t at = request.find("Content-Length: ");
                // With no Content-Length header the body is taken as empty; at + 16 skips the
                // header name and its space.
                const size_t length = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
                // Example: a head whose blank line starts at 100 with a length of 72 needs 100 + 4
                // + 72 = 176 bytes before the request is whole.
                if (request.size() >= head_end + 4 + length) {
                    return request;
                }
            }
            const ssize_t got = ::read(client_, buffer, sizeof buffer);
            // The peer closed or the read failed, so whatever has arrived is returned as it is.
            if (got <= 0) {
                return request;
            }
            request.append(buffer, static_cast<size_t>(got));
        }
    }
    void answer_ok() {
        // An empty 200 with Connection: close, so the uploader has its whole answer and needs
        // nothing more from this socket.
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        // The answer is short, so one write is expected to take all of it.
        EXPECT_EQ(::write(client_, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
    }

private:
    int fd_ = -1;
    // -1 until take_request accepts a connection.
    int client_ = -1;
    int port_ = 0;
};

TEST_F(uploader_fixture, the_recorder_writes_while_a_post_waits_and_its_batch_survives_the_delete) {
    store_uuid();
    held_server server;
    const std::string sent = add_file(1600000000, 1.0);
    auto up = uploader(server.port());
    // The pass runs on its own thread because take_request and answer_ok must run here while it
    // waits. The future's destructor waits for the pass to end.
    auto pass = std::async(std::launch::async, [&] { up->tick(); });
    // Returns once the whole POST has arrived. The server does not answer yet, so the uploader
    // stays inside the post.
    const std::string request = server.take_request();
    EXPECT_NE(request.find(uuid + sent), std::string::npos);

    // The post is in flight: the recorder must still get the lock and append to the same second's file.
    track_recorder recorder(100, 30, track);
    location l;
    l.latitude = 2.0;
    l.accuracy = 3.0f;
    recorder.add(l);
    // Flushing on a thread with a 10 s wait turns a lock held across the post into a failed check
    // rather than a hang.
    auto flush = std::async(std::launch::async, [&] { recorder.flush(); });
    const bool lock_was_free = flush.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!lock_was_free) {
        server.answer_ok(); // lets the pass end so the test can
    }
    ASSERT_TRUE(lock_was_free) << "the post held the track file lock";
    // The file now holds the sent batch followed by the new one.
    EXPECT_EQ(file_bytes(track / "1600000000.trk"), sent + encode_track_batch({l}));

    server.answer_ok();
    pass.get();
    // After the 200 the uploader cut the sent bytes from the front and left the batch written
    // during the post.
    EXPECT_EQ(file_bytes(track / "1600000000.trk"), encode_track_batch({l})) << "only the sent bytes go";
}

struct failing_uploader : track_uploader {
    using track_uploader::track_uploader;
    // Stops the thread here, while the tick override and its counter still exist; the base
    // destructor runs only after they are gone.
    ~failing_uploader() override {
        stop();
    }
    void tick() override {
        // Only the first pass throws, because passes++ == 0 is false from then on.
        if (passes++ == 0) {
            throw std::runtime_error("disk gone");
        }
        track_uploader::tick();
    }
    // Atomic because the uploader's thread calls tick.
    std::atomic<int> passes{0};
};

TEST_F(uploader_fixture, a_pass_that_throws_is_logged_and_the_thread_goes_on) {
    store_uuid();
    upload_server server(200);
    const std::string bytes = add_file(1600000000);
    test::log_capture log;
    failing_uploader up(track, L"127.0.0.1", L"/generate-uuid", static_cast<uint32_t>(server.port()), L"1",
                        track_uploader::options{std::chrono::milliseconds(1)});
    up.start();
    // A second start follows right after the first, and the checks below must still hold with it.
    up.start();
    // The first pass threw before sending, so this POST came from a later pass of the same thread.
    EXPECT_EQ(server.request(1, "POST /put-track/v1.0").body, uuid + bytes);
    up.stop();
    // The exception's message ends up in the log under the track upload label.
    EXPECT_NE(log.text().find("track upload: the pass failed: disk gone"), std::string::npos) << log.text();
}

TEST(api_endpoint, the_environment_moves_the_host_and_the_port) {
    const struct {
        const char* text;
        const wchar_t* host;
        uint32_t port;
    } cases[] = {
        {"", L"built.in", 8200},      {"api.test", L"api.test", 8200}, {"127.0.0.1:9000", L"127.0.0.1", 9000},
        {"[::1]:9001", L"::1", 9001}, {"[::1]", L"::1", 8200},         {"host:0", L"host", 8200},
        {"host:x1", L"host", 8200},   {"host:70000", L"host", 8200},   {"::1", L"::1", 8200},
    };
    // An empty text keeps both defaults, and a text with no port keeps the default port. A port of
    // 0, one that is not a number, or one above 65535 also falls back to the default. Brackets
    // separate an IPv6 host from its port, while a bare "::1" is taken whole as the host.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const api_endpoint endpoint = api_endpoint::parse(c.text, L"built.in", 8200);
        EXPECT_EQ(endpoint.host, c.host);
        EXPECT_EQ(endpoint.port, c.port);
    }
    ::setenv("MORVIK_API_HOST", "127.0.0.1:9002", 1);
    EXPECT_EQ(api_endpoint::local(api_endpoint::track_port).port, 9002u);
    EXPECT_EQ(api_endpoint::local(api_endpoint::trip_data_port).port, 9002u);
    ::setenv("MORVIK_API_HOST", "api.test", 1);
    // With no port in the text, each kind keeps its own default: 8200 for tracks and 8359 for trip
    // data.
    EXPECT_EQ(api_endpoint::local(api_endpoint::track_port).port, 8200u);
    EXPECT_EQ(api_endpoint::local(api_endpoint::trip_data_port).port, 8359u);
    ::unsetenv("MORVIK_API_HOST");
    // Once the variable is gone, the host is no longer the one it named.
    EXPECT_NE(api_endpoint::local(8359).host, L"api.test");
}

} // namespace
} // namespace zel::gps
