#pragma once

namespace veyra {

// Lets a screen reader find the program whenever the desktop's accessibility bus is up, also when
// the bus or the reader starts after the program. Qt 6.4 asks once, as the bus appears, whether
// assistive technology is wanted, and never hears it switched on afterwards: a reader started
// later found nothing. Asked to join whenever the bus is there, Qt joins as the bus appears, as
// the desktop's other toolkits do. A choice in the environment stays. Called before the
// application object is made.
void joinAccessibilityBusWhenItAppears();

} // namespace veyra
