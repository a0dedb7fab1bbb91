#include "analyses/rules/OpisNiepowodzenia.h"

#include <QRegularExpression>
#include <QStringList>

namespace orven::analizy {

namespace {

bool slowaSilnika(const QString& akapit)
{
    static const QRegularExpression polskie(QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"));
    static const QRegularExpression dalszaLinia(QStringLiteral("\n-"));
    return !akapit.contains(polskie) || akapit.contains(dalszaLinia);
}

} // namespace

OpisNiepowodzenia opisNiepowodzenia(const QString& komunikat)
{
    static const QString naglowek = QStringLiteral("Błąd połączenia z bazą: ");
    const qsizetype poczatek = komunikat.startsWith(naglowek) ? 0 : komunikat.indexOf(QLatin1Char('\n') + naglowek);
    if (poczatek < 0)
        return {komunikat, {}};
    // The error's text runs from the line after the database's name to the end: the run
    // stopped there.
    const qsizetype koniecLinii = komunikat.indexOf(QLatin1Char('\n'), poczatek + 1);
    if (koniecLinii < 0)
        return {komunikat, {}};
    QStringList nasze, silnika;
    for (const QString& akapit : komunikat.mid(koniecLinii + 1).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts))
        (slowaSilnika(akapit) ? silnika : nasze) << akapit.trimmed();
    QString tekst = komunikat.left(koniecLinii);
    if (!nasze.isEmpty())
        tekst += QLatin1Char('\n') + nasze.join(QStringLiteral("\n\n"));
    return {tekst, silnika.join(QLatin1Char('\n'))};
}

} // namespace orven::analizy
