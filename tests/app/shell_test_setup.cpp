// The shell's QML tests with their engine setup (shell_test_setup.h).
#include "app/shell_test_setup.h"

#include <QtQuickTest>

QUICK_TEST_MAIN_WITH_SETUP(shell, veyra::test::ShellTestSetup)
