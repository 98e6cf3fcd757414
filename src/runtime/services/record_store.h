#pragma once
// Local key-value storage: named records of typed entries, one file per record in the
// store's folder.
//
//   RecordStore store(dataFolder / "records");
//   auto record = store.open("storybookinfo");       // fails only for a bad name
//   if (const Value* obj = record->get("obj")) ...
//   record->set("obj", Value(map));
//   if (Status s = record->flush(); !s) log(s.error());
//   record->close();
//
// A write is atomic: the whole record goes to a new file, which is flushed to the device
// and then renamed over the old one, so a write cut at any moment (crash, power loss)
// leaves the old record or the new one. Once the rename is done the write has succeeded; a
// failed flush of the folder entry after it is only logged. A record file that cannot be
// read or fails its check is logged, renamed aside ("<name>.record.damaged-<n>", the three
// newest kept) for inspection and opens empty, as if it had never been written. Records
// are capped in size (kDefaultMaxRecordBytes) when written and when read. Main thread
// only; writes are small and synchronous by design.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/base/result.h"
#include "runtime/services/value.h"

namespace rt {

class RecordStore;

class KeyValueRecord {
public:
    const std::string& name() const { return name_; }
    bool isOpen() const { return open_; }

    // Null when the entry is absent (or the record is closed).
    const Value* get(std::string_view key) const;
    void set(std::string key, Value value);
    void remove(std::string_view key);
    const Value::Map& entries() const { return entries_; }

    // Writes the whole record to the device now. On failure the file on disk is unchanged
    // and the entries stay in memory.
    Status flush();
    // Forgets the entries; the record must be opened again to be used.
    void close();

private:
    friend class RecordStore;
    KeyValueRecord(const RecordStore& store, std::string name, Value::Map entries)
        : store_(&store), name_(std::move(name)), entries_(std::move(entries)) {}

    const RecordStore* store_;
    std::string name_;
    Value::Map entries_;
    bool open_ = true;
};

class RecordStore {
public:
    // The largest record file written or read (the settings record holds two downloaded
    // documents).
    static constexpr std::size_t kDefaultMaxRecordBytes = 8u * 1024u * 1024u;
    // The longest record name: every file the store makes for a record must fit the file
    // system's 255 bytes.
    static constexpr std::size_t kMaxRecordNameBytes = 237;

    // The folder is created when the first record is written.
    explicit RecordStore(std::filesystem::path folder, std::size_t maxRecordBytes = kDefaultMaxRecordBytes)
        : folder_(std::move(folder)), maxRecordBytes_(maxRecordBytes) {}

    // The record as last written; empty when it was never written or is damaged. Fails
    // only when the name is not a safe file name or is longer than kMaxRecordNameBytes. The
    // store must outlive the record.
    Result<KeyValueRecord> open(std::string_view name) const;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path fileOf(std::string_view name) const;

    // Test hook: flush writes and flushes the new file but stops before renaming it over
    // the old one, as a crash at that moment would, and reports a failure.
    void stopBeforeRenameForTests(bool stop) { stopBeforeRename_ = stop; }

private:
    friend class KeyValueRecord;
    Status write(const std::string& name, const Value::Map& entries) const;
    void removeUnfinishedWrites(const std::filesystem::path& file, const std::string& name) const;
    void keepAside(const std::filesystem::path& file, const std::string& name, const std::string& reason) const;

    std::filesystem::path folder_;
    std::size_t maxRecordBytes_;
    bool stopBeforeRename_ = false;
};

}  // namespace rt
