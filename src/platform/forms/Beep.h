#pragma once

namespace platform::forms {

// The sound a control makes when it refuses a key. Counted, so tests can see a refusal that
// the offscreen platform does not sound.
void beep();
int beepCount();

} // namespace platform::forms
