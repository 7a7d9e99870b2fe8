/*
 * Finds the program's folder, builds file paths under it, reads the start of small text files and
 * replaces files atomically. app_folder returns an override set through set_app_folder if one is
 * set. Otherwise it returns the running executable's directory, which it reads once and keeps for
 * the process. app_file joins a name onto that folder and turns every backslash into a slash.
 * write_file_atomic writes a temporary file, syncs it and renames it over the target.
 */
#include "foundation/app_paths.h"

#include "foundation/text_utils.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <mutex>

namespace zel {
namespace {

// Guards folder_override, which set_app_folder may change from any thread; an empty override means
// none is set.
std::mutex folder_lock;
std::wstring folder_override;

std::wstring executable_folder() {
    std::error_code error;
    // /proc/self/exe links to the running program's file. If reading it fails, the folder is
    // empty, and app_file then gives root-based paths such as "/navigation.txt".
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return L"";
    }
    return utf8_to_wide(exe.parent_path().string());
}

} // namespace

std::wstring app_folder() {
    {
        std::lock_guard guard(folder_lock);
        if (!folder_override.empty()) {
            return folder_override;
        }
    }
    // Computed at the first call that finds no override, and kept for the life of the process.
    static const std::wstring folder = executable_folder();
    return folder;
}

void set_app_folder(const std::wstring& folder) {
    std::lock_guard guard(folder_lock);
    folder_override = folder;
}

std::filesystem::path app_file(const std::wstring& name) {
    std::wstring path = app_folder();
    // Example: with folder "/opt/zel", the name "\\navigation.txt" gets no extra separator and
    // ends as "/opt/zel/navigation.txt"; the name "a.txt" gets a slash first.
    if (name.empty() || (name[0] != L'\\' && name[0] != L'/')) {
        path += L'/';
    }
    path += name;
    for (auto& c : path) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    return std::filesystem::path(wide_to_utf8(path));
}

std::wstring read_first_word(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string word;
    if (in) {
        in >> word;
    }
    return bytes_to_wide(word);
}

std::wstring read_first_line(const std::filesystem::path& file, size_t max_chars) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (in) {
        std::getline(in, line);
    }
    // Drops the carriage return of a CRLF line before the cut; max_chars counts bytes, not
    // converted characters.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (line.size() > max_chars) {
        line.resize(max_chars);
    }
    return bytes_to_wide(line);
}

bool write_file_atomic(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary file sits beside the target, so rename stays on one filesystem and swaps the
    // name in a single step; on any failure the target is left as it was.
    const std::filesystem::path temp = file.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    // The data is synced before the rename, so the target's name never points at unwritten
    // contents.
    const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the directory makes the rename itself durable; a failure here is not reported.
    const auto parent = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int dir = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write cut short by a signal is retried; a partial write continues from the bytes
        // already done.
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::wstring read_navigation_path() {
    return read_first_line(app_file(L"\\navigation.txt"), 254);
}

} // namespace zel
