// The mouse wheel in steps: movement adds up until it reaches one step of 48 (a wheel line).
#pragma once

namespace ossivane::app {

inline constexpr float kWheelStep = 48.0f;

// The value of a wheel movement of `lines` lines.
float wheel_value(double lines);

// Adds a wheel value to the accumulator. Returns 0 while the sum stays below one step;
// otherwise the accumulator restarts from 0 and the result is -1 (up, a positive sum) or +1
// (down): never more than one step per movement, however fast the wheel.
int accumulate_wheel(float& accumulator, float value);

}  // namespace ossivane::app
