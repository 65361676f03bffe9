#include "runtime/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quire {
namespace {

Result<std::unique_ptr<int>> Made(bool fail) {
    if (fail) return Status::Corrupt("the trailer is wrong");
    return std::make_unique<int>(7);
}

TEST(Result, HoldsAValueOrTheStatusThatSaysWhyNot) {
    Result<std::unique_ptr<int>> made = Made(false);
    ASSERT_TRUE(made.ok());
    EXPECT_TRUE(made.status().ok());
    // A value that can only be moved comes out whole.
    std::unique_ptr<int> value = std::move(made).value();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 7);

    const Result<std::unique_ptr<int>> failed = Made(true);
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.status().code(), Status::kCorrupt);
    EXPECT_EQ(failed.status().message(), "the trailer is wrong");
}

// A Result made from an Ok Status would claim success with no value behind it: a debug build
// stops there, a release build turns it into a failure rather than hand out a value never made.
TEST(Result, AnOkStatusIsNeverASuccessWithoutAValue) {
#ifdef NDEBUG
    const Result<std::string> odd = Status::Ok();
    EXPECT_FALSE(odd.ok());
    EXPECT_FALSE(odd.status().ok());
    EXPECT_FALSE(odd.status().message().empty());
#else
    EXPECT_DEATH(static_cast<void>(Result<std::string>(Status::Ok())), "Assertion");
#endif
}

}  // namespace
}  // namespace quire
