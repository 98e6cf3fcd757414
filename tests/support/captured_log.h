#pragma once
// A test whose debug log is kept in memory (and printed nowhere), so it can check the lines
// the code under test wrote; the log goes back to standard error afterwards.

#include <gtest/gtest.h>

#include "runtime/base/log.h"

namespace rt::test {

class CapturedLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::instance().keepInMemory(true);
        Log::instance().clearMemory();
        Log::instance().toNowhere();
    }
    void TearDown() override {
        Log::instance().keepInMemory(false);
        Log::instance().toStderr();
    }
};

}  // namespace rt::test
