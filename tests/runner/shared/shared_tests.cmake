# The tests of the runner's pure parts, built natively and for Windows (run under Wine).
set(VEYRA_RUNNER_SHARED_TESTS
  activation_test.cpp
  hit_test_test.cpp
  taskbar_progress_test.cpp
  utf8_test.cpp
  window_calls_test.cpp
  window_frame_test.cpp
)
