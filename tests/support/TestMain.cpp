// The main of every test program. A run in which something was skipped and nothing
// failed ends with kSkipped, which ctest shows as skipped rather than passed.
#include <gtest/gtest.h>

namespace orven::test {
int supportLinked = 1;
constexpr int kSkipped = 77;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    if (rc == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return orven::test::kSkipped;
    return rc;
}
