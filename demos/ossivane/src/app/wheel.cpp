/*
 * Converts wheel lines into values and folds them into selection steps, one each time the sum
 * reaches a step.
 */
#include "app/wheel.hpp"

#include <cmath>

namespace ossivane::app {

float wheel_value(double lines) { return static_cast<float>(lines * kWheelStep); }

int accumulate_wheel(float& accumulator, float value) {
  if (value == 0.0f) return 0;
  accumulator += value;
  if (std::fabs(accumulator) < kWheelStep) return 0;
  const float sum = accumulator;
  accumulator = 0.0f;
  // For example, values of 30 and then 30 sum to 60: the accumulator resets and the result is -1.
  return sum > 0.0f ? -1 : 1;
}

}  // namespace ossivane::app
