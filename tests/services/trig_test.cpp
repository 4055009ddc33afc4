// The game's sine and cosine: the double nearest the true value, checked against values worked out
// to 100 digits (among them angles of the shot where a C library's last bit is off), and the edges:
// quarter turns, tiny and negative angles, and what is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "services/trig.h"

namespace {

struct reference {
    double x, sine, cosine;
};

// sin x and cos x rounded to the nearest double, from 100-digit Taylor sums of the exact x.
constexpr reference references[] = {
    {0x0.0p+0, 0x0p+0, 0x1.0000000000000p+0},
    {0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997, 0x1.0000000000000p+0},  // 1e-300
    {0x1.0000000000000p-1, 0x1.eaee8744b05f0p-2, 0x1.c1528065b7d50p-1},
    {-0x1.0000000000000p-1, -0x1.eaee8744b05f0p-2, 0x1.c1528065b7d50p-1},
    {0x1.921fb54442d18p-1, 0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1},    // pi/4
    {0x1.921fb54442d18p+0, 0x1.0000000000000p+0, 0x1.1a62633145c07p-54},   // pi/2
    {0x1.0c152382d7365p+1, 0x1.bb67ae8584cabp-1, -0x1.ffffffffffffcp-2},   // 2 pi/3
    {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1.0000000000000p+0},  // pi
    {-0x1.921fb54442d18p+1, -0x1.1a62633145c07p-53, -0x1.0000000000000p+0},
    // Shots aimed to the left: glibc's result is one ulp off for these.
    {0x1.fbe27d2a8431cp+1, -0x1.788658576e9d6p-1, -0x1.5af2c04c5ec93p-1},
    {0x1.fd48a4344310dp+1, -0x1.7c4b5a3a373dfp-1, -0x1.56cfecf1154cbp-1},
    {0x1.ffecf136a559bp+1, -0x1.8349c59f0f7dfp-1, -0x1.4ee40dd45e9b0p-1},
    {0x1.2d97c7f3321d2p+2, -0x1.0000000000000p+0, -0x1.a79394c9e8a0ap-53},  // 3 pi/2
    {0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52, 0x1.0000000000000p+0},   // 2 pi
    {-0x1.a3fefbe6956ecp+0, -0x1.fec0b7170fff6p-1, -0x1.1db8f6d6a512ap-4},  // a shot far down
    {0x1.9000000000000p+6, -0x1.03425b78c4db8p-1, 0x1.b981dbf665fdfp-1},    // 100
};

TEST(trig, gives_the_double_nearest_the_true_value) {
    for (const reference& r : references) {
        double sine = 0, cosine = 0;
        sin_cos(r.x, sine, cosine);
        EXPECT_EQ(sine, r.sine) << std::hexfloat << "sin " << r.x << " gave " << sine;
        EXPECT_EQ(cosine, r.cosine) << std::hexfloat << "cos " << r.x << " gave " << cosine;
        EXPECT_EQ(sine_of(r.x), sine);
        EXPECT_EQ(cosine_of(r.x), cosine);
    }
}

TEST(trig, what_is_not_a_number_gives_not_a_number) {
    for (const double x :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        double sine = 0, cosine = 0;
        sin_cos(x, sine, cosine);
        EXPECT_TRUE(std::isnan(sine)) << x;
        EXPECT_TRUE(std::isnan(cosine)) << x;
    }
}

}  // namespace
