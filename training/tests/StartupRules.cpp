#include "employee/EmpWindowRules.h"
#include "testsupport/reports/ReportsTest.h"

// Every training report test runs with the page rule start-up installs, so that a form offers and a
// report reads what it does for the user in the program.
namespace {
[[maybe_unused]] const bool kTrainingStartupRulesSet = (ReportsTest::StartupRules() = &RegisterHiddenColumnRule, true);
} // namespace
