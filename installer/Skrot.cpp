/*
 * Builds freedesktop launcher files for the installer and turns their outcome into user messages.
 * PobierzFolderSpecjalny picks the target folder. ZapiszSkrot escapes every value through
 * wartoscTekstowa and argumentExec, writes the file through QSaveFile and marks it executable.
 * UtworzSkrot maps the returned code to text with KomunikatSkrotu, so only that function ever
 * shows anything.
 */
#include "Skrot.h"
#include "platform/ui/Messages.h"
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace orven::instalator {

// An unset or empty HOME, or any number other than FolderPulpit and FolderMenu, gives an empty
// string, which callers must check before building a path.
QString PobierzFolderSpecjalny(int numer)
{
    // Without a home folder there is no desktop or menu of the user to write into.
    if (qEnvironmentVariable("HOME").isEmpty())
        return {};
    switch (numer) {
    case FolderPulpit: {
        // A set XDG_DESKTOP_DIR takes precedence over QStandardPaths; cleanPath removes a trailing
        // slash and doubled separators.
        const QString xdg = qEnvironmentVariable("XDG_DESKTOP_DIR");
        if (!xdg.isEmpty())
            return QDir::cleanPath(xdg);
        // user-dirs.dirs names the desktop in the user's language ("Pulpit").
        return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    }
    case FolderMenu: return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
    default: return {};
    }
}

// The unsigned code is cast to the enum; any value not among the listed cases falls out of the
// switch to the generic message.
QString KomunikatSkrotu(unsigned kod)
{
    switch (static_cast<WynikSkrotu>(kod)) {
    case WynikSkrotu::Ok: return {};
    case WynikSkrotu::ClassNotReg: return QStringLiteral("Niezarejestrowana klasa.");
    case WynikSkrotu::OutOfMemory: return QStringLiteral("Za mało miejsca w pamięci.");
    case WynikSkrotu::InvalidArg: return QStringLiteral("Nieprawidłowy parametr.");
    case WynikSkrotu::Unexpected: return QStringLiteral("Nieoczekiwany błąd.");
    case WynikSkrotu::NoAggregation: return QStringLiteral("Nie można utworzyć klasy.");
    case WynikSkrotu::Fail: return QStringLiteral("Nie można utworzyć skrótu.");
    case WynikSkrotu::NotImpl: return QStringLiteral("Nieobsługiwany interfejs.");
    }
    return QStringLiteral("Nieznany błąd.");
}

// Backslash, newline, tab and carriage return become two-character escapes, while a space becomes
// \s only at index 0, so leading whitespace survives parsing: " a\b" becomes "\sa\\b".
QString wartoscTekstowa(const QString& s)
{
    QString r;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\\'))
            r += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            r += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            r += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            r += QStringLiteral("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            r += QStringLiteral("\\s");
        else
            r += c;
    }
    return r;
}

// Example: 50% becomes "50%%" with the quotes, and a\b becomes "a\\\\b", because the quoting pass
// doubles the backslash and wartoscTekstowa doubles both again.
QString argumentExec(const QString& arg)
{
    // Quoting first, then the general escapes: a backslash ends up as four.
    QString q = QStringLiteral("\"");
    for (QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            q += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            q += QLatin1Char('%'); // a literal percent is not a field code
        q += c;
    }
    q += QLatin1Char('"');
    return wartoscTekstowa(q);
}

WynikSkrotu ZapiszSkrot(const QString& opis, const QString& plikSkrotu, const QString& argument, const QString& program)
{
    const QFileInfo link(plikSkrotu);
    const QFileInfo prog(program);
    // Validation comes first, so a relative path or a link path ending in a separator returns
    // InvalidArg before any folder is created.
    if (!link.isAbsolute() || !prog.isAbsolute() || link.fileName().isEmpty())
        return WynikSkrotu::InvalidArg;
    // mkpath creates missing parent folders and also succeeds when they already exist.
    if (!QDir().mkpath(link.absolutePath()))
        return WynikSkrotu::Fail;
    // Name comes from completeBaseName, so "/x/Orven Start.desktop" gives Name=Orven Start. Exec
    // always holds two quoted words, the program and the argument, which becomes "" when empty.
    const QString tekst = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=")
        + wartoscTekstowa(link.completeBaseName()) + QStringLiteral("\nComment=") + wartoscTekstowa(opis)
        + QStringLiteral("\nExec=") + argumentExec(prog.absoluteFilePath()) + QLatin1Char(' ') + argumentExec(argument)
        + QStringLiteral("\nPath=") + wartoscTekstowa(prog.absolutePath()) + QStringLiteral("\nTerminal=false\n");
    // The Icon line is written only when PlikIkony exists beside the program at the time of
    // writing.
    const QFileInfo ikona(prog.dir().filePath(QString::fromLatin1(PlikIkony)));
    const QString wpis = ikona.exists()
        ? QStringLiteral("Icon=") + wartoscTekstowa(ikona.absoluteFilePath()) + QLatin1Char('\n')
        : QString();
    // QSaveFile replaces plikSkrotu only on commit, so a failed write leaves any earlier launcher
    // in place.
    QSaveFile f(plikSkrotu);
    if (!f.open(QIODevice::WriteOnly))
        return WynikSkrotu::Fail;
    f.write((tekst + wpis).toUtf8());
    if (!f.commit())
        return WynikSkrotu::Fail;
    // Desktop environments start only launchers that are marked executable.
    QFile::setPermissions(plikSkrotu,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther);
    return WynikSkrotu::Ok;
}

bool UtworzSkrot(const QString& opis, const QString& plikSkrotu, const QString& argument, const QString& program)
{
    const WynikSkrotu w = ZapiszSkrot(opis, plikSkrotu, argument, program);
    // Only non-Ok codes yield text, so the message box appears only on failure.
    if (const QString m = KomunikatSkrotu(static_cast<unsigned>(w)); !m.isEmpty())
        orven::ui::ShowMessage(m);
    return w == WynikSkrotu::Ok;
}

} // namespace orven::instalator
