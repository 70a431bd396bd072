// The long random undo round trip, run by hand: any seeds, any length. For each failing seed it
// shrinks the sequence to a short one that still fails and prints it, ready to paste into a test.
//
//   undo_roundtrip [--seeds N] [--first S] [--length L] [--all] [--no-shrink] [--log]
//   undo_roundtrip --steps "kind:seed;kind:seed;..." [--log]
//
// --seeds runs N seeds from S (default 200 from 1) of L steps (default 60); --all takes in the
// kinds the suite holds back while their known faults are mended; --log prints each run's
// commands; --steps runs the steps given (as a shrunk sequence prints them) and nothing else.
#include "app/MathReportSinks.h"
#include "scene/Document.h"
#include "support/TestEnvironment.h"
#include "tests/roundtrip/RoundTripSeeds.h"
#include "tests/roundtrip/UndoRoundTrip.h"

#include <QApplication>
#include <QDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // What runs outside the main window works on a world document of its own.
    Document document;
    SetCurrentDocument(&document);
    uint32_t seeds = 200, first = 1;
    int length = 60;
    bool all = false, shrink = true, log = false;
    std::vector<RoundTripStep> given;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : "0"; };
        if (a == "--seeds")
            seeds = static_cast<uint32_t>(std::stoul(next()));
        else if (a == "--first")
            first = static_cast<uint32_t>(std::stoul(next()));
        else if (a == "--length")
            length = std::stoi(next());
        else if (a == "--all")
            all = true;
        else if (a == "--no-shrink")
            shrink = false;
        else if (a == "--log")
            log = true;
        else if (a == "--steps") {
            std::string list = next();
            for (size_t at = 0; at < list.size();) {
                const size_t end = std::min(list.find(';', at), list.size());
                const std::string item = list.substr(at, end - at);
                const size_t colon = item.rfind(':');
                if (colon != std::string::npos)
                    given.push_back(
                        {item.substr(0, colon), static_cast<uint32_t>(std::stoul(item.substr(colon + 1)))});
                at = end + 1;
            }
        } else {
            std::fprintf(stderr,
                         "usage: undo_roundtrip [--seeds N] [--first S] [--length L] [--all] [--no-shrink] "
                         "[--log] [--steps \"kind:seed;...\"]\n");
            return 2;
        }
    }
    QApplication app(argc, argv);
    ConnectMathReports();
    QDir().mkpath(TestEnvironment::ProgramFolder());
    qputenv("ORVANE_PROGRAM_FOLDER", TestEnvironment::ProgramFolder().toLocal8Bit());
    qputenv("ORVANE_SETTINGS_FILE", TestEnvironment::SettingsFile().toLocal8Bit());

    if (!given.empty()) {
        const RoundTripResult result = UndoRoundTrip::Run(given);
        for (const std::string& line : result.log)
            std::printf("%s\n", line.c_str());
        std::printf("%s\n", result.passed ? "passed" : result.failure.c_str());
        return result.passed ? 0 : 1;
    }
    const std::set<std::string> excluded = all ? std::set<std::string>{} : KindsHeldBack();
    int failures = 0;
    std::map<std::string, int> recorded;
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t seed = first; seed < first + seeds; ++seed) {
        const std::vector<RoundTripStep> steps = UndoRoundTrip::RandomSteps(seed, length, excluded);
        RoundTripResult result = UndoRoundTrip::Run(steps);
        for (const auto& [name, n] : result.recorded)
            recorded[name] += n;
        if (log)
            for (const std::string& line : result.log)
                std::printf("%s\n", line.c_str());
        if (result.passed) {
            std::printf("seed %u: passed\n", seed);
            std::fflush(stdout);
            continue;
        }
        ++failures;
        std::printf("seed %u: FAILED\n%s\n", seed, result.failure.c_str());
        if (shrink) {
            RoundTripResult smallest;
            const std::vector<RoundTripStep> small = UndoRoundTrip::Shrink(steps, smallest);
            std::printf("shrunk to %zu steps:\n%s%s\n", small.size(), UndoRoundTrip::Describe(small).c_str(),
                        smallest.failure.c_str());
        }
        std::fflush(stdout);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\n%d of %u seeds failed, %.1f s\ncommands checked:\n", failures, seeds, seconds);
    for (const auto& [name, n] : recorded)
        std::printf("  %6d  %s\n", n, name.c_str());
    return failures == 0 ? 0 : 1;
}
