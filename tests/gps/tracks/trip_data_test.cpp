// The trip-data files and their uploads: the multipart POSTs byte for byte, the parsers' table of cases, the
// files written from a ride and read back, what each answer does to a file, empty and broken files, and the
// threads with a pass that throws.
#include "foundation/manual_clock.h"
#include "foundation/text_utils.h"
#include "gps/trip_data_file.h"
#include "gps/trip_data_uploader.h"
#include "tests/gps/gps_test_support.h"
#include "tests/gps/tracks/hex_bytes.h"
#include "tests/gps/tracks/upload_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zel::gps {
namespace {

using test::file_bytes;
using test::hex_bytes;
using test::names_in;
using test::temp_folder;
using test::upload_server;
using test::write_bytes;

// The multipart boundary; every expected body and the Content-Type header use it.
const std::string boundary = "ACAD11A8-094A-477f-A141-66562458529A";

// One form-data part as the uploader must write it: the dash-led boundary line, the
// Content-Disposition header naming the field, an empty line, the value and a closing CRLF.
std::string part(const std::string& name, const std::string& value) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}
// The final delimiter, the boundary with two trailing dashes, ends every body.
const std::string closing = "--" + boundary + "--\r\n";

// A ".tax_data" text across lines, with a line feed inside the order id that reading drops.
const std::string tax_data_text = "{\"orde_id\":\"A\n1\",\n\"driver_id\":7,\n"
                                  "\"tax_data\":[{\"time\":1000,\"distance\":15,\"state\":1,\n"
                                  "\"cost_time\":0.5,\"cost_dist\":2.25}]}\n";
// The POST built from tax_data_text. The order id comes out as A1, and fields the file lacks go
// out as 0 or empty. cost-idle is printed with six decimals, and the one sample goes in binary
// form in the tax-data part.
const std::string tax_data_body =
    part("order-id", "A1") + part("driver-id", "7") + part("organization-id", "0") + part("city-id", "0") +
    part("tariff-id", "") + part("tariff", "") + part("device-type", "") + part("device-sw-version", "") +
    part("cost-idle", "0.000000") +
    part("tax-data", hex_bytes("00 00 00 00 00 00 03 E8 00 00 00 0F 00 01 3F 00 00 00 40 10 00 00")) + closing;

// An item with the listed names and one with none of them (all zeros).
const std::string order_track_text = "{\"order_id\":\"77\",\"track_items\":[{\"latitude\":55.5,\"longitude\":37.25,"
                                     "\"speed\":300,\"time\":1400000000000},{\"x\":1,\"lat\":2}]}";
// The track part holds the two items in binary, 17 bytes each; the second item, with none of the
// listed names, is all zero bytes.
const std::string order_track_body =
    part("order-id", "77") +
    part("track", hex_bytes("21 14 A0 C0 16 33 E6 20 2C 00 00 01 45 F6 80 B0 00") + std::string(17, '\0')) + closing;

// The request lines the server must see for each kind.
const char tax_data_path[] = "POST /zel-driver/add-tax-data/1.0/";
const char order_track_path[] = "POST /zel-driver/add-order-track/1.0/";

struct trip_fixture : ::testing::Test {
    manual_clock clock{1'600'000'000'000LL};
    temp_folder folder;
    // Both kinds of trip file lie together in this one folder, told apart by their extension.
    std::filesystem::path trips = folder.path() / "order_close_inf";

    trip_fixture() {
        std::filesystem::create_directories(trips);
    }
    // Only the endpoint is set, to the loopback server; the other options keep their defaults.
    trip_data_uploader::options at(int port) {
        trip_data_uploader::options settings;
        settings.endpoint = {L"127.0.0.1", static_cast<uint32_t>(port)};
        return settings;
    }
};

TEST_F(trip_fixture, both_kinds_are_posted_byte_for_byte_and_deleted_after_a_2xx) {
    upload_server server(200);
    write_bytes(trips / "1.tax_data", tax_data_text);
    write_bytes(trips / "1.order_track", order_track_text);
    trip_data_uploader uploader(trips, at(server.port()));

    // A tax-data pass sends only the .tax_data file and leaves the .order_track one alone.
    uploader.upload_tax_data();
    const test::recorded_request tax = server.request(1, tax_data_path);
    EXPECT_EQ(tax.body, tax_data_body);
    // The boundary named in the header must be the one the parts are split on.
    EXPECT_NE(tax.head.find("Content-Type: multipart/form-data; boundary=" + boundary + "\r\n"), std::string::npos)
        << tax.head;
    // The 200 deleted the file that was sent.
    EXPECT_EQ(names_in(trips), std::vector<std::string>{"1.order_track"});

    uploader.upload_order_track();
    EXPECT_EQ(server.request(2, order_track_path).body, order_track_body);
    // The order-track pass took the remaining file, and its 200 emptied the folder.
    EXPECT_TRUE(names_in(trips).empty());
}

TEST(trip_data_file, the_parsers_take_the_designed_shapes) {
    const struct {
        const char* what;
        std::string text;
        bool valid;
        const wchar_t* order_id;
        int64_t driver_id;
        size_t samples;
    } tax_cases[] = {
        {"the order id's own key", R"({"orde_id":"A1","driver_id":7})", true, L"A1", 7, 0},
        {"the usual key is not it", R"({"order_id":"A1","driver_id":-7})", true, L"", -7, 0},
        {"keys in any order, others skipped", R"({"x":[1],"tax_data":[{},{}],"orde_id":"Б"})", true, L"Б", 0, 2},
        {"a driver id as text", R"({"driver_id":"7"})", false, L"", 0, 0},
        {"a driver id as a real", R"({"driver_id":7.0})", false, L"", 0, 0},
        {"an order id as a number", R"({"orde_id":1})", false, L"", 0, 0},
        {"a sample that is no object", R"({"tax_data":[1]})", false, L"", 0, 0},
        {"samples that are no array", R"({"tax_data":{}})", false, L"", 0, 0},
        {"a real as an integer sample time", R"({"tax_data":[{"time":1.5}]})", false, L"", 0, 0},
        {"a cost as text", R"({"cost-idle":"1"})", false, L"", 0, 0},
        {"an array", "[]", false, L"", 0, 0},
        {"no JSON", "{\"orde_id\":", false, L"", 0, 0},
        {"empty", "", false, L"", 0, 0},
        {"nested too deep", "{\"x\":" + std::string(100, '[') + std::string(100, ']') + "}", false, L"", 0, 0},
    };
    // The order id is read only under "orde_id", and "order_id" leaves it empty. Keys may come in
    // any order, and unknown ones are skipped. A field of the wrong JSON type, a top-level array,
    // cut or empty text, or nesting 100 deep makes the whole file invalid.
    for (const auto& c : tax_cases) {
        SCOPED_TRACE(c.what);
        tax_data_record record;
        // The parser takes wide text, so the UTF-8 cases go through utf8_to_wide.
        EXPECT_EQ(parse_tax_data(record, utf8_to_wide(c.text)), c.valid);
        // Fields are checked only for the valid cases.
        if (c.valid) {
            EXPECT_EQ(record.order_id, c.order_id);
            EXPECT_EQ(record.driver_id, c.driver_id);
            EXPECT_EQ(record.samples.size(), c.samples);
        }
    }

    // Values are narrowed to their fields; an integer serves where a real is asked for.
    tax_data_record record;
    // Each value is out of range for its field, to show how it is narrowed.
    ASSERT_TRUE(parse_tax_data(record, utf8_to_wide(R"({"cost-idle":1e300,"tax_data":[{"distance":4294967297,
        "state":65537,"time":-5,"cost_time":2,"cost_dist":-1e300}],"city_id":18446744073709551615})")));
    ASSERT_EQ(record.samples.size(), 1u);
    // 4294967297 is 2^32 + 1, and the field holds 1, its value modulo 2^32.
    EXPECT_EQ(record.samples[0].distance, 1);
    // 65537 is 2^16 + 1, and the field holds 1, its value modulo 2^16.
    EXPECT_EQ(record.samples[0].state, 1);
    EXPECT_EQ(record.samples[0].time, -5);
    // The integer 2 is taken where a real is asked for.
    EXPECT_EQ(record.samples[0].cost_time, 2.0f);
    // -1e300 is beyond a float's range, so it becomes negative infinity, just as 1e300 for
    // cost-idle becomes positive infinity.
    EXPECT_TRUE(std::isinf(record.samples[0].cost_dist) && record.samples[0].cost_dist < 0);
    EXPECT_TRUE(std::isinf(record.cost_idle));
    // 18446744073709551615 is 2^64 - 1, which reads as -1 in a signed 64-bit field.
    EXPECT_EQ(record.city_id, -1);

    order_track_record track;
    ASSERT_TRUE(parse_order_track(track, utf8_to_wide(order_track_text)));
    EXPECT_EQ(track.order_id, L"77");
    ASSERT_EQ(track.items.size(), 2u);
    EXPECT_EQ(track.items[0].speed, 300u);
    // An item with none of the names keeps zeros.
    EXPECT_EQ(track.items[1].latitude, 0.0);
    order_track_record bad;
    // A speed given as text fails the whole track.
    EXPECT_FALSE(parse_order_track(bad, utf8_to_wide(R"({"track_items":[{"speed":"fast"}]})")));
    // null is no string, so an order id set to null fails too.
    EXPECT_FALSE(parse_order_track(bad, utf8_to_wide(R"({"order_id":null})")));
}

TEST_F(trip_fixture, a_ride_written_to_files_reads_back_the_same) {
    trip_export trip;
    // Non-ASCII text, a driver id past 32 bits, a negative organization id and a tariff with
    // quotes and a backslash must all survive writing and reading.
    trip.tax_data.order_id = L"Заказ-12";
    trip.tax_data.driver_id = 9'000'000'000LL;
    trip.tax_data.organization_id = -3;
    trip.tax_data.city_id = 2;
    trip.tax_data.tariff_id = L"t1";
    trip.tax_data.tariff = L"Город \"днём\"\\";
    trip.tax_data.device_type = L"linux";
    trip.tax_data.device_sw_version = L"3.5.0.1220";
    trip.tax_data.cost_idle = 12.345f;
    // A sample with every field left at its default.
    trip.tax_data.add_sample({});
    trip.tax_data.add_sample({61'000, 1234, 0x21, 0.1f, 33.3f});
    trip.tax_data.add_sample({120'000, -1, 2, -1.0f, -1.0f});
    trip.order_track.order_id = L"Заказ-12";
    trip.order_track.add_item({55.7520566, -37.6175, 44, 1'400'000'000'123ULL});
    // The last argument names both files, ride-1.tax_data and ride-1.order_track.
    ASSERT_TRUE(write_trip_files(trips, trip, "ride-1"));
    EXPECT_EQ(names_in(trips), (std::vector<std::string>{"ride-1.order_track", "ride-1.tax_data"}));

    tax_data_record tax;
    // trip_file_text turns the file's bytes into the text the parser takes.
    ASSERT_TRUE(parse_tax_data(tax, trip_file_text(file_bytes(trips / "ride-1.tax_data"))));
    EXPECT_EQ(tax.order_id, trip.tax_data.order_id);
    EXPECT_EQ(tax.driver_id, trip.tax_data.driver_id);
    EXPECT_EQ(tax.organization_id, trip.tax_data.organization_id);
    EXPECT_EQ(tax.city_id, trip.tax_data.city_id);
    EXPECT_EQ(tax.tariff, trip.tax_data.tariff);
    EXPECT_EQ(tax.device_sw_version, trip.tax_data.device_sw_version);
    // Exact float equality: the value read back is the very float written.
    EXPECT_EQ(tax.cost_idle, trip.tax_data.cost_idle);
    // Samples are compared through their binary form, so every sample field is covered at once.
    EXPECT_EQ(tax_data_bytes(tax.samples), tax_data_bytes(trip.tax_data.samples));
    order_track_record track;
    ASSERT_TRUE(parse_order_track(track, trip_file_text(file_bytes(trips / "ride-1.order_track"))));
    EXPECT_EQ(track.order_id, trip.order_track.order_id);
    EXPECT_EQ(track_item_bytes(track.items), track_item_bytes(trip.order_track.items));
    // The latitude comes back as the exact double that was written.
    EXPECT_EQ(track.items[0].latitude, 55.7520566);
}

TEST_F(trip_fixture, a_broken_file_is_deleted_unsent_and_the_next_pass_sends_the_next) {
    upload_server server(200);
    // A driver id given as text makes this file invalid, as in the parser table.
    write_bytes(trips / "a.tax_data", R"({"orde_id":"A1","driver_id":"7"})");
    write_bytes(trips / "b.tax_data", tax_data_text);
    test::log_capture log;
    trip_data_uploader uploader(trips, at(server.port()));
    uploader.upload_tax_data();
    // The pass deleted the broken file and sent nothing, leaving b for the next pass.
    EXPECT_EQ(names_in(trips), std::vector<std::string>{"b.tax_data"});
    EXPECT_EQ(server.requests(), 0u);
    EXPECT_NE(log.text().find("tax data upload: a.tax_data is no valid file of its kind; deleted"), std::string::npos)
        << log.text();
    uploader.upload_tax_data();
    // The next pass sends b, and it is the first request the server sees.
    EXPECT_EQ(server.request(1, tax_data_path).body, tax_data_body);
}

TEST_F(trip_fixture, failures_keep_the_file_send_the_next_and_a_refused_file_is_offered_again) {
    write_bytes(trips / "a.order_track", order_track_text);
    write_bytes(trips / "b.order_track", R"({"order_id":"B"})");
    {
        // Nothing listens on this port, so the POST fails to connect.
        trip_data_uploader uploader(trips, at(std::stoi(test::free_port())));
        uploader.upload_order_track();
        EXPECT_EQ(names_in(trips).size(), 2u) << "no server keeps the file";
    }
    {
        upload_server server(500);
        trip_data_uploader uploader(trips, at(server.port()));
        // Two passes against a 500: the first sends a, which fails and goes to the back, so the
        // second sends b.
        uploader.upload_order_track();
        uploader.upload_order_track();
        EXPECT_EQ(server.request(1, order_track_path).body, order_track_body);
        // A file with no track items sends an empty track part.
        EXPECT_EQ(server.request(2, order_track_path).body, part("order-id", "B") + part("track", "") + closing)
            << "the failed file went to the back";
        EXPECT_EQ(names_in(trips).size(), 2u) << "5xx keeps the files";
    }
    // With b gone, the refusals below can only be about a.
    std::filesystem::remove(trips / "b.order_track");
    upload_server server(400);
    trip_data_uploader uploader(trips, at(server.port()));
    // A 400 also keeps the file, so each of four passes sends it again.
    for (int pass = 1; pass <= 4; ++pass) {
        uploader.upload_order_track();
        ASSERT_EQ(names_in(trips), std::vector<std::string>{"a.order_track"}) << "a refusal keeps the file too";
        EXPECT_EQ(server.request(pass, order_track_path).body, order_track_body) << "pass " << pass;
    }
}

// An order id (it comes from the dispatch server) that holds the boundary after a line break of any kind reaches
// a server that reads the body by its boundary as the one part it is, in both kinds of file, and forges no
// driver id; lone CRs and LFs stay in it.
TEST_F(trip_fixture, an_order_id_holding_the_boundary_forges_no_part) {
    const std::string forged = "Content-Disposition: form-data; name=\"driver-id\"";
    const struct {
        const char* what;
        std::string order_id;
    } ids[] = {
        {"CR LF", "X\r\n--" + boundary + "\r\n" + forged + "\r\n\r\n999"},
        {"LF alone", "X\n--" + boundary + "\n" + forged + "\n\n999"},
        {"CR alone", "X\r--" + boundary + "\r" + forged + "\r\r999"},
        {"no boundary", "a\rb\nc\r\n"},
    };
    // The order id as a JSON string.
    const auto json_text = [](const std::string& text) {
        // Only CR, LF and double quotes are escaped, and the ids hold no other character that
        // needs it.
        std::string quoted = "\"";
        for (const char c : text) {
            if (c == '\r') {
                quoted += "\\r";
            } else if (c == '\n') {
                quoted += "\\n";
            } else if (c == '"') {
                quoted += "\\\"";
            } else {
                quoted += c;
            }
        }
        return quoted + "\"";
    };
    upload_server server(200);
    trip_data_uploader uploader(trips, at(server.port()));
    int number = 0;
    for (const auto& c : ids) {
        SCOPED_TRACE(c.what);
        // The escaped line breaks reach the parser as real characters of the order id, unlike the
        // raw line feed in tax_data_text that reading drops.
        write_bytes(trips / "1.tax_data", "{\"orde_id\":" + json_text(c.order_id) + ",\"driver_id\":7}");
        uploader.upload_tax_data();
        server.request(++number, tax_data_path);
        // Split on the boundary, the body has exactly these ten parts. The whole id, forged header
        // and all, is the order-id value, and driver-id stays 7.
        EXPECT_EQ(server.parts(number),
                  (std::vector<std::string>{"order-id=" + c.order_id, "driver-id=7", "organization-id=0", "city-id=0",
                                            "tariff-id=", "tariff=", "device-type=", "device-sw-version=",
                                            "cost-idle=0.000000", "tax-data="}));

        // The same id in an order-track file, whose body has only the order-id and an empty track
        // part.
        write_bytes(trips / "1.order_track", "{\"order_id\":" + json_text(c.order_id) + "}");
        uploader.upload_order_track();
        server.request(++number, order_track_path);
        EXPECT_EQ(server.parts(number), (std::vector<std::string>{"order-id=" + c.order_id, "track="}));
        // Each 200 deleted its file, so the next case can write the same names again.
        EXPECT_TRUE(names_in(trips).empty());
    }
}

TEST_F(trip_fixture, an_empty_file_does_not_block_the_next_and_goes_after_its_grace) {
    upload_server server(200);
    // A file of nothing but line feeds counts as empty, like a zero-byte file.
    write_bytes(trips / "a.tax_data", "\n\n");
    write_bytes(trips / "b.tax_data", tax_data_text);
    trip_data_uploader uploader(trips, at(server.port()));
    // The empty file is passed over, and b is sent in the same pass.
    uploader.upload_tax_data();
    EXPECT_EQ(server.request(1, tax_data_path).body, tax_data_body);
    EXPECT_EQ(names_in(trips), std::vector<std::string>{"a.tax_data"});
    // At 59 s the empty file stays; at 60 s the next pass deletes it without a request.
    clock.advance_ms(59'000);
    uploader.upload_tax_data();
    EXPECT_EQ(names_in(trips), std::vector<std::string>{"a.tax_data"});
    clock.advance_ms(1'000);
    uploader.upload_tax_data();
    EXPECT_TRUE(names_in(trips).empty());
    EXPECT_EQ(server.requests(), 1u);
}

struct failing_trip_uploader : trip_data_uploader {
    using trip_data_uploader::trip_data_uploader;
    // Stops the threads while the override and its counter still exist.
    ~failing_trip_uploader() override {
        stop();
    }
    void upload_tax_data() override {
        // Only the first tax-data pass throws; order-track passes are left as they are.
        if (passes++ == 0) {
            throw std::runtime_error("no memory");
        }
        trip_data_uploader::upload_tax_data();
    }
    // Atomic because an uploader thread calls the override.
    std::atomic<int> passes{0};
};

TEST_F(trip_fixture, the_threads_upload_at_the_environments_host_and_outlive_a_throwing_pass) {
    upload_server server(200);
    write_bytes(trips / "1.tax_data", tax_data_text);
    write_bytes(trips / "1.order_track", order_track_text);
    test::log_capture log;
    ::setenv("MORVIK_API_HOST", ("127.0.0.1:" + std::to_string(server.port())).c_str(), 1);
    trip_data_uploader::options settings;
    ::unsetenv("MORVIK_API_HOST");
    // A 1 ms period makes the passes follow each other quickly.
    settings.period = std::chrono::milliseconds(1);
    failing_trip_uploader uploader(trips, settings);
    uploader.start();
    // A second start follows right after the first, and both files must still be sent.
    uploader.start();
    // Both kinds share the /zel-driver/ prefix, so these two checks hold whichever kind comes
    // first; the transcript shows what arrived if one fails.
    ASSERT_TRUE(server.request(1, "POST /zel-driver/").body.size() > 0) << server.transcript();
    ASSERT_TRUE(server.request(2, "POST /zel-driver/").body.size() > 0) << server.transcript();
    uploader.stop();
    // Both files went with their 200s, the tax-data one in a pass after the one that threw.
    EXPECT_TRUE(names_in(trips).empty());
    // The thrown message is logged under the tax data label.
    EXPECT_NE(log.text().find("tax data upload: the pass failed: no memory"), std::string::npos) << log.text();
}

} // namespace
} // namespace zel::gps
