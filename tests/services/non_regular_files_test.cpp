// A named pipe (or a link to one) where a file is expected is refused at once with a clear
// message, by every kind of read: it never waits for a writer that will not come.

#include <gtest/gtest.h>

#include <chrono>

#include "runtime/base/completion_queue.h"
#include "runtime/base/log.h"
#include "runtime/services/install_folder.h"
#include "runtime/services/private_folder.h"
#include "runtime/services/record_store.h"
#include "support/fifo.h"
#include "support/captured_log.h"
#include "temp_folder.h"

namespace rt {
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;

// "ok:<bytes>" or "error:<message>".
std::string outcome(const Result<std::string>& r) { return r ? "ok:" + r.value() : "error:" + r.error(); }

class NonRegularFiles : public rt::test::CapturedLogTest {
protected:
    // A pipe at path itself, or a pipe elsewhere and a link to it at path. Gives the pipe.
    std::filesystem::path pipeAt(const std::filesystem::path& path, bool throughLink) {
        auto fifo = throughLink ? temp / "elsewhere.fifo" : path;
        EXPECT_TRUE(test::makeFifo(fifo));
        if (throughLink) {
            std::filesystem::create_directories(path.parent_path());
            std::filesystem::create_symlink(fifo, path);
        }
        return fifo;
    }

    TempFolder temp;
};

TEST_F(NonRegularFiles, EveryReadRefusesAPipeAtOnce) {
    struct Case {
        const char* what;
        const char* file;  // below the temporary folder
        std::function<std::string(const TempFolder&)> read;
    };
    const Case cases[] = {
        {"private file", "data/adImages/info.xml",
         [](const TempFolder& t) { return outcome(PrivateFolder(t / "data").read("adImages/info.xml")); }},
        {"install-folder file", "install/books/qe/info.xml",
         [](const TempFolder& t) {
             CompletionQueue queue;
             return outcome(InstallFolder(t / "install", queue).read("books/qe/info.xml"));
         }},
        {"settings record", "records/storybookinfo.record",
         [](const TempFolder& t) {
             RecordStore store(t / "records");
             auto record = store.open("storybookinfo");
             if (!record) return "error:" + record.error();
             // The record opens empty; the log says why.
             return std::string(record->entries().empty() ? "empty" : "not empty") +
                    (Log::instance().contains("not a regular file") ? " (not a regular file)" : "");
         }},
    };
    for (bool throughLink : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (throughLink ? " through a link" : ""));
            Log::instance().clearMemory();
            auto fifo = pipeAt(temp / c.file, throughLink);
            auto result = test::returnsWithin<std::string>([&] { return c.read(temp); }, fifo);
            EXPECT_TRUE(result) << "the read waited on the pipe";
            if (result) {
                EXPECT_NE(result->find("not a regular file"), std::string::npos) << *result;
                EXPECT_TRUE(result->starts_with("error:") || result->starts_with("empty")) << *result;
            }
            std::filesystem::remove_all(temp / std::filesystem::path(c.file).begin()->string());
            std::filesystem::remove(temp / "elsewhere.fifo");
        }
    }
}

TEST_F(NonRegularFiles, InstallFolderWorkerIsNotHeldByAPipe) {
    auto fifo = pipeAt(temp / "install/files/logo.swf", false);
    CompletionQueue queue;
    std::vector<std::string> reports;
    auto finished = test::returnsWithin<bool>(
        [&] {
            InstallFolder install(temp / "install", queue);
            install.readLater("files/logo.swf", [&](Result<std::string> r) { reports.push_back(outcome(r)); });
            bool idle = queue.waitIdle(2s);
            queue.drain();
            return idle;  // the folder's destructor, which joins its worker, runs after this
        },
        fifo);
    ASSERT_TRUE(finished) << "the folder's worker waited on the pipe";
    EXPECT_TRUE(*finished);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].starts_with("error:")) << reports[0];
    EXPECT_NE(reports[0].find("logo.swf: not a regular file"), std::string::npos) << reports[0];
}

}  // namespace
}  // namespace rt
