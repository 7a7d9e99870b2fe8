// The current orders list (mode 1) on the program's own manager and screens (headless display, default skin,
// box font), logged in on the test dispatch server, while the store holds 200, 2,000 and 5,000 current orders.
// Each case runs the whole path of a packet: the store takes it, the manager's NEW_DATA hands the mask to the
// list, the list builds its rows again and the view repaints (the paint that the window's dispatch runs).
// - order_update_repaint: an update of the newest order arrives.
// - order_leaves_and_returns: an order in the middle of the list leaves it ("odel") and arrives again, in turn, so
//   that the list drops a row and inserts one at its top.
// Goal: with 5,000 orders held, the repaint done within 10 ms of the packet's arrival.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/api/twenty_orders.h"
#include "foundation/logger.h"
#include "foundation/text_utils.h"
#include "tests/form/order/orders_scene.h"

namespace {

using zel::form::test::orders_scene;

// Logs in, stores the orders 0 ... held - 1 of list 1 and opens the current orders list; false, with the
// benchmark's error, when the list does not show them all.
bool open_list_of(orders_scene& scene, int held, benchmark::State& state) {
    zel::logger::create(zel::logger::warning);
    scene.open_logged_in("orders_many.script");
    std::string all;
    for (int n = 0; n < held; ++n) {
        all += zel_api::bench::current_order_text(n) + "\r\n";
    }
    scene.manager->post_command(scene.ctl().store().process_packet(zel::utf8_to_wide(all)));
    scene.run();
    scene.open_list(1);
    if (scene.list().rows().size() != static_cast<size_t>(held)) {
        state.SkipWithError("the list does not show every order");
        return false;
    }
    return true;
}

void order_update_repaint(benchmark::State& state) {
    const int held = static_cast<int>(state.range(0));
    orders_scene scene;
    if (!open_list_of(scene, held, state)) {
        return;
    }
    // The newest order (the top row) sent again with another minimum sum, in turn.
    const std::string id = std::to_string(180000 + held - 1);
    const std::wstring updates[2] = {
        zel::utf8_to_wide(R"({"order":{"s-id":")" + id + R"(","l-type":1,"ttp":0,"msum":777}})"),
        zel::utf8_to_wide(R"({"order":{"s-id":")" + id + R"(","l-type":1,"ttp":0,"msum":888}})")};
    int turn = 0;
    for (auto _ : state) {
        scene.manager->post_command(scene.ctl().store().process_packet(updates[turn]));
        scene.run();
        turn = 1 - turn;
    }
    scene.text_log.clear();
    scene.manager->post_command(scene.ctl().store().process_packet(updates[turn]));
    scene.run();
    if (scene.find_texts(turn == 0 ? L"777" : L"888").empty()) {
        state.SkipWithError("the update was not painted");
    }
    state.SetLabel("goal: <= 10 ms at 5000 held");
}
BENCHMARK(order_update_repaint)->Arg(200)->Arg(2000)->Arg(5000)->Iterations(40)->Unit(benchmark::kMillisecond);

void order_leaves_and_returns(benchmark::State& state) {
    const int held = static_cast<int>(state.range(0));
    orders_scene scene;
    if (!open_list_of(scene, held, state)) {
        return;
    }
    const int n = held / 2;
    const std::wstring id = std::to_wstring(180000 + n);
    const std::wstring packets[2] = {LR"({"odel":{"l-type":1,"s-ids":[")" + id + LR"("]}})",
                                     zel::utf8_to_wide(zel_api::bench::current_order_text(n))};
    int turn = 0;
    for (auto _ : state) {
        scene.manager->post_command(scene.ctl().store().process_packet(packets[turn]));
        scene.run();
        turn = 1 - turn;
    }
    if (turn == 0) {
        scene.manager->post_command(scene.ctl().store().process_packet(packets[0]));
        scene.run();
    }
    const size_t rows = scene.list().rows().size();
    scene.manager->post_command(scene.ctl().store().process_packet(packets[1]));
    scene.run();
    const std::vector<std::wstring> ids = scene.row_ids();
    if (rows != static_cast<size_t>(held - 1) || ids.size() != static_cast<size_t>(held) || ids.front() != id) {
        state.SkipWithError("the order did not leave the list and come back on top");
    }
    state.SetLabel("goal: <= 10 ms at 5000 held");
}
BENCHMARK(order_leaves_and_returns)->Arg(200)->Arg(2000)->Arg(5000)->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace
