// What the answers of a server do to the files of every upload (tracks, tax data, order tracks), against the
// loopback HTTP server: a refusal keeps the file and offers it again behind the others, a spell of refusals
// loses and parks no file, and files set aside before are offered again after a start.
#include "gps/track_file.h"
#include "gps/track_uploader.h"
#include "gps/trip_data_uploader.h"
#include "tests/gps/gps_test_support.h"
#include "tests/gps/tracks/upload_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace zel::gps {
namespace {

using test::file_bytes;
using test::names_in;
using test::temp_folder;
using test::upload_server;
using test::write_bytes;

const std::string& uuid = test::upload_uuid;

// The three uploads of one program folder, aimed at one server.
struct uploads {
    std::unique_ptr<track_uploader> tracks;
    std::unique_ptr<trip_data_uploader> trips;
};

// One kind of upload file: its folder, the names and texts of its files, and one pass of its uploader.
struct upload_kind {
    const char* what;
    const char* post;   // the request line's method and path
    const char* folder; // under the program folder
    // The name of file number i (0 to 99); the first file a queue offers of 0 and 1 comes first here.
    std::function<std::string(int i)> name;
    std::function<std::string(int i)> text;
    // A piece of the request body that only file number i gives.
    std::function<std::string(int i)> mark;
    std::function<void(uploads&)> pass;
    int first_of_two; // the file of 0 and 1 that a queue offers first
};

std::string two_digits(int i) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", i);
    return text;
}

std::string track_text(int i) {
    location point;
    point.latitude = 50.0 + i;
    point.accuracy = 3.0f;
    return encode_track_batch({point});
}

const upload_kind kinds[] = {
    {"tracks", "POST /put-track/v1.0", "track", [](int i) { return std::to_string(1600000000 + i) + ".trk"; },
     track_text, [](int i) { return uuid + track_text(i); }, [](uploads& u) { u.tracks->tick(); }, 1}, // newest first
    {"tax data", "POST /zel-driver/add-tax-data/1.0/", "order_close_inf",
     [](int i) { return "ride-" + two_digits(i) + ".tax_data"; },
     [](int i) { return "{\"orde_id\":\"ride-" + two_digits(i) + "\",\"driver_id\":7}"; },
     [](int i) { return "\r\n\r\nride-" + two_digits(i) + "\r\n"; }, [](uploads& u) { u.trips->upload_tax_data(); }, 0},
    {"order tracks", "POST /zel-driver/add-order-track/1.0/", "order_close_inf",
     [](int i) { return "ride-" + two_digits(i) + ".order_track"; },
     [](int i) { return "{\"order_id\":\"ride-" + two_digits(i) + "\"}"; },
     [](int i) { return "\r\n\r\nride-" + two_digits(i) + "\r\n"; }, [](uploads& u) { u.trips->upload_order_track(); },
     0},
};

struct queue_fixture : ::testing::Test {
    temp_folder program;

    queue_fixture() {
        for (const upload_kind& kind : kinds) {
            std::filesystem::create_directories(program.path() / kind.folder);
        }
        write_bytes(program.path() / "track" / "uuid", uuid);
    }
    std::filesystem::path folder(const upload_kind& kind) const {
        return program.path() / kind.folder;
    }
    uploads at(int port, std::chrono::milliseconds period = std::chrono::milliseconds(10000)) {
        trip_data_uploader::options trip_settings;
        trip_settings.period = period;
        trip_settings.endpoint = {L"127.0.0.1", static_cast<uint32_t>(port)};
        return {std::make_unique<track_uploader>(program.path() / "track", L"127.0.0.1", L"/generate-uuid",
                                                 static_cast<uint32_t>(port), L"354000000000001",
                                                 track_uploader::options{period}),
                std::make_unique<trip_data_uploader>(program.path() / "order_close_inf", trip_settings)};
    }
    // Writes files 0 to count - 1 of every kind.
    void add_files(int count) {
        for (const upload_kind& kind : kinds) {
            for (int i = 0; i < count; ++i) {
                write_bytes(folder(kind) / kind.name(i), kind.text(i));
            }
        }
    }
    // The names in each upload folder, sorted; the track folder keeps its "uuid".
    std::vector<std::string> all_names() const {
        std::vector<std::string> names;
        for (const char* sub : {"track", "order_close_inf"}) {
            for (const std::string& name : names_in(program.path() / sub)) {
                names.push_back(std::string(sub) + "/" + name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> names_of(int count) const {
        std::vector<std::string> names;
        for (const upload_kind& kind : kinds) {
            for (int i = 0; i < count; ++i) {
                names.push_back(std::string(kind.folder) + "/" + kind.name(i));
            }
        }
        names.push_back("track/uuid");
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Whatever the status of a refusal (408 and 429 ask the client to come back), the file stays where it is and the
// next pass offers the other file first: one post a pass, the files in turn, none set aside.
TEST_F(queue_fixture, a_refused_file_stays_and_is_offered_again_behind_the_others) {
    add_files(2);
    for (const int status : {400, 404, 408, 429}) {
        SCOPED_TRACE(status);
        upload_server server(status);
        uploads up = at(server.port());
        int number = 0;
        for (const upload_kind& kind : kinds) {
            SCOPED_TRACE(kind.what);
            const int first = kind.first_of_two;
            for (const int expected : {first, 1 - first, first, 1 - first, first}) {
                kind.pass(up);
                ASSERT_EQ(all_names(), names_of(2)) << "post " << number + 1;
                const std::string body = server.request(++number, kind.post).body;
                EXPECT_NE(body.find(kind.mark(expected)), std::string::npos) << "post " << number;
            }
        }
    }
}

// A spell of refusals (a proxy or a deployment answering 404), four passes of every upload for each file, then a
// good server: every file goes through, once, and a restart finds nothing left and nothing parked.
TEST_F(queue_fixture, a_spell_of_refusals_parks_no_file) {
    const int tracks = 10;
    const int rides = 5;
    for (int i = 0; i < tracks; ++i) {
        write_bytes(folder(kinds[0]) / kinds[0].name(i), kinds[0].text(i));
    }
    for (const upload_kind& kind : {kinds[1], kinds[2]}) {
        for (int i = 0; i < rides; ++i) {
            write_bytes(folder(kind) / kind.name(i), kind.text(i));
        }
    }
    const std::vector<std::string> waiting = all_names();
    const int refusals = 4 * (tracks + 2 * rides);
    std::vector<int> statuses(static_cast<size_t>(refusals), 404);
    statuses.push_back(200);
    upload_server server(statuses);

    uploads up = at(server.port(), std::chrono::milliseconds(1));
    for (int pass = 0; pass < 4 * tracks; ++pass) {
        kinds[0].pass(up);
    }
    for (int pass = 0; pass < 4 * rides; ++pass) {
        kinds[1].pass(up);
        kinds[2].pass(up);
    }
    ASSERT_EQ(all_names(), waiting) << "every refused file stays where it was";
    server.request(refusals, "POST ");
    EXPECT_EQ(server.requests(), static_cast<size_t>(refusals));

    // The good server, with the threads at a short period: each file goes once.
    up.tracks->start();
    up.trips->start();
    const int total = refusals + tracks + 2 * rides;
    ASSERT_TRUE(server.request(total, "POST ").head.starts_with("POST ")) << server.transcript();
    up.tracks->stop();
    up.trips->stop();
    EXPECT_EQ(server.requests(), static_cast<size_t>(total));
    EXPECT_EQ(all_names(), std::vector<std::string>{"track/uuid"});

    uploads again = at(server.port());
    for (const upload_kind& kind : kinds) {
        kind.pass(again);
    }
    EXPECT_EQ(server.requests(), static_cast<size_t>(total));
    EXPECT_EQ(all_names(), std::vector<std::string>{"track/uuid"});
}

// Files that lie in a "rejected" folder from before (an earlier version set refused files aside there) go back
// to their folder at the first pass, under a free name when theirs is taken, and are sent; what is not of an
// upload's kind stays.
TEST_F(queue_fixture, files_set_aside_before_are_offered_again) {
    add_files(1);
    for (const upload_kind& kind : kinds) {
        std::filesystem::create_directories(folder(kind) / "rejected");
        write_bytes(folder(kind) / "rejected" / kind.name(0), kind.text(1));
        write_bytes(folder(kind) / "rejected" / kind.name(2), kind.text(2));
    }
    write_bytes(program.path() / "order_close_inf" / "rejected" / "notes.txt", "kept");
    upload_server server(200);
    test::log_capture log;
    uploads up = at(server.port());
    for (const upload_kind& kind : kinds) {
        for (int pass = 0; pass < 4; ++pass) {
            kind.pass(up);
        }
    }
    ASSERT_EQ(all_names(), (std::vector<std::string>{"order_close_inf/rejected", "track/uuid"}));
    int number = 0;
    for (const upload_kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        std::string bodies;
        for (int i = 0; i < 3; ++i) {
            bodies += server.request(++number, kind.post).body;
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(bodies.find(kind.mark(i)), std::string::npos) << "file " << i;
        }
    }
    EXPECT_EQ(server.requests(), 9u);
    EXPECT_EQ(names_in(program.path() / "order_close_inf" / "rejected"), std::vector<std::string>{"notes.txt"});
    EXPECT_NE(log.text().find("track upload: " + (program.path() / "track" / "rejected" / "1600000002.trk").string() +
                              " moved back to"),
              std::string::npos)
        << log.text();
}

} // namespace
} // namespace zel::gps
