#pragma once
// The demo's virtual time moves on only once every loopback answer is in and handled and the kit's
// queue is empty, so each answer is handled at the same virtual moment on every run, however slowly
// the machine answers in real time.
#include "platform/foundation/ManualExecutor.h"

// Runs the queues at the current virtual time until nothing awaits an answer; false when an answer
// is still missing after the real-time bound.
bool settle(platform::ManualExecutor& executor);

// Moves virtual time forward by `seconds` in steps of at most a tenth of a second, settling before
// each step and after the last, so a request made during a step is answered before the next.
void advanceSettled(platform::ManualExecutor& executor, double seconds);
