// elysium_stand_in.h: our stand-in for the maker's payment class, of which the panel uses only
// the static web-link call "OpenHpLink".
#pragma once

namespace corvane {

constexpr const char* kElysiumClass = "com.quarro.corvane_payment_java.Elysium";

// Adds the class to the simulated Java runtime when the android profile runs and it is not
// there yet; elsewhere the class stays missing, as on a device without the library.
void EnsureElysiumStandIn();

}  // namespace corvane
