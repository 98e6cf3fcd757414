#include "runtime/services/record_store.h"

#include <cerrno>
#include <unistd.h>

#include "runtime/base/log.h"
#include "runtime/services/file_io.h"
#include "runtime/services/record_format.h"
#include "runtime/services/safe_name.h"

namespace rt {

namespace {

// The names beside a record file: its temporary file while it is written, and the copies
// of damaged files kept aside (at most kKeptAside of them, the newest with the highest
// number).
constexpr std::string_view kTempSuffix = ".tmp-";
constexpr std::string_view kAsideSuffix = ".damaged-";
constexpr int kKeptAside = 3;
constexpr std::size_t kMaxFileNameBytes = 255;  // NAME_MAX on the desktop and the phones
constexpr std::string_view kRecordSuffix = ".record";
// The longest name derived from a record's: "<name>.record.tmp-XXXXXX".
constexpr std::size_t kLongestDerived = kRecordSuffix.size() + kTempSuffix.size() + 6;
static_assert(RecordStore::kMaxRecordNameBytes + kLongestDerived == kMaxFileNameBytes);
static_assert(kAsideSuffix.size() + 1 <= kTempSuffix.size() + 6);

std::filesystem::path asideOf(const std::filesystem::path& file, int n) {
    return file.string() + std::string(kAsideSuffix) + std::to_string(n);
}

bool present(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

const Value* KeyValueRecord::get(std::string_view key) const {
    if (!open_) return nullptr;
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

void KeyValueRecord::set(std::string key, Value value) {
    if (open_) entries_.insert_or_assign(std::move(key), std::move(value));
}

void KeyValueRecord::remove(std::string_view key) {
    if (!open_) return;
    if (auto it = entries_.find(key); it != entries_.end()) entries_.erase(it);
}

Status KeyValueRecord::flush() {
    if (!open_) return Status::failure("record " + name_ + " is closed");
    return store_->write(name_, entries_);
}

void KeyValueRecord::close() {
    entries_.clear();
    open_ = false;
}

std::filesystem::path RecordStore::fileOf(std::string_view name) const {
    return folder_ / (std::string(name) + std::string(kRecordSuffix));
}

Result<KeyValueRecord> RecordStore::open(std::string_view name) const {
    if (auto s = checkFileName(name); !s) return Status::failure("cannot open record: " + s.error());
    if (name.size() > kMaxRecordNameBytes)
        return Status::failure("cannot open record: the name is longer than " + std::to_string(kMaxRecordNameBytes) +
                               " bytes");
    std::string recordName(name);
    auto file = fileOf(name);

    removeUnfinishedWrites(file, recordName);
    if (!present(file)) return KeyValueRecord(*this, recordName, {});

    auto bytes = file_io::readAll(file, maxRecordBytes_);
    if (!bytes) {
        keepAside(file, recordName, bytes.error());
        return KeyValueRecord(*this, recordName, {});
    }
    auto entries = record_format::decode(bytes.value());
    if (!entries) {
        keepAside(file, recordName, entries.error());
        return KeyValueRecord(*this, recordName, {});
    }
    return KeyValueRecord(*this, recordName, std::move(entries).value());
}

void RecordStore::removeUnfinishedWrites(const std::filesystem::path& file, const std::string& name) const {
    // A temporary file left by a write that was cut short never became the record. Only
    // regular files of the record's own temporary names are removed.
    const std::string prefix = file.filename().string() + std::string(kTempSuffix);
    std::error_code ec;
    int removed = 0;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!file_io::isTemporaryName(it->path().filename().string(), prefix)) continue;
        std::error_code entry;
        if (it->symlink_status(entry).type() == std::filesystem::file_type::regular &&
            std::filesystem::remove(it->path(), entry))
            ++removed;
    }
    if (removed) log("record " + name + ": removed the unfinished write of an earlier run");
}

void RecordStore::keepAside(const std::filesystem::path& file, const std::string& name,
                            const std::string& reason) const {
    std::error_code ec;
    // A file over the size limit was never written by this store; keeping it would let the
    // copies grow without bound.
    auto status = std::filesystem::symlink_status(file, ec);
    if (status.type() == std::filesystem::file_type::regular &&
        std::filesystem::file_size(file, ec) > maxRecordBytes_ && !ec) {
        std::filesystem::remove(file, ec);
        log("record " + name + " is damaged (" + reason + "); removed it" +
            (ec ? " (failed: " + ec.message() + ")" : std::string()) + "; reading it as absent");
        return;
    }
    // The first free number; when all are taken the oldest copy goes and the others move
    // down one, so the newest always has the highest number.
    int n = 1;
    while (n <= kKeptAside && present(asideOf(file, n))) ++n;
    if (n > kKeptAside) {
        std::filesystem::remove_all(asideOf(file, 1), ec);
        for (int k = 2; !ec && k <= kKeptAside; ++k)
            std::filesystem::rename(asideOf(file, k), asideOf(file, k - 1), ec);
        n = kKeptAside;
    }
    auto aside = asideOf(file, n);
    if (!ec) std::filesystem::rename(file, aside, ec);
    if (!ec) {
        log("record " + name + " is damaged (" + reason + "); kept aside as " + aside.string() +
            "; reading it as absent");
        return;
    }
    // Not kept: then removed, so the next write is not blocked by it.
    std::string why = ec.message();
    std::filesystem::remove_all(file, ec);
    log("record " + name + " is damaged (" + reason + ") and could not be kept aside (" + why + "); " +
        (ec ? "nor removed" : "removed it") + "; reading it as absent");
}

Status RecordStore::write(const std::string& name, const Value::Map& entries) const {
    std::string bytes = record_format::encode(entries);
    // What is written must be readable again.
    if (bytes.size() > maxRecordBytes_)
        return Status::failure("record " + name + " is " + std::to_string(bytes.size()) +
                               " bytes, more than the limit of " + std::to_string(maxRecordBytes_));
    if (auto s = file_io::makeFolders(folder_); !s) return s;
    auto file = fileOf(name);
    auto temp = file_io::writeTemporary(file.string() + std::string(kTempSuffix), bytes, true);
    if (!temp) return temp.status();
    if (stopBeforeRename_) return Status::failure("record " + name + ": stopped before the rename (test hook)");
    if (auto s = file_io::renameOver(temp.value(), file, true); !s) {
        ::unlink(temp->c_str());
        return s;
    }
    return Status::success();
}

}  // namespace rt
