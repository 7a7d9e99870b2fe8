// The bookkeeping of one kind of upload file, so that no file blocks the ones behind it:
//
//   answer of a post        the file                        its place in the queue
//   2xx                     deleted by the caller           forgotten
//   any other, or none      kept                            moved to the back: the next pass offers the others
//                                                           first, and this one again once they have had a turn
//   (empty file)            skipped; deleted by the caller once it has stayed empty for the grace period
//   (beyond the caller's    moved to folder/"rejected"      forgotten (logged)
//    size cap)
//
// A refusal (4xx) is a failure like any other: nothing is set aside for what a server answers. The first pass
// moves the files of its kind that lie in folder/"rejected" back into the folder, so that every file set aside
// before (too large then, or refused by an earlier version of the program) is offered again after a start.
//
// Used by one upload thread only; it keeps nothing on disk, so a restart tries every file again.
#pragma once

#include "gps/file_listing.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zel::gps {

class upload_queue {
public:
    static constexpr int64_t empty_grace_seconds = 60;
    static constexpr char rejected_folder[] = "rejected";

    // extension: what the names of its files contain (".trk" ...); what names them in log lines ("track",
    // "tax data" ...).
    upload_queue(std::filesystem::path folder, std::string extension, std::wstring what);

    // The first call moves the files of its kind from the "rejected" subfolder back into the folder (under a free
    // name) and removes the subfolder once it is empty; later calls do nothing.
    void take_back_set_aside();
    // The files in the order to try them: those that have not failed in the listed order, then those that
    // failed, the one that failed longest ago first. Forgets files that are gone.
    std::vector<listed_file> order(const std::vector<listed_file>& files);
    // Records that the file was found empty; true once it has been empty for the grace period (by the steady clock).
    bool empty_expired(const listed_file& file);
    // Records the outcome of a post of the file (posted: the client's success, a 2xx). True when the server took
    // it: the caller deletes it. Otherwise the file waits behind the others.
    bool settle(const listed_file& file, bool posted);
    // Moves the file into the "rejected" subfolder (under a free name) and logs why. False when it could not.
    bool set_aside(const listed_file& file, const std::wstring& why);
    // Deletes the file and forgets it.
    void remove(const listed_file& file);

private:
    struct entry {
        uint64_t failed_at = 0; // failure sequence number, 0 when it has not failed
        int64_t empty_since = -1;
    };

    std::filesystem::path folder_;
    std::string extension_;
    std::wstring what_;
    std::map<std::string, entry> entries_;
    uint64_t failures_ = 0;
    bool taken_back_ = false;
};

} // namespace zel::gps
