// Sections: the request | the close's course | the ride's files.
#include "controller/order_close.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "api/bill_money.h"
#include "api/bill_record.h"
#include "api/command/received/order.h"
#include "api/command/sent/close_order.h"
#include "api/command_names.h"
#include "api/database.h"
#include "foundation/clock.h"
#include "foundation/logger.h"
#include "foundation/text_utils.h"
#include "gps/taximeter/tariff_params.h"
#include "gps/taximeter/taximeter.h"
#include "gps/trip_data_file.h"

namespace zel::controller_ {

using zel_api::bill_record;
using zel_api::command::close_order;
using zel_api::command::order;
using zel_api::command::trip_detail;

namespace {

// The figures of one request as the command's format can carry them, with the names of those that could not
// be carried as they were.
class figures {
public:
    // A value that is not finite becomes 0, and its name is recorded for log_refused.
    float real(float value, const wchar_t* name) {
        if (std::isfinite(value)) {
            return value;
        }
        refused(name);
        return 0.0f;
    }

    // Whole roubles of an amount, rounded up as the bill shows them; beyond the 32-bit range, its edge.
    int32_t roubles(double amount, const wchar_t* name) {
        if (!std::isfinite(amount)) {
            refused(name);
            return 0;
        }
        // An amount whose size is below the int32 maximum is rounded up as the bill does. A larger
        // amount is named and held at the edge of the range.
        if (std::fabs(amount) < std::numeric_limits<int32_t>::max()) {
            return zel_api::whole_roubles_up(amount);
        }
        refused(name);
        return zel_api::clamped_int32(amount);
    }

    int32_t whole(double value, const wchar_t* name) {
        const int32_t held = zel_api::clamped_int32(value);
        // A value is named only when it is not finite or when the clamped result differs from its
        // truncation, which happens outside the 32-bit range; a fraction alone is not named.
        if (!std::isfinite(value) || static_cast<double>(held) != std::trunc(value)) {
            refused(name);
        }
        return held;
    }

    // All refused names go out in one error line per request, and nothing is logged when there are
    // none.
    void log_refused(const std::wstring& order_id) const {
        if (!names_.empty()) {
            zel::log(logger::error, L"order_close: \"close-order\" of order \"" + order_id +
                                        L"\": figures not finite or out of range, sent as 0 or held at the range: " +
                                        names_);
        }
    }

private:
    void refused(const wchar_t* name) {
        // Names are joined with ", ", for example "sum, dist".
        names_ += (names_.empty() ? L"" : L", ") + std::wstring(name);
    }

    std::wstring names_;
};

} // namespace

order_close::order_close(zel_api::database& store, std::filesystem::path folder, sender send, owner_source owner)
    : store_(store), folder_(std::move(folder)), send_(std::move(send)), owner_(std::move(owner)) {}

order_close::~order_close() = default;

// ---------------------------------------------------------------------------------------------- the request

std::unique_ptr<close_order> order_close::build_request(bill_record& bill, const order& order, float precision,
                                                        int32_t discount_answer) {
    figures held;
    // The total is made finite first, so the rouble sum here and the cd total below use the same
    // value.
    const float total = held.real(bill.total_ref(), L"sum");
    auto request =
        std::make_unique<close_order>(bill.order_id(), held.roubles(total, L"sum"), bill.downtime_seconds_ref() / 60,
                                      held.whole(bill.distance_ref(), L"dist"), discount_answer);
    // Without dct, the request carries only the sum, downtime, distance and discount answer, and
    // no discount amount.
    if (!order.dct) {
        held.log_refused(bill.order_id());
        return request;
    }
    precision = held.real(precision, L"item-cost-precision");
    const float total_precision = held.real(order.dct->cp_ref(), L"total-cost-precision");
    // The itemised details go only when the taximeter's cost reaches order.msum; when msum is
    // absent, the cost is compared with 0.
    const bool due = bill.taximeter_cost_ref() >= order.msum.value_or(0.0f);
    const float minutes = static_cast<float>(bill.downtime_seconds_ref() / 60);
    if (due) {
        // The writer of every command sends a real that is not finite as 0, with its own log line.
        request->add_cd_detail(trip_detail(L"distance", bill.distance_cost(), 0));
        request->add_cd_detail(trip_detail(L"time", bill.time_cost(), 0));
        request->add_cd_detail(trip_detail(L"downtime", bill.downtime_cost(), minutes));
        request->add_cd_detail(trip_detail(L"prepay", bill.base_price(), 0));
        request->add_cd_detail(trip_detail(L"item-cost-precision", 0, precision));
        request->add_cd_detail(trip_detail(L"total-cost-precision", 0, total_precision));
    }
    // The cd total is set whether the details went or not.
    request->set_cd_total_cost(total);
    // The ccd part needs both cct and a due cost.
    if (order.cct && due) {
        const auto& c = *order.cct;
        gps::tariff_params params;
        params.set_base_price(c.p_ref());
        params.set_included_distance(c.pd_ref());
        params.set_included_time(c.pt_ref());
        params.set_price_per_km(c.cdu_ref());
        params.set_price_per_minute(c.ctu_ref());
        params.set_speed_limit(20);
        params.set_time_cost_cap(-1.0f);
        // A taximeter of its own for the client's rates: started for the order, it restores the ride from the
        // order's dump file and prices it once.
        gps::taximeter temporary;
        // The taximeter keeps the address of params, which lives on this frame for as long as the
        // taximeter does.
        temporary.set_tariff(&params);
        temporary.start(order.s_id);
        temporary.recompute();
        // Each item is rounded to the item step, and the ccd total below rounds the sum of those
        // rounded items again to the total step. Every figure passes through real, so one that is
        // not finite goes as 0 and is named.
        const float distance = held.real(round_up_to_step(temporary.cost_distance(), precision), L"ccd distance");
        const float time = held.real(round_up_to_step(temporary.cost_time(), precision), L"ccd time");
        const float downtime = held.real(round_up_to_step(temporary.cost_downtime(), precision), L"ccd downtime");
        const float base = held.real(round_up_to_step(temporary.base_price(), precision), L"ccd prepay");
        request->add_ccd_detail(trip_detail(L"distance", distance, 0));
        request->add_ccd_detail(trip_detail(L"time", time, 0));
        request->add_ccd_detail(trip_detail(L"downtime", downtime, minutes));
        request->add_ccd_detail(trip_detail(L"prepay", base, 0));
        request->add_ccd_detail(trip_detail(L"item-cost-precision", 0, precision));
        request->add_ccd_detail(trip_detail(L"total-cost-precision", 0, total_precision));
        request->set_ccd_total_cost(
            held.real(round_up_to_step(base + downtime + time + distance, total_precision), L"ccd total-cost"));
    }
    // The discount is sent only when discount_answer is 1, and 0 otherwise.
    request->set_discount(discount_answer == 1 ? held.real(order.cts.value_or(0.0f), L"discount") : 0.0f);
    held.log_refused(bill.order_id());
    return request;
}

// -------------------------------------------------------------------------------------------- the close's course

bool order_close::begin(const order& order, int32_t discount_answer, report on_over) {
    // Without a stored bill nothing is sent, and on_over is never called.
    const auto bill = store_.get_bill();
    if (!bill) {
        zel::log(logger::warning, L"order_close::begin: no bill stored, nothing sent");
        return false;
    }
    const auto currency = store_.get_currency();
    // The request and the trip are built before the lock is taken.
    auto request = build_request(*bill, order, currency ? currency->precision() : 0.0f, discount_answer);
    auto trip = take_trip(*bill);
    uint64_t number;
    {
        std::lock_guard guard(lock_);
        // A close still in hand is replaced here: its report_ is dropped without being called, and
        // its trip is released.
        if (state_ != state::idle && state_ != state::lost) {
            zel::log(logger::warning, L"order_close::begin: the close of order \"" + order_id_ + L"\" is forgotten");
        }
        // A close whose link was lost before its result will hear none, nor one whose result is long overdue: the
        // results that come now are later closes'.
        const uint32_t now = clock::tick_ms();
        // now - sent_at is an unsigned difference, so it stays right when the millisecond tick
        // wraps.
        std::erase_if(awaited_,
                      [now](const awaited& close) { return close.link_lost || now - close.sent_at >= late_result_ms; });
        // Each close gets a new number, and the callbacks carry it, so a callback of an earlier
        // close changes nothing in the current one.
        number = ++number_;
        // awaited_ stays in sending order, and on_close_result pairs each result with its front
        // entry.
        awaited_.push_back({number, bill->order_id(), now});
        answered_ = false;
        order_id_ = bill->order_id();
        report_ = std::move(on_over);
        trip_ = std::move(trip);
        state_ = state::sent;
    }
    // send_ is called after the lock is released; both callbacks take lock_ themselves.
    send_(
        std::move(request), [this, number] { never_left(number); }, [this, number] { answered(number); });
    return true;
}

void order_close::never_left(uint64_t number) {
    std::lock_guard guard(lock_);
    // The entry is removed in every case, because a close that never left will get no result to
    // pair with it.
    std::erase_if(awaited_, [number](const awaited& close) { return close.number == number; });
    // Only the current close, still waiting on its result, is taken as lost.
    if (number != number_ || (state_ != state::sent && state_ != state::unanswered && state_ != state::listing)) {
        return;
    }
    zel::log(logger::warning, L"order_close: the close of order \"" + order_id_ +
                                  L"\" never left the terminal (no link): lost, it may be sent again");
    trip_.reset();
    finish(outcome::lost);
}

void order_close::answered(uint64_t number) {
    std::lock_guard guard(lock_);
    if (number == number_) {
        // time_out decides only a close that this callback has marked.
        answered_ = true;
    }
}

void order_close::on_mask(const zel_api::update_mask& mask) {
    std::lock_guard guard(lock_);
    // Flagged entries are removed at the next begin, since results that arrive after the reconnect
    // belong to later closes.
    if (mask.test(zel_api::key::disconnect_local)) {
        for (awaited& close : awaited_) {
            close.link_lost = true;
        }
    }
    if (const auto* result = mask.result_of(zel_api::key::close_order)) {
        const state before = state_;
        on_close_result(result->ok);
        // An accepted close still hears of its order's removal in the same packet.
        if (before != state::accepted) {
            // Any state other than accepted means the result has decided the close, or was
            // ignored, and nothing more in the packet is looked at.
            return;
        }
    }
    if (state_ == state::idle) {
        return;
    }
    switch (state_) {
    case state::unanswered:
        // The reconnect's login emptied the store; the server lists the driver's orders in its answer or later.
        if (const auto* login = mask.result_of(zel_api::key::login); login && login->ok) {
            // Orders listed in the login's own packet decide at once. Otherwise listing waits up
            // to list_settle_ms, which on_turn checks.
            if (lists_orders(mask)) {
                decide(true);
            } else {
                state_ = state::listing;
                listing_from_ = clock::tick_ms();
            }
        }
        return;
    case state::listing:
        if (mask.test(zel_api::key::disconnect_local)) {
            // A new loss of the link during listing goes back to waiting for a login.
            state_ = state::unanswered;
        } else if (lists_orders(mask)) {
            decide(true);
        }
        return;
    case state::lost:
        return;
    default:
        break;
    }
    // Only sent or accepted reach here. A sent close has lost its answer and waits for the
    // reconnect; an accepted one is done and taken as closed.
    if (mask.test(zel_api::key::disconnect_local)) {
        if (state_ == state::sent) {
            state_ = state::unanswered;
        } else {
            finish(outcome::closed);
        }
        return;
    }
    // An accepted close finishes once its order has left the current list.
    if (state_ == state::accepted && !order_listed()) {
        finish(outcome::closed);
    }
}

void order_close::on_close_result(bool ok) {
    // Results are paired in the order the closes were sent; with nothing awaited, there is no
    // close to pair this one with.
    if (awaited_.empty()) {
        zel::log(logger::warning, L"order_close: a result of \"close-order\" that no close waits for: ignored");
        return;
    }
    const awaited answered = awaited_.front();
    awaited_.pop_front();
    const bool own = answered.number == number_;
    const bool in_hand = state_ == state::sent || state_ == state::unanswered || state_ == state::listing;
    // Idle or accepted means the close was already decided, so the result changes nothing.
    if (!in_hand && state_ != state::lost) {
        zel::log(logger::info, L"order_close: order \"" + answered.order_id + L"\": a close " +
                                   (ok ? L"accepted" : L"refused") + L" after its order's close was decided: ignored");
        return;
    }
    // A result of an earlier close counts only when it accepted the same order as the current
    // close.
    if (!own && (!ok || answered.order_id != order_id_)) {
        zel::log(logger::warning, L"order_close: order \"" + answered.order_id + L"\": an earlier close " +
                                      (ok ? L"accepted" : L"refused") +
                                      L"; it does not answer the later close of order \"" + order_id_ + L"\"");
        return;
    }
    if (!own) {
        zel::log(logger::warning,
                 L"order_close: order \"" + order_id_ +
                     L"\": an earlier close accepted: the order is closed, and the later close with it");
    }
    if (in_hand) {
        // The request thread hands the result on while the listener may post the link's loss first: the result
        // is the server's word all the same (ignored, a refusal could be decided closed and its files written).
        take_result(ok);
        return;
    }
    // The close taken for lost was answered after all: its records are written now, or dropped.
    if (ok) {
        zel::log(logger::warning,
                 L"order_close: order \"" + order_id_ + L"\": the close taken for lost was answered with success");
        // write_trip writes only if trip_ is still held; a close that was lost through never_left
        // has already dropped it.
        write_trip();
    }
    trip_.reset();
    // report_ was emptied when the close was taken for lost, so this late result is reported to no
    // one.
    state_ = state::idle;
}

void order_close::take_result(bool ok) {
    if (!ok) {
        // A refused close writes no ride files.
        trip_.reset();
        finish(outcome::refused);
        return;
    }
    write_trip();
    state_ = state::accepted;
    // While the order is still listed, accepted is reported but report_ is kept, so on_mask or
    // settle can later report closed through finish.
    if (order_listed()) {
        if (report_) {
            report_(outcome::accepted);
        }
        return;
    }
    finish(outcome::closed);
}

bool order_close::lists_orders(const zel_api::update_mask& mask) const {
    // The packet must carry the order key and the store must hold a current order, so a packet
    // that only lists orders, or an empty store, is not enough.
    return mask.test(zel_api::key::order) && store_.get_current_order() != nullptr;
}

void order_close::decide(bool reconnected) {
    // A time-out with the link up names no reconnect: the result may still come, and is then taken.
    const std::wstring when = reconnected ? L"after the reconnect" : L"when its time ran out, the link up";
    // A close left in state lost counts as not in hand, so a new begin may send it again, and
    // on_close_result still takes a late result for it.
    if (order_listed()) {
        zel::log(logger::warning, L"order_close: order \"" + order_id_ + L"\" still listed " + when +
                                      (reconnected ? L": its close was not taken"
                                                   : L": its close is taken as not done, it may be sent again"));
        finish(outcome::lost, state::lost);
    } else {
        zel::log(logger::warning, L"order_close: order \"" + order_id_ + L"\" gone " + when +
                                      (reconnected ? L": its close was taken, its answer lost"
                                                   : L": its close was taken, its result not come"));
        // The order has left the list, so its close is taken as done and the ride files are
        // written before the outcome is reported.
        write_trip();
        finish(outcome::closed);
    }
}

void order_close::on_turn() {
    std::lock_guard guard(lock_);
    // The tick difference is unsigned, so a wrap of the tick does not stall the settle.
    if (state_ == state::listing && clock::tick_ms() - listing_from_ >= list_settle_ms) {
        zel::log(logger::warning, L"order_close: no current order listed within the settle after the reconnect");
        decide(true);
    }
}

void order_close::time_out() {
    std::lock_guard guard(lock_);
    // A close whose sending was never marked answered is not decided by the time-out.
    if (state_ == state::sent && answered_) {
        zel::log(logger::warning, L"order_close: the close of order \"" + order_id_ + L"\" had no result in its time");
        decide(false);
    }
}

void order_close::settle() {
    std::lock_guard guard(lock_);
    // Only an accepted close whose order stays listed is ended here, reported as closed all the
    // same.
    if (state_ == state::accepted) {
        zel::log(logger::warning, L"order_close: order \"" + order_id_ + L"\" is still listed after its close");
        finish(outcome::closed);
    }
}

void order_close::forget() {
    std::lock_guard guard(lock_);
    // forget drops report_ without calling it, so no outcome is reported for the close.
    state_ = state::idle;
    trip_.reset();
    report_ = nullptr;
}

bool order_close::in_hand() const {
    std::lock_guard guard(lock_);
    // A lost close counts as not in hand, like idle, so a new close may begin.
    return state_ != state::idle && state_ != state::lost;
}

bool order_close::order_listed() const {
    return store_.find_order(order::list_current, order_id_) != nullptr;
}

void order_close::finish(outcome result, state next) {
    // report_ is emptied before the call, so each report runs at most once; every caller holds
    // lock_ while it runs.
    state_ = next;
    report over = std::move(report_);
    report_ = nullptr;
    if (over) {
        over(result);
    }
}

// --------------------------------------------------------------------------------------------- the ride's files

std::optional<gps::trip_export> order_close::take_trip(bill_record& bill) const {
    gps::taximeter* meter = store_.get_taximeter();
    // A trip is taken only from a running taximeter of the bill's order; otherwise no files are
    // written for this close.
    if (!meter || !meter->is_running() || meter->order_id() != bill.order_id()) {
        return std::nullopt;
    }
    gps::trip_export trip;
    meter->export_trip(trip);
    // The owner's ids overwrite the ones the taximeter exported.
    if (owner_) {
        const ride_owner owner = owner_();
        trip.tax_data.driver_id = owner.driver_id;
        trip.tax_data.organization_id = owner.organization_id;
        trip.tax_data.city_id = owner.city_id;
    }
    return trip;
}

void order_close::write_trip() {
    if (!trip_) {
        return;
    }
    // The seconds from now_seconds keep the stems of repeated closes of one order apart.
    const std::string stem = trip_file_stem(trip_->tax_data.order_id, now_seconds());
    // trip_ is released even when writing fails, so the files are not tried again.
    if (!gps::write_trip_files(folder_, *trip_, stem)) {
        zel::log(logger::error, L"order_close: the ride's data files were not written");
    }
    trip_.reset();
}

std::string order_close::trip_file_stem(const std::wstring& order_id, int64_t seconds) {
    std::string stem;
    for (wchar_t c : order_id) {
        // Any character other than ASCII letters, digits, '-' and '_' becomes '_'. For example,
        // order "A/7 x" at 1700 seconds gives "A_7_x_1700".
        const bool safe =
            (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'_';
        stem += safe ? static_cast<char>(c) : '_';
    }
    return stem + "_" + std::to_string(seconds);
}

} // namespace zel::controller_
