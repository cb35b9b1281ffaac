#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <unistd.h>

#include "Core/SystemInfo.h"

using namespace kelo::ruv;

TEST(SystemInfo, HostAndCounters) {
    ISystemInfo* a = systemInfo();
    EXPECT_EQ(a, systemInfo());
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(a->getComputerName(), host[0] ? std::string(host) : std::string("unknown"));
    EXPECT_EQ(&a->getComputerName(), &a->getComputerName()); // cached
    EXPECT_EQ(a->getMemoryUsage(), 0u);
    unsigned int x = 5, y = 6;
    a->getMemoryInfo(x, y);
    EXPECT_EQ(x, 0u);
    EXPECT_EQ(y, 0u);
    EXPECT_FALSE(a->getIsDebuggerInstalled());
    (void)a->getNumberOfPageFaults();
}

TEST(SystemInfo, DateTimeText) {
    std::tm t{};
    t.tm_year = 2005 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    EXPECT_EQ(formatLocalDateTime(std::mktime(&t)), "2005-03-07 14:05:09");

    // The text is formed safely on other threads too.
    std::string fromThread;
    std::thread th([&] { fromThread = systemInfo()->getDateTimeString(); });
    th.join();
    EXPECT_TRUE(std::regex_match(fromThread, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")));
}

TEST(SystemInfo, StatisticsFileNames) {
    std::string s = "a b:c-d.txt";
    convertToValidFilename(&s);
    EXPECT_EQ(s, "a_b_c_d.txt");
    std::string keep = "dir/sub\\x_1.Bin";
    convertToValidFilename(&keep);
    EXPECT_EQ(keep, "dir/sub\\x_1.Bin");
    convertToValidFilename(nullptr);

    const std::string perf = makePerfFilename("stats_");
    EXPECT_EQ(perf.rfind("stats_2446_", 0), 0u);
    EXPECT_TRUE(std::regex_match(perf, std::regex("stats_2446_[A-Za-z0-9._]+_[0-9]{4}_[0-9]{2}_[0-9]{2}_[0-9]{2}_[0-9]{2}_[0-9]{2}")))
        << perf;
    const std::string bin = makeFilename("stats_");
    EXPECT_EQ(bin.substr(bin.size() - 4), ".bin");

    std::string out = "x";
    EXPECT_FALSE(registry->getStringErrorCheck(RKC_LocalMachine, "key", out));
    EXPECT_TRUE(registry->getString(RKC_CurrentUser, "key").empty());
}
