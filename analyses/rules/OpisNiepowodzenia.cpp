/*
 * Builds failure descriptions and database errors that name what failed while carrying their cause
 * along. polacz joins two texts with a newline and drops an empty one. zPrzyczyna copies the
 * cause's codes and its shown flag onto the new error. bladNazwany puts the engine's words into
 * the detail, while bladKroku keeps the cause's whole text in the message.
 */
#include "analyses/rules/OpisNiepowodzenia.h"

namespace orven::analizy {

namespace {

// For example: polacz("", "B") is "B", polacz("A", "") is "A", and polacz("A", "B") is "A", a
// newline, then "B".
QString polacz(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    return b.isEmpty() ? a : a + QLatin1Char('\n') + b;
}

// The cause's code, detail and whether it was told, on the error that names it.
DbError zPrzyczyna(const QString& tekst, const DbError* przyczyna, const QString& szczegoly)
{
    DbError e(tekst, przyczyna ? przyczyna->gdsCode() : 0, przyczyna ? przyczyna->sqlCode() : 0);
    e.withDetail(szczegoly);
    // Carried over so that a failure the clerk was already told of does not raise a second box.
    if (przyczyna && przyczyna->shown())
        e.markShown();
    return e;
}

} // namespace

OpisNiepowodzenia OpisNiepowodzenia::z(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return {db->text(), db->detail(), db->shown()};
    // Any other exception gives its what() text, no detail, and counts as not shown.
    return {QString::fromUtf8(e.what()), {}, false};
}

QString OpisNiepowodzenia::calosc() const { return polacz(tekst, szczegoly); }

void OpisNiepowodzenia::dodaj(const OpisNiepowodzenia& o)
{
    tekst = polacz(tekst, o.tekst);
    szczegoly = polacz(szczegoly, o.szczegoly);
    // Shown once either part was shown.
    pokazany = pokazany || o.pokazany;
}

DbError bladNazwany(const QString& zdanie, const std::exception& przyczyna)
{
    const auto* db = dynamic_cast<const DbError*>(&przyczyna);
    const QString nasze = db ? db->ownText() : QString::fromUtf8(przyczyna.what());
    return zPrzyczyna(polacz(zdanie, nasze), db, db ? db->engineWords() : QString());
}

DbError bladPolaczenia(const QString& nazwaBazy, const std::exception& przyczyna)
{
    return bladNazwany(QStringLiteral("Błąd połączenia z bazą: ") + nazwaBazy, przyczyna);
}

// Without a database cause the detail is empty and both codes are zero.
DbError bladKroku(const QString& zdanie, const std::exception& przyczyna)
{
    const auto* db = dynamic_cast<const DbError*>(&przyczyna);
    return zPrzyczyna(zdanie + QLatin1Char('\n') + (db ? db->text() : QString::fromUtf8(przyczyna.what())), db,
                      db ? db->detail() : QString());
}

} // namespace orven::analizy
