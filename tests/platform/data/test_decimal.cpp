// The decimal core on its own: nothing above it (Money, Value, the texts) is included.
#include "platform/data/Decimal.h"
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

using orven::Decimal;
using orven::rescaleDecimal;
using orven::Rounding;

namespace {

TEST(Decimal, NarrowingRoundsByTheNamedMode)
{
    // Ties on both sides of zero tell the three modes apart; the 18-digit value shows
    // nothing is lost on the way through 64 bits.
    struct Case {
        Decimal in;
        int toScale;
        std::int64_t halfEven, halfAway, towardZero;
    };
    const Case cases[] = {
        {{5, 1}, 0, 0, 1, 0}, // 0.5
        {{15, 1}, 0, 2, 2, 1}, // 1.5
        {{25, 1}, 0, 2, 3, 2}, // 2.5
        {{-25, 1}, 0, -2, -3, -2}, // -2.5
        {{-29, 1}, 0, -3, -3, -2}, // -2.9
        {{-21, 1}, 0, -2, -2, -2}, // -2.1
        {{1235, 3}, 2, 124, 124, 123}, // 1.235
        {{1225, 3}, 2, 122, 123, 122}, // 1.225
        {{123456789012345678, 18}, 2, 12, 12, 12}, // 0.123456789012345678
        {{999999999999999999, 18}, 17, 100000000000000000, 100000000000000000, 99999999999999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.unscaled << " e-" << c.in.scale << " to " << c.toScale);
        EXPECT_EQ(rescaleDecimal(c.in, c.toScale, Rounding::HalfEven), (Decimal {c.halfEven, c.toScale}));
        EXPECT_EQ(rescaleDecimal(c.in, c.toScale, Rounding::HalfAwayFromZero), (Decimal {c.halfAway, c.toScale}));
        EXPECT_EQ(rescaleDecimal(c.in, c.toScale, Rounding::TowardZero), (Decimal {c.towardZero, c.toScale}));
    }
}

TEST(Decimal, WideningIsExactOrRefused)
{
    EXPECT_EQ(rescaleDecimal({-15, 1}, 4, Rounding::HalfEven), (Decimal {-15000, 4}));
    // The scale stays within the engine's 0..18.
    EXPECT_EQ(rescaleDecimal({1, 0}, 30, Rounding::HalfEven), (Decimal {1000000000000000000, 18}));
    EXPECT_EQ(rescaleDecimal({7, 2}, -3, Rounding::HalfEven), (Decimal {0, 0}));
    // A value that no longer fits 64 bits is an error, never a wrapped number.
    EXPECT_THROW(rescaleDecimal({std::numeric_limits<std::int64_t>::max(), 0}, 1, Rounding::HalfEven),
                 std::overflow_error);
    EXPECT_THROW(rescaleDecimal({10, 0}, 18, Rounding::HalfEven), std::overflow_error);
}

} // namespace
