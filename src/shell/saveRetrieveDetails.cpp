/*
 * Moves the app's settings between their global fields and one stored map. Saving copies the
 * fields into theDataObject, opens the record, sets the entry, flushes and closes. Retrieving
 * opens the record, copies the stored map into theDataObject and lets setDataObject pass it key by
 * key through typed readers, which check a value before they touch its field. The two downloaded
 * documents take a stricter path that also parses the text and checks its format. Problems on the
 * way are logged and leave the fields concerned as they were.
 */
#include "shell/saveRetrieveDetails.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "crossCell/updater/updatingCrossSells.h"
#include "info/playtipsloader.h"
#include "runtime/base/log.h"
#include "runtime/services/xml.h"
#include "appbase/globalSettings.h"

namespace {

using rt::Value;

// The generation of the document format that this version of the app reads.
constexpr double currentXmlFormat = 2;

// Only logs; returning void lets the readers report and leave in one statement. It names the key
// and both types but not the stored value.
void wrongType(std::string_view key, const Value& v, Value::Type expected) {
    rt::log("settings record: \"" + std::string(key) + "\" holds " + std::string(Value::typeName(v.type())) + ", not " +
            std::string(Value::typeName(expected)) + "; the setting keeps its value");
}

// Each reader leaves the field alone when the key is missing or of another type.
void readText(const Value::Map& m, std::string_view key, std::string& field) {
    auto it = m.find(key);
    if (it == m.end()) return;
    if (const std::string* t = it->second.text()) field = *t;
    else wrongType(key, it->second, Value::Type::Text);
}

void readBool(const Value::Map& m, std::string_view key, bool& field) {
    auto it = m.find(key);
    if (it == m.end()) return;
    if (auto b = it->second.toBool()) field = *b;
    else wrongType(key, it->second, Value::Type::Bool);
}

void readNumber(const Value::Map& m, std::string_view key, double& field) {
    auto it = m.find(key);
    if (it == m.end()) return;
    if (auto n = it->second.toNumber()) field = *n;
    else wrongType(key, it->second, Value::Type::Number);
}

void readInt(const Value::Map& m, std::string_view key, int& field) {
    auto it = m.find(key);
    if (it == m.end()) return;
    const Value& v = it->second;
    // The type is checked before the size, so that text or a fraction is logged as a wrong type
    // and not as out of range.
    if (v.type() != Value::Type::Integer && v.type() != Value::Type::Unsigned)
        return wrongType(key, v, Value::Type::Integer);
    // A whole number stored with the other integer type is the same number; only its size
    // decides.
    auto n = v.toInteger();
    // The check comes before the cast, which would otherwise change a number that does not fit.
    // With a 32-bit int, 2147483647 is taken, while 2147483648 is logged and the field stays as it
    // was.
    if (!n || !std::in_range<int>(*n)) {
        rt::log("settings record: \"" + std::string(key) + "\" is out of range; the setting keeps its value");
        return;
    }
    field = static_cast<int>(*n);
}

void readUnsigned(const Value::Map& m, std::string_view key, unsigned int& field) {
    auto it = m.find(key);
    if (it == m.end()) return;
    const Value& v = it->second;
    if (v.type() != Value::Type::Integer && v.type() != Value::Type::Unsigned)
        return wrongType(key, v, Value::Type::Unsigned);
    // As for readInt: a negative number is the one integer that does not fit.
    auto n = v.toUnsigned();
    // With a 32-bit unsigned int, 4294967295 is taken and 4294967296 is refused.
    if (!n || !std::in_range<unsigned int>(*n)) {
        rt::log("settings record: \"" + std::string(key) + "\" is out of range; the setting keeps its value");
        return;
    }
    field = static_cast<unsigned int>(*n);
}

// Whether a stored document is of the format generation this app reads. An empty text (the
// default) is no document and is turned down without a log line.
bool isCurrentFormat(const std::string& text, std::string_view what) {
    if (text.empty()) return false;
    auto doc = rt::XmlDocument::parse(text);
    if (!doc) {
        rt::log("stored " + std::string(what) + " not taken: " + doc.error());
        return false;
    }
    auto format = doc->root().numberAttribute("xmlFormatVersion");
    // A root without the attribute is turned down like one with another number, and both give the
    // same log line. The comparison is exact, which a small whole number such as 2 allows in a
    // double.
    if (!format || *format != currentXmlFormat) {
        rt::log("stored " + std::string(what) + " not taken: its xmlFormatVersion is not 2");
        return false;
    }
    return true;
}

// A stored document and its version number travel together: both are taken, or neither.
void readDocument(const Value::Map& m, std::string_view textKey, std::string_view versionKey, std::string_view what,
                  std::string& text, double& version) {
    auto it = m.find(textKey);
    if (it == m.end()) return;
    const std::string* stored = it->second.text();
    if (!stored) return wrongType(textKey, it->second, Value::Type::Text);
    // Checked before either field is written: a refused document leaves the text in use together
    // with the version number that belongs to it.
    if (!isCurrentFormat(*stored, what)) return;
    text = *stored;
    readNumber(m, versionKey, version);
}

}  // namespace

saveRetrieveDetails::saveRetrieveDetails(const rt::RecordStore& store) : store_(&store) { refreshDataObject(); }

void saveRetrieveDetails::refreshDataObject() {
    using gs = globalSettings;
    // The keys must be spelled exactly as in setDataObject. A key that differs there counts as
    // missing, and the readers pass over a missing key without a log line, so the setting would
    // quietly stop being restored.
    theDataObject = Value::Map{
        {"UserName", Value(gs::UserName)},
        {"BG_Ground_Music_ON", Value(gs::BG_Ground_Music_ON)},
        {"b_NarratorOn", Value(gs::b_NarratorOn)},
        {"b_autoPlay_ReadMode", Value(gs::b_autoPlay_ReadMode)},
        {"b_firstTimeStarted", Value(gs::b_firstTimeStarted)},
        {"adUpdated", Value(gs::adUpdated)},
        {"adRandomNumber", Value(gs::adRandomNumber)},
        {"adXmlText", Value(updatingCrossSells::adXmlText)},
        {"playTipsText", Value(playtipsloader::playTipsText)},
        {"playTipsUpdated", Value(gs::playTipsUpdated)},
        {"b_showVersionInfo", Value(gs::b_showVersionInfo)},
        {"b_showHomeButton", Value(gs::b_showHomeButton)},
        {"launchNum", Value(gs::launchNum)},
    };
}

// The keys are applied independently, so one bad value does not hold back the others. Fields whose
// keys are absent keep what they had before the call, which on a first run is their starting
// value.
void saveRetrieveDetails::setDataObject() {
    using gs = globalSettings;
    const Value::Map& m = theDataObject;
    readText(m, "UserName", gs::UserName);
    readBool(m, "BG_Ground_Music_ON", gs::BG_Ground_Music_ON);
    readBool(m, "b_NarratorOn", gs::b_NarratorOn);
    readBool(m, "b_autoPlay_ReadMode", gs::b_autoPlay_ReadMode);
    readBool(m, "b_firstTimeStarted", gs::b_firstTimeStarted);
    readInt(m, "adRandomNumber", gs::adRandomNumber);
    readUnsigned(m, "launchNum", gs::launchNum);
    readDocument(m, "adXmlText", "adUpdated", "cross-sell document", updatingCrossSells::adXmlText, gs::adUpdated);
    readDocument(m, "playTipsText", "playTipsUpdated", "play-tips document", playtipsloader::playTipsText,
                 gs::playTipsUpdated);
    readBool(m, "b_showVersionInfo", gs::b_showVersionInfo);
    readBool(m, "b_showHomeButton", gs::b_showHomeButton);
}

rt::Status saveRetrieveDetails::saveDetails() {
    // The map may still hold what retrieveDetails read, possibly with keys missing, so it is
    // rebuilt from the fields before it is written.
    refreshDataObject();
    if (!openRecord()) {
        rt::log("error saving data");
        return rt::Status::failure("the settings record cannot be opened");
    }
    iCloud->set(entryName, Value(theDataObject));
    rt::Status written = iCloud->flush();
    if (!written) rt::log("error saving data: " + written.error());
    // Reached after a failed flush too, so the record does not stay open; the flush result is kept
    // and returned afterwards.
    closeRecord();
    return written;
}

void saveRetrieveDetails::retrieveDetails() {
    if (!openRecord()) return;
    if (const Value* obj = iCloud->get(entryName)) {
        if (const Value::Map* stored = obj->map()) {
            // Replaces the whole map with a copy, so theDataObject does not depend on the record
            // once it is closed. Keys the record lacks are then absent from the map until the next
            // refreshDataObject.
            theDataObject = *stored;
            setDataObject();
        } else {
            wrongType(entryName, *obj, Value::Type::Map);
        }
    }
    closeRecord();
}

bool saveRetrieveDetails::openRecord() {
    auto opened = store_->open(thefile);
    if (!opened) {
        rt::log("the settings record \"" + thefile + "\" cannot be opened: " + opened.error());
        return false;
    }
    // The opened record is moved into the member, where it stays until closeRecord; a caller that
    // got true must close it.
    iCloud.emplace(std::move(opened).value());
    return true;
}

void saveRetrieveDetails::closeRecord() {
    if (iCloud) iCloud->close();
    iCloud.reset();
}
