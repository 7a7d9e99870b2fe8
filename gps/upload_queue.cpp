/*
 * Keeps, for one extension in one folder, the in-memory record that orders retries and times empty
 * files, and moves files into and out of folder/rejected. entries_ maps a file name to its failure
 * sequence number and to the time it was first found empty. failures_ hands out rising numbers, so
 * a lower one means an older failure. order drops the entries of files that are gone, settle marks
 * or forgets a file, set_aside and remove forget it, and take_back_set_aside works once per
 * object.
 */
#include "gps/upload_queue.h"

#include "foundation/clock.h"
#include "foundation/logger.h"
#include "foundation/text_utils.h"

#include <algorithm>
#include <set>

namespace zel::gps {
namespace {

// folder/name, or, when that is taken, folder/name.N with the first free N (up to 999).
std::filesystem::path free_name(const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    std::filesystem::path target = folder / name;
    // Tries name, then name.1 up to name.999; a failed exists check ends the search at the current
    // name.
    for (int n = 1; std::filesystem::exists(target, error) && n < 1000; ++n) {
        target = folder / (name + "." + std::to_string(n));
    }
    return target;
}

} // namespace

upload_queue::upload_queue(std::filesystem::path folder, std::string extension, std::wstring what)
    : folder_(std::move(folder)), extension_(std::move(extension)), what_(std::move(what)) {}

void upload_queue::take_back_set_aside() {
    if (taken_back_) {
        return;
    }
    // Set before the work, so a move that fails partway is not retried by later passes.
    taken_back_ = true;
    const std::filesystem::path rejected = folder_ / rejected_folder;
    std::error_code error;
    if (!std::filesystem::is_directory(rejected, error)) {
        return;
    }
    for (const listed_file& file : list_files(rejected, extension_)) {
        // A free name keeps a file already in the folder from being replaced by the one moved
        // back.
        const std::filesystem::path target = free_name(folder_, file.name);
        std::filesystem::rename(file.path, target, error);
        if (error) {
            zel::log(logger::error, what_ + L" upload: cannot move " + utf8_to_wide(file.path.string()) +
                                        L" back to be sent: " + utf8_to_wide(error.message()));
            continue;
        }
        zel::log(logger::info, what_ + L" upload: " + utf8_to_wide(file.path.string()) + L" moved back to " +
                                   utf8_to_wide(target.string()) + L" to be sent");
    }
    std::filesystem::remove(rejected, error); // only when nothing else is left in it
}

std::vector<listed_file> upload_queue::order(const std::vector<listed_file>& files) {
    std::set<std::string> present;
    for (const listed_file& file : files) {
        present.insert(file.name);
    }
    // Forgetting names that are gone keeps the map from growing and lets a new file under an old
    // name start with no failure.
    std::erase_if(entries_, [&](const auto& item) { return !present.contains(item.first); });
    std::vector<listed_file> ordered = files;
    const auto failed_at = [this](const listed_file& file) {
        const auto it = entries_.find(file.name);
        return it == entries_.end() ? 0 : it->second.failed_at;
    };
    // stable_sort keeps the listed order among equal keys: a, b, c with b failed at 3 and a at 5
    // come out c, b, a, because c's key is 0.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const listed_file& a, const listed_file& b) { return failed_at(a) < failed_at(b); });
    return ordered;
}

bool upload_queue::empty_expired(const listed_file& file) {
    entry& e = entries_[file.name];
    const int64_t now = steady_seconds();
    // The first call starts the timer; a start that lies after now is restarted from now, so the
    // difference never goes negative.
    if (e.empty_since < 0 || e.empty_since > now) {
        e.empty_since = now;
    }
    return now - e.empty_since >= empty_grace_seconds;
}

bool upload_queue::settle(const listed_file& file, bool posted) {
    if (posted) {
        entries_.erase(file.name);
        return true;
    }
    // Pre-increment keeps 0 for files that never failed, and each failure takes a number higher
    // than any before, which puts the file last.
    entries_[file.name].failed_at = ++failures_;
    return false;
}

bool upload_queue::set_aside(const listed_file& file, const std::wstring& why) {
    entries_.erase(file.name);
    const std::filesystem::path rejected = folder_ / rejected_folder;
    std::error_code error;
    // An error here is left to the rename, which then fails and is logged.
    std::filesystem::create_directories(rejected, error);
    const std::filesystem::path target = free_name(rejected, file.name);
    std::filesystem::rename(file.path, target, error);
    if (error) {
        zel::log(logger::error, what_ + L" upload: cannot move " + utf8_to_wide(file.name) + L" aside (" + why +
                                    L"): " + utf8_to_wide(error.message()));
        return false;
    }
    zel::log(logger::warning, what_ + L" upload: " + utf8_to_wide(file.name) + L" moved to " +
                                  utf8_to_wide(target.string()) + L": " + why);
    return true;
}

void upload_queue::remove(const listed_file& file) {
    entries_.erase(file.name);
    std::error_code error;
    // Errors are ignored, so a file that is already gone counts as removed.
    std::filesystem::remove(file.path, error);
}

} // namespace zel::gps
