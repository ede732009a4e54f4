#pragma once

// A control of kind Custom whose widget carries this property set to true, straight after a
// field, stands beside that field on its row (an up-down control beside its number), as a
// "..." button does.
inline constexpr char kBesideFieldProperty[] = "besideField";
