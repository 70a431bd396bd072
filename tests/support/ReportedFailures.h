#pragma once

#include <functional>
#include <gtest/gtest-spi.h>
#include <string>
#include <vector>

// The failures statement reports, by message, kept from the test that runs it: for the tests of
// the test support, whose point is that a fault fails its test.
inline std::vector<std::string> ReportedFailures(const std::function<void()>& statement) {
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        statement();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.emplace_back(results.GetTestPartResult(i).message());
    return messages;
}
