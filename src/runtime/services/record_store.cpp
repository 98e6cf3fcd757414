#include "runtime/services/record_store.h"

#include <cerrno>
#include <unistd.h>

#include "runtime/base/log.h"
#include "runtime/services/file_io.h"
#include "runtime/services/record_format.h"
#include "runtime/services/safe_name.h"

namespace rt {

namespace {
std::filesystem::path tempOf(const std::filesystem::path& file) { return file.string() + ".tmp"; }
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
    return folder_ / (std::string(name) + ".record");
}

Result<KeyValueRecord> RecordStore::open(std::string_view name) const {
    if (auto s = checkFileName(name); !s) return Status::failure("cannot open record: " + s.error());
    std::string recordName(name);
    auto file = fileOf(name);

    // A temporary file left by a write that was cut short never became the record.
    std::error_code ec;
    if (std::filesystem::remove(tempOf(file), ec))
        log("record " + recordName + ": removed the unfinished write of an earlier run");

    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        return KeyValueRecord(*this, recordName, {});
    }
    auto bytes = file_io::readAll(file);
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

void RecordStore::keepAside(const std::filesystem::path& file, const std::string& name,
                            const std::string& reason) const {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = file.string() + ".damaged-" + std::to_string(n);
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
        std::filesystem::rename(file, aside, ec);
        if (ec) break;
        log("record " + name + " is damaged (" + reason + "); kept aside as " + aside.string() +
            "; reading it as absent");
        return;
    }
    log("record " + name + " is damaged (" + reason + ") and could not be kept aside" +
        (ec ? ": " + ec.message() : std::string()) + "; reading it as absent");
}

Status RecordStore::write(const std::string& name, const Value::Map& entries) const {
    if (auto s = file_io::makeFolders(folder_); !s) return s;
    auto file = fileOf(name);
    auto temp = tempOf(file);
    ::unlink(temp.c_str());
    if (auto s = file_io::writeNew(temp, record_format::encode(entries), true); !s) return s;
    if (stopBeforeRename_) return Status::failure("record " + name + ": stopped before the rename (test hook)");
    if (auto s = file_io::renameOver(temp, file, true); !s) {
        ::unlink(temp.c_str());
        return s;
    }
    return Status::success();
}

}  // namespace rt
