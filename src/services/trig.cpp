// Sine and cosine by double-double arithmetic: the argument is reduced by pi/2, held to about
// 107 bits, the Taylor series of sine and cosine are summed in double-double to far beyond a
// double's precision, and only the final sum is rounded. A double-double is an unevaluated sum
// hi + lo of two doubles with |lo| at most half an ulp of hi. Every operation below is an IEEE
// addition, subtraction, multiplication or division, rounded to nearest; the build keeps the
// compiler from fusing any of them (no contraction into fma), so that they round alike
// everywhere.
#include "services/trig.h"

#include <cmath>

namespace {
struct dd {
    double hi, lo;
};

// a + b exactly, as a rounded sum and its error.
dd two_sum(double a, double b) {
    const double sum = a + b;
    const double b_part = sum - a;
    return {sum, (a - (sum - b_part)) + (b - b_part)};
}

// The same when |a| >= |b|.
dd quick_two_sum(double a, double b) {
    const double sum = a + b;
    return {sum, b - (sum - a)};
}

// Dekker's split of a double into two halves of 26 bits each, whose products are exact.
void split(double a, double& high, double& low) {
    constexpr double splitter = 134217729.0;  // 2^27 + 1
    const double scaled = splitter * a;
    high = scaled - (scaled - a);
    low = a - high;
}

// a * b exactly, as a rounded product and its error.
dd two_product(double a, double b) {
    const double product = a * b;
    double a_high, a_low, b_high, b_low;
    split(a, a_high, a_low);
    split(b, b_high, b_low);
    return {product,
            ((a_high * b_high - product) + a_high * b_low + a_low * b_high) + a_low * b_low};
}

dd operator+(dd a, dd b) {
    dd sum = two_sum(a.hi, b.hi);
    const dd lows = two_sum(a.lo, b.lo);
    sum.lo += lows.hi;
    sum = quick_two_sum(sum.hi, sum.lo);
    sum.lo += lows.lo;
    return quick_two_sum(sum.hi, sum.lo);
}

dd operator*(dd a, dd b) {
    dd product = two_product(a.hi, b.hi);
    product.lo += a.hi * b.lo + a.lo * b.hi;
    return quick_two_sum(product.hi, product.lo);
}

dd operator-(dd a) {
    return {-a.hi, -a.lo};
}

// 1/n! for n = 1..31, each as the double nearest it and the double nearest what is left.
constexpr dd inverse_factorial[] = {
    {1.0, 0.0},                                         // 1/1!
    {0.5, 0.0},                                         // 1/2!
    {0.16666666666666666, 9.25185853854297e-18},        // 1/3!
    {0.041666666666666664, 2.3129646346357427e-18},     // 1/4!
    {0.008333333333333333, 1.1564823173178714e-19},     // 1/5!
    {0.001388888888888889, -5.300543954373577e-20},     // 1/6!
    {0.0001984126984126984, 1.7209558293420705e-22},    // 1/7!
    {2.48015873015873e-05, 2.1511947866775882e-23},     // 1/8!
    {2.7557319223985893e-06, -1.858393274046472e-22},   // 1/9!
    {2.755731922398589e-07, 2.3767714622250297e-23},    // 1/10!
    {2.505210838544172e-08, -1.448814070935912e-24},    // 1/11!
    {2.08767569878681e-09, -1.20734505911326e-25},      // 1/12!
    {1.6059043836821613e-10, 1.2585294588752098e-26},   // 1/13!
    {1.1470745597729725e-11, 2.0655512752830745e-28},   // 1/14!
    {7.647163731819816e-13, 7.03872877733453e-30},      // 1/15!
    {4.779477332387385e-14, 4.399205485834081e-31},     // 1/16!
    {2.8114572543455206e-15, 1.6508842730861433e-31},   // 1/17!
    {1.5619206968586225e-16, 1.1910679660273754e-32},   // 1/18!
    {8.22063524662433e-18, 2.2141894119604265e-34},     // 1/19!
    {4.110317623312165e-19, 1.4412973378659527e-36},    // 1/20!
    {1.9572941063391263e-20, -1.3643503830087908e-36},  // 1/21!
    {8.896791392450574e-22, -7.911402614872376e-38},    // 1/22!
    {3.868170170630684e-23, -8.843177655482344e-40},    // 1/23!
    {1.6117375710961184e-24, -3.6846573564509766e-41},  // 1/24!
    {6.446950284384474e-26, -1.9330404233703465e-42},   // 1/25!
    {2.4795962632247976e-27, -1.2953730964765229e-43},  // 1/26!
    {9.183689863795546e-29, 1.4303150396787322e-45},    // 1/27!
    {3.279889237069838e-30, 1.5117542744029879e-46},    // 1/28!
    {1.1309962886447716e-31, 1.0498015412959506e-47},   // 1/29!
    {3.7699876288159054e-33, 2.5870347832750324e-49},   // 1/30!
    {1.216125041553518e-34, 5.586290567888806e-51},     // 1/31!
};
constexpr int terms = 31;

// pi/2 in three doubles, each the double nearest what the ones before leave.
constexpr double half_pi_1 = 1.5707963267948966, half_pi_2 = 6.123233995736766e-17,
                 half_pi_3 = -1.4973849048591698e-33;
constexpr double two_over_pi = 0.6366197723675814;

// sin r and cos r for |r| <= pi/4 (a little more is fine): Horner's rule over the Taylor series.
// The last terms, r^31 / 31! and r^30 / 30!, are below 1e-36 of the sums. The terms from r^14 on
// add up to less than 1e-13, so they are summed in plain doubles (off by less than 1e-29) and
// only the rest in double-double, which halves the work.
constexpr int first_double_double_term = 14;

void series(dd r, dd& sine, dd& cosine) {
    const dd r2 = r * r;
    // Odd powers: 1/31!, 1/29!, ..., 1/15! in doubles, then 1/13!, ..., 1/3!, 1 in double-double.
    double sine_tail = inverse_factorial[terms - 1].hi;
    for (int n = terms - 2; n > first_double_double_term; n -= 2) {
        sine_tail = inverse_factorial[n - 1].hi - r2.hi * sine_tail;
    }
    dd s{sine_tail, 0.0};
    for (int n = first_double_double_term - 1; n >= 1; n -= 2) {
        s = inverse_factorial[n - 1] + -(r2 * s);
    }
    sine = r * s;
    // Even powers: 1/30!, ..., 1/16! in doubles, then 1/14!, ..., 1/2! in double-double.
    double cosine_tail = inverse_factorial[terms - 2].hi;
    for (int n = terms - 3; n > first_double_double_term; n -= 2) {
        cosine_tail = inverse_factorial[n - 1].hi - r2.hi * cosine_tail;
    }
    dd c{cosine_tail, 0.0};
    for (int n = first_double_double_term; n >= 2; n -= 2) {
        c = inverse_factorial[n - 1] + -(r2 * c);
    }
    cosine = dd{1.0, 0.0} + -(r2 * c);
}
}  // namespace

void sin_cos(double x, double& sine, double& cosine) {
    if (!std::isfinite(x)) {
        sine = cosine = x - x;  // NaN, as the C library gives
        return;
    }
    // x = k pi/2 + r with |r| <= pi/4; the products k * (part of pi/2) are exact.
    const double k = std::nearbyint(x * two_over_pi);
    dd r = dd{x, 0.0} + two_product(-k, half_pi_1);
    r = r + two_product(-k, half_pi_2);
    r = r + two_product(-k, half_pi_3);
    dd s, c;
    series(r, s, c);
    // sin(k pi/2 + r) and cos(k pi/2 + r) by the quarter turn k lands in.
    const long long quarter = static_cast<long long>(std::fmod(k, 4.0));
    switch ((quarter % 4 + 4) % 4) {
        case 0:
            break;
        case 1: {
            const dd t = s;
            s = c;
            c = -t;
            break;
        }
        case 2:
            s = -s;
            c = -c;
            break;
        default: {
            const dd t = s;
            s = -c;
            c = t;
            break;
        }
    }
    // hi is the double nearest hi + lo.
    sine = s.hi + s.lo;
    cosine = c.hi + c.lo;
}

double sine_of(double x) {
    double s, c;
    sin_cos(x, s, c);
    return s;
}

double cosine_of(double x) {
    double s, c;
    sin_cos(x, s, c);
    return c;
}
