#pragma once
// A fresh data folder whose settings record says the first start is over, so the app goes
// straight to its menus (the first start offers the play tips dialog over them).

#include <filesystem>

#include "runtime/services/record_store.h"
#include "runtime/services/value.h"

inline void recordPastFirstStart(const std::filesystem::path& dataDir) {
    std::filesystem::remove_all(dataDir);
    rt::RecordStore store(dataDir / "records");
    if (auto record = store.open("storybookinfo")) {
        record->set("obj", rt::Value(rt::Value::Map{{"b_firstTimeStarted", rt::Value(false)}}));
        record->flush();
        record->close();
    }
}
