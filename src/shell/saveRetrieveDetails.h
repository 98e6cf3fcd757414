#pragma once
// Keeps the parent's choices, the child's name, the launch count and the two downloaded
// documents across runs, in one record of the device's local key-value storage: record
// "storybookinfo", entry "obj", a map of 13 typed keys named after the fields they hold.
//
// The record is opened for one read or one write and closed right after. A write is always
// the whole record with every field's current value. Reading applies what the record has:
// a key that is missing, or stored with another type than its field's, leaves the field as
// it is, so a record written by an older version fills only what it knows. A record the
// store cannot read is reported by the store as absent, which is a first run.

#include <optional>
#include <string>

#include "runtime/services/record_store.h"
#include "runtime/base/result.h"
#include "runtime/services/value.h"

class saveRetrieveDetails {
public:
    // The store must outlive this object. The map starts filled from the current fields.
    explicit saveRetrieveDetails(const rt::RecordStore& store);

    // Copies the 13 values from the fields into theDataObject.
    void refreshDataObject();
    // Applies theDataObject to the fields. A stored document is taken, together with its
    // version number, only when its root element says xmlFormatVersion="2".
    void setDataObject();
    // Writes the record now. A failed write is logged as "error saving data"; the fields keep
    // their values. The outcome is returned for callers that care; the app goes on either way.
    rt::Status saveDetails();
    // Reads the record and, when it has the entry, applies it.
    void retrieveDetails();
    // Holds nothing that needs releasing.
    void destroy() {}

    // The values to be written or just read.
    rt::Value::Map theDataObject;
    // The record while it is open for one read or write.
    std::optional<rt::KeyValueRecord> iCloud;
    // The record's name.
    std::string thefile = "storybookinfo";

    // The record's one entry.
    static constexpr const char* entryName = "obj";

private:
    bool openRecord();
    void closeRecord();

    const rt::RecordStore* store_;
};
