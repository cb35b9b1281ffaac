#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "Math/Random.h"

using namespace kelo::ruv;

namespace {

// Every test starts without a cached normal deviate and leaves Rand as it found it.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetNormalCache();
        m_saved = Rand.getState();
    }
    void TearDown() override {
        resetNormalCache();
        Rand.setState(m_saved);
    }

private:
    std::int32_t m_saved = 0;
};

std::string write(const RandomDistribution& d) {
    std::ostringstream os;
    os << d;
    return os.str();
}

} // namespace

TEST_F(RandomTest, RawSequence) {
    const struct {
        std::int32_t from, to;
    } steps[] = {{1, 630360016},          {1973272912, 860127133}, {12345, 1461144439},
                 {2147483646, 1517123631}, {0, 0}};
    for (const auto& s : steps) {
        Random r(s.from);
        EXPECT_EQ(r.getRaw(), s.to) << s.from;
        EXPECT_EQ(r.getState(), s.to);
    }
    // Two modular steps by 24112 and 26143 give the same product.
    Random r(987654321);
    std::int64_t x = 987654321;
    for (int i = 0; i < 1000; ++i) {
        x = x * 24112 % 2147483647;
        x = x * 26143 % 2147483647;
        ASSERT_EQ(r.getRaw(), x);
    }
    EXPECT_EQ(Random().getState(), 1973272912);
}

TEST_F(RandomTest, StatesOutsideTheValidRange) {
    // 2^31 - 1 is 0 modulo the prime; negative states read as unsigned. Always in range.
    Random r(2147483647);
    EXPECT_EQ(r.getRaw(), 0);
    for (std::int32_t seed : {-1, -2147483647 - 1, -12345}) {
        Random n(seed);
        const std::uint64_t u = static_cast<std::uint32_t>(seed);
        EXPECT_EQ(static_cast<std::uint64_t>(n.getRaw()), u * 630360016u % 2147483647u) << seed;
        EXPECT_GE(n.getState(), 0);
    }
}

TEST_F(RandomTest, UniformVariate) {
    EXPECT_EQ(Random::rawToUnit(0), 2 * 5.9604645e-8f);
    EXPECT_EQ(Random::rawToUnit(2147483646), 1.0f);
    EXPECT_EQ(Random::rawToUnit(128), 2 * 5.9604645e-8f);
    EXPECT_EQ(Random::rawToUnit(256), 4 * 5.9604645e-8f);
    Random r(1);
    EXPECT_EQ(r.getUnit(), static_cast<float>(((630360016 >> 7) | 1) + 1) * 5.9604645e-8f);
}

TEST_F(RandomTest, NormalSamplerAndSharedCache) {
    Random r(1973272912);
    EXPECT_NEAR(r.getNormal(), -1.4418614f, 2e-6f);
    EXPECT_EQ(r.getState(), 1317664762);
    Random other(5);
    EXPECT_NEAR(other.getNormal(), 1.6464375f, 2e-6f); // the cached partner, from any generator
    EXPECT_EQ(other.getState(), 5);                     // no state change

    const struct {
        std::int32_t seed;
        float first;
        std::int32_t state;
        float cached;
    } cases[] = {{5, -0.7110118f, 1302725709, 2.3451209f}, {99999, -0.3061105f, 239303190, -0.4786379f}};
    for (const auto& c : cases) {
        Random g(c.seed);
        EXPECT_NEAR(g.getNormal(), c.first, 2e-6f) << c.seed;
        EXPECT_EQ(g.getState(), c.state);
        EXPECT_NEAR(g.getNormal(), c.cached, 2e-6f);
        EXPECT_EQ(g.getState(), c.state);
    }
}

TEST_F(RandomTest, NormalSamplerStuckGenerator) {
    Random zero(0); // the fixed point: every pair is rejected, the sampler gives up
    EXPECT_EQ(zero.getNormal(), 0.0f);
    EXPECT_EQ(zero.getNormal(), 0.0f);
}

TEST_F(RandomTest, NormalSamplerMoments) {
    Random r(424242);
    double sum = 0, sq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double v = r.getNormal();
        sum += v;
        sq += v * v;
    }
    EXPECT_NEAR(sum / n, 0.0, 0.03);
    EXPECT_NEAR(sq / n, 1.0, 0.05);
}

TEST_F(RandomTest, KindText) {
    std::ostringstream os;
    os << CRD_NONE << ' ' << CRD_UNIFORM << ' ' << CRD_EXPONENTIAL << ' ' << CRD_NORMAL << ' '
       << static_cast<ContRandDist>(7) << ' ' << static_cast<ContRandDist>(-1);
    EXPECT_EQ(os.str(), "CRD_NONE CRD_UNIFORM CRD_EXPONENTIAL CRD_NORMAL CRD_NONE CRD_NONE");
    std::istringstream is("CRD_NORMAL crd_normal CRD_UNIFORM");
    ContRandDist k = CRD_NONE;
    is >> k;
    EXPECT_EQ(k, CRD_NORMAL);
    is >> k;
    EXPECT_EQ(k, CRD_NONE); // names compare exactly
    is >> k;
    EXPECT_EQ(k, CRD_UNIFORM);
}

TEST_F(RandomTest, DistributionText) {
    EXPECT_EQ(write(RandomDistribution(CRD_NORMAL, 0, 1.5f, false)), "CRD_NORMAL/0/1.5/0");
    EXPECT_EQ(write(RandomDistribution(CRD_UNIFORM, 0.5f, 2, true)), "CRD_UNIFORM/0.5/2/1");
    EXPECT_EQ(write(RandomDistribution(CRD_EXPONENTIAL, 0.1f, 1e6f, false)), "CRD_EXPONENTIAL/0.1/1e+06/0");
    EXPECT_EQ(write(RandomDistribution(static_cast<ContRandDist>(9), 1, 2, false)), "CRD_NONE/1/2/0");
    RandomDistribution nonConst(CRD_UNIFORM, 3, 4, false);
    std::ostringstream os;
    os << nonConst;
    EXPECT_EQ(os.str(), "CRD_UNIFORM/3/4/0");
    EXPECT_EQ(write(RandomDistribution()), "CRD_NONE/1/0/0");

    const struct {
        const char* text;
        ContRandDist kind;
        float a, b;
        bool mirrored, ok;
    } cases[] = {
        {"CRD_EXPONENTIAL/2/0/1", CRD_EXPONENTIAL, 2, 0, true, true},
        {"CRD_GAUSS/1/2/0", CRD_NONE, 1, 2, false, true},
        {"CRD_UNIFORM / 0.25 , -3 x 1", CRD_UNIFORM, 0.25f, -3, true, true}, // blanks, any separators
        {"CRD_NORMAL/abc/5/1", CRD_NORMAL, 9, 9, true, false},               // a fails: rest kept
        {"CRD_NORMAL/4/5", CRD_NORMAL, 4, 5, true, false},                   // mirrored missing
        {"CRD_NORMAL/4/5/2", CRD_NORMAL, 4, 5, true, false},                 // not a 0/1 flag
        {"CRD_NORMAL/1e99/5/0", CRD_NORMAL, 9, 9, true, false},              // out of float range
        {"CRD_UNIFORM", CRD_UNIFORM, 9, 9, true, false},                     // no separator at all
        {"", CRD_NONE, 9, 9, true, false},
    };
    for (const auto& c : cases) {
        RandomDistribution d(CRD_EXPONENTIAL, 9, 9, true);
        std::istringstream is(c.text);
        is >> d;
        EXPECT_EQ(d.kind, c.kind) << c.text;
        EXPECT_EQ(d.a, c.a) << c.text;
        EXPECT_EQ(d.b, c.b) << c.text;
        EXPECT_EQ(d.mirrored, c.mirrored) << c.text;
        EXPECT_EQ(!is.fail(), c.ok) << c.text;
    }
}

TEST_F(RandomTest, OverlongKindText) {
    // 63 characters are taken as the kind; the stream then fails and the numbers stay.
    const std::string text = "CRD_UNIFORM" + std::string(200, 'x') + "/1/2/1";
    RandomDistribution d(CRD_NORMAL, 7, 8, false);
    std::istringstream is(text);
    is >> d;
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(d.kind, CRD_NONE);
    EXPECT_EQ(d.a, 7.0f);
    EXPECT_EQ(d.b, 8.0f);
    EXPECT_FALSE(d.mirrored);

    const std::string exact = "CRD_NORMAL" + std::string(53, ' ') + "/1/2/1"; // 63 before the '/'
    std::istringstream ok(exact);
    ok >> d;
    EXPECT_FALSE(ok.fail());
    EXPECT_EQ(d.kind, CRD_NORMAL);
    EXPECT_EQ(d.b, 2.0f);
}

TEST_F(RandomTest, SamplingDrawsFromRand) {
    const std::int32_t seed = 1973272912;
    const struct {
        RandomDistribution dist;
    } cases[] = {{{CRD_NONE, 3, 9, false}},        {{CRD_UNIFORM, 2, 6, false}},   {{CRD_EXPONENTIAL, 1.5f, 0, false}},
                 {{CRD_NORMAL, 10, 0.5f, false}},  {{static_cast<ContRandDist>(5), 3, 4, false}}};
    for (const auto& c : cases) {
        // The expected value, drawn by hand from a copy of the generator.
        Random ref(seed);
        float expected = 0;
        switch (c.dist.kind) {
        case CRD_NONE: expected = c.dist.a; break;
        case CRD_UNIFORM: expected = c.dist.a + (c.dist.b - c.dist.a) * ref.getUnit(); break;
        case CRD_EXPONENTIAL: expected = -c.dist.a * std::log(ref.getUnit()); break;
        case CRD_NORMAL:
            expected = c.dist.a + c.dist.b * ref.getNormal();
            resetNormalCache();
            break;
        default: break;
        }
        Rand.setState(seed);
        EXPECT_EQ(c.dist.sample(), expected) << c.dist.kind;
        EXPECT_EQ(Rand.getState(), ref.getState()) << c.dist.kind;
        resetNormalCache();
    }
    // Mirrored: one more draw; the sign flips unless u > 0.5. CRD_NONE draws it too.
    for (std::int32_t s : {1, 2, 3, 4, 5, 6, 7, 8}) {
        Rand.setState(s);
        Random ref(s);
        const float u = ref.getUnit();
        EXPECT_EQ(RandomDistribution(CRD_NONE, 2, 0, true).sample(), u > 0.5f ? 2.0f : -2.0f) << s;
        EXPECT_EQ(Rand.getState(), ref.getState());
    }
    // Uniform samples stay within [a, b]; exponential ones are finite and positive.
    Rand.setState(777);
    for (int i = 0; i < 1000; ++i) {
        const float v = RandomDistribution(CRD_UNIFORM, -1, 1, false).sample();
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
        const float e = RandomDistribution(CRD_EXPONENTIAL, 2, 0, false).sample();
        ASSERT_TRUE(std::isfinite(e));
        ASSERT_GE(e, 0.0f);
    }
    // A normal distribution of zero width is its mean.
    EXPECT_EQ(RandomDistribution(CRD_NORMAL, 4, 0, false).sample(), 4.0f);
}

TEST_F(RandomTest, TrueRandomRanges) {
    for (int i = 0; i < 200; ++i) {
        const float r = TrueRandom::random();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        const int b = TrueRandom::between(3, 9);
        ASSERT_GE(b, 3);
        ASSERT_LE(b, 9);
        const float f = TrueRandom::between(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_FALSE(TrueRandom::doIt(0.00001f));
    EXPECT_FALSE(TrueRandom::doIt(-1.0f));
    EXPECT_TRUE(TrueRandom::doIt(1.5f));
    unsigned char buffer[16];
    EXPECT_TRUE(TrueRandom::random(buffer, sizeof(buffer)));
    EXPECT_EQ(TrueRandom::between(-2147483647 - 1, 2147483647) >= -2147483647 - 1, true); // no overflow
}
