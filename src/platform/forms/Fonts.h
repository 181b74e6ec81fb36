#pragma once

namespace platform::forms {

// Maps the Windows font families named by the stored layouts onto families installed here.
// Call once after the application object exists and before any layout is loaded.
void registerFontSubstitutes();

} // namespace platform::forms
