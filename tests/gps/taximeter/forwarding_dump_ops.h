// The dump writer's system calls passed on to the real file system, each one virtual so that a test's ops can
// change a single step (the flush) and leave the rest as the program does them. Owns nothing; no locks.
#pragma once

#include "gps/taximeter/dump_file.h"

#include <filesystem>
#include <string>

namespace zel::gps::testing {

class forwarding_dump_ops : public dump_file_ops {
public:
    int open_for_writing(const std::filesystem::path& file) override {
        return dump_file_ops::system().open_for_writing(file);
    }
    int open_folder(const std::filesystem::path& folder) override {
        return dump_file_ops::system().open_folder(folder);
    }
    bool write_all(int fd, const std::string& bytes) override {
        return dump_file_ops::system().write_all(fd, bytes);
    }
    bool sync(int fd) override {
        return dump_file_ops::system().sync(fd);
    }
    bool close(int fd) override {
        return dump_file_ops::system().close(fd);
    }
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return dump_file_ops::system().rename(from, to);
    }
};

} // namespace zel::gps::testing
