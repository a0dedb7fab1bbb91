// The main of every test program. A run in which tests were skipped and none passed
// (a missing server or printer) ends with kSkipped, which ctest shows as skipped rather
// than passed. Cases that skip themselves only as a child process's entry point don't
// turn a program that passed into a skipped one.
#include <gtest/gtest.h>

namespace orven::test {
int supportLinked = 1;
constexpr int kSkipped = 77;
} // namespace orven::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    const auto* u = ::testing::UnitTest::GetInstance();
    if (rc == 0 && u->skipped_test_count() > 0 && u->successful_test_count() == 0)
        return orven::test::kSkipped;
    return rc;
}
