#pragma once

#include <QString>

#include <cstdint>

// Every key of the store, with the text a read gives when the key is absent.
// Windows and tests name keys only through this table.
struct Key {
    const char *name;
    const char *fallback; // UTF-8; nullptr: an absent key reads as empty text
};

// A key whose stored text means a T: settings::value() reads it by the one
// rule for T (numtext's, for the numbers; nothing where the text is not one)
// and gives the text itself for a QString. Every value is text on disk.
template <class T>
struct TypedKey : Key {};

namespace keys {

// Main window position in twips, written as it closes; absent, the window is
// centred (worked out by the window).
inline constexpr TypedKey<double> Tp{{"Tp", nullptr}};
inline constexpr TypedKey<double> Lf{{"Lf", nullptr}};
// Direction: "1" yen to unit, "0" unit to yen; the main window writes it, the
// keypad reads it for its prompt.
inline constexpr TypedKey<std::int16_t> Opt{{"Opt", "1"}};
// The foreign unit's name: the unit command and closing write it, every window reads it.
inline constexpr TypedKey<QString> Tuka{{"Tuka", "ドル"}};
// The keypad alone reads an absent unit as the half-width form.
inline constexpr const char *keypadUnitFallback = "ﾄﾞﾙ";
// The rate, yen per unit, as the slider wrote it at OK, and when that was
// (the rate window writes both; the main window converts by the rate).
inline constexpr TypedKey<double> Ensoba{{"Ensoba", nullptr}};
inline constexpr TypedKey<QString> Jikoku{{"Jikoku", nullptr}};
// Rounding multiplier: "1", "10", "100", "1000" or "10000"; the decimal-place
// dialog writes it, the main window rounds by it.
inline constexpr TypedKey<double> Sshitei{{"Sshitei", "1"}};
// Amount memory: "1" on, "0" off; and the two amounts it keeps (the main window's).
inline constexpr TypedKey<std::int16_t> Jidokin{{"Jidokin", "0"}};
inline constexpr TypedKey<QString> Text1{{"Text1", "0"}};
inline constexpr TypedKey<QString> Text2{{"Text2", "0"}};
// The five rate memory slots, M0 ... M4 (the rate window's).
inline constexpr TypedKey<QString> slots[] = {
    {{"M0", "0"}}, {{"M1", "0"}}, {{"M2", "0"}}, {{"M3", "0"}}, {{"M4", "0"}}};

inline constexpr Key all[] = {Tp,    Lf,    Opt,      Tuka,     Ensoba,   Jikoku,   Sshitei, Jidokin,
                              Text1, Text2, slots[0], slots[1], slots[2], slots[3], slots[4]};

} // namespace keys
