// A named pipe (or a link to one) where a picture should be is refused at once: opening it
// must not wait for a writer.

#include <gtest/gtest.h>

#include "runtime/media/image/image_file.h"
#include "support/fifo.h"
#include "support/temp_folder.h"

namespace rt::test {
namespace {

TEST(ImageFilePipes, APipeIsRefusedWithoutWaiting) {
    TempFolder temp;
    auto fifo = temp / "thumbnail.png";
    ASSERT_TRUE(makeFifo(fifo));
    std::filesystem::create_symlink(fifo, temp / "linked.png");
    for (const auto& file : {fifo, temp / "linked.png"}) {
        auto error = returnsWithin<std::string>([&] { return loadImageFile(file.string()).error(); }, fifo);
        EXPECT_TRUE(error) << file << ": the read waited on the pipe";
        if (error) {
            EXPECT_EQ(*error, file.string() + ": cannot be read: not a regular file");
        }
    }
}

}  // namespace
}  // namespace rt::test
