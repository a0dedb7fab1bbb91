#pragma once
// Shortcuts on this platform are freedesktop .desktop files.
#include <QString>

namespace orven::instalator {

// The icon file the installer writes beside the programs; launchers name it.
inline constexpr const char* PlikIkony = "Orven.png";

inline constexpr int FolderPulpit = 0; // the desktop
inline constexpr int FolderMenu = 11; // the applications menu

// The folder of a special-folder number: 0 the desktop ($XDG_DESKTOP_DIR, else the
// user's xdg-user-dirs entry, else ~/Desktop), 11 the applications menu
// ($XDG_DATA_HOME/applications, else ~/.local/share/applications); empty when it
// cannot be found (no home folder, unknown number).
QString PobierzFolderSpecjalny(int numer);

// Result codes kept from the shell-link API the messages are keyed on.
enum class WynikSkrotu : unsigned {
    Ok = 0,
    ClassNotReg = 0x80040154,
    OutOfMemory = 0x8007000E,
    InvalidArg = 0x80070057,
    Unexpected = 0x8000FFFF,
    NoAggregation = 0x80040110,
    Fail = 0x80004005,
    NotImpl = 0x80004001,
};
// The user's message for a result code; empty for success.
QString KomunikatSkrotu(unsigned kod);

// Writes the launcher file: Name from the link file's base name, Comment the
// description, Exec the program and its one argument quoted, Path the program's
// folder. Returns the result code; does not show anything.
WynikSkrotu ZapiszSkrot(const QString& opis, const QString& plikSkrotu, const QString& argument,
                        const QString& program);

// As above, then shows the message of a failure; true when the shortcut was saved.
bool UtworzSkrot(const QString& opis, const QString& plikSkrotu, const QString& argument, const QString& program);

// One argument of an Exec line: double-quoted with the Exec escapes, then with the
// general string escapes of the file format.
QString argumentExec(const QString& arg);
// A string value of the file format (Path=, Name=, ...).
QString wartoscTekstowa(const QString& s);

} // namespace orven::instalator
