# The runner's pure parts, the same in every build: hit testing, the window's frame and placement
# text, taskbar progress, UTF-16 conversion, the window channel's calls and the hand-over of a second
# start's arguments.
set(VEYRA_RUNNER_SHARED_SOURCES
  activation.cpp
  hit_test.cpp
  taskbar_progress.cpp
  utf8.cpp
  window_calls.cpp
  window_frame.cpp
)
