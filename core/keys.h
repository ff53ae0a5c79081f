#pragma once

// Every key of the store, with the text a read gives when the key is absent.
// Windows and tests name keys only through this table.
struct Key {
    const char *name;
    const char *fallback; // UTF-8; nullptr: an absent key reads as empty text
};

namespace keys {

// Main window position in twips; absent, the window is centred (worked out by the window).
inline constexpr Key Tp{"Tp", nullptr};
inline constexpr Key Lf{"Lf", nullptr};
// Direction: "1" yen to unit, "0" unit to yen.
inline constexpr Key Opt{"Opt", "1"};
// The foreign unit's name.
inline constexpr Key Tuka{"Tuka", "ドル"};
// The keypad alone reads an absent unit as the half-width form.
inline constexpr const char *keypadUnitFallback = "ﾄﾞﾙ";
// The rate, yen per unit, as the slider wrote it at OK, and when that was.
inline constexpr Key Ensoba{"Ensoba", nullptr};
inline constexpr Key Jikoku{"Jikoku", nullptr};
// Rounding multiplier: "1", "10", "100", "1000" or "10000".
inline constexpr Key Sshitei{"Sshitei", "1"};
// Amount memory: "1" on, "0" off; and the two amounts it keeps.
inline constexpr Key Jidokin{"Jidokin", "0"};
inline constexpr Key Text1{"Text1", "0"};
inline constexpr Key Text2{"Text2", "0"};
// The five rate memory slots, M0 ... M4.
inline constexpr Key slots[] = {{"M0", "0"}, {"M1", "0"}, {"M2", "0"}, {"M3", "0"}, {"M4", "0"}};

inline constexpr Key all[] = {Tp,    Lf,    Opt,      Tuka,     Ensoba,   Jikoku,   Sshitei, Jidokin,
                              Text1, Text2, slots[0], slots[1], slots[2], slots[3], slots[4]};

} // namespace keys
