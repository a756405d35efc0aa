// The table suites' entry point: GoogleTest's options, then the lock rules of the
// simulated disk (--lock-rules=posix, the default, or --lock-rules=windows).
#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include "TableTestSupport.h"

// InitGoogleTest takes its own options out of argv, so the loop sees just the rest. The rules must
// be set before RUN_ALL_TESTS, because each SimWorld reads them in its constructor.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    using veskaro::platform::SimLockRules;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--lock-rules=posix") {
            veskaro::tables::testing::setLockRulesUnderTest(SimLockRules::Posix);
        } else if (arg == "--lock-rules=windows") {
            veskaro::tables::testing::setLockRulesUnderTest(SimLockRules::Windows);
        } else {
            std::fprintf(stderr,
                         "unknown option %s (want --lock-rules=posix or --lock-rules=windows)\n",
                         argv[i]);
            // Stops before any test runs, so a misspelled option cannot pass for a run under the
            // default rules.
            return 2;
        }
    }
    std::printf("Lock rules of the simulated disk: %s\n",
                veskaro::tables::testing::lockRulesUnderTest() == SimLockRules::Windows ? "windows"
                                                                                        : "posix");
    return RUN_ALL_TESTS();
}
