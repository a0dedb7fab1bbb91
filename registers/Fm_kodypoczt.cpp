/*
 * Builds the postal-code list window from a description handed to the generic dictionary list
 * base, with Tform_kody_edit as the editor of a single row.
 */
#include "Fm_kodypoczt.h"

using namespace orven;
using namespace orven::rejestry;

namespace {

SlownikLista::Opis opisKodow()
{
    SlownikLista::Opis o;
    o.nazwa = QStringLiteral("form_kody");
    o.tytul = QStringLiteral("Kody pocztowe");
    // District and voivodeship come from the locality's stored copies.
    o.sql = QStringLiteral("SELECT m.ID_KODY, m.KOD_POCZTOWY, m.POCZTA, m.ULICA, m.MIEJSCOWOSC, m.ID_GMINA, "
                           "m.ID_POWIAT, m.ID_WOJEWODZTWO, g.GMINA, p.POWIAT, w.WOJEWODZTWO, "
                           "CASE WHEN m.UZYTY = 1 THEN 'Tak' ELSE '' END S_UZYTY "
                           "FROM REJ_MIEJSCOWOSCI m LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
                           "LEFT JOIN REJ_POWIATOW p ON p.ID_POWIAT = m.ID_POWIAT "
                           "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = m.ID_WOJEWODZTWO "
                           "ORDER BY m.KOD_POCZTOWY, m.MIEJSCOWOSC, m.POCZTA");
    o.klucz = QStringLiteral("ID_KODY");
    // This is the usage column that the refusal text below describes: rows showing 'Tak' are the
    // used ones.
    o.kolumnaUzycia = QStringLiteral("S_UZYTY");
    o.pytanie = QStringLiteral("Czy usunąć wybrany kod pocztowy?");
    o.odmowa = QStringLiteral("Kod pocztowy został użyty.\n\nUsuwanie zablokowane.");
    o.kolumny = {{"KOD_POCZTOWY", QStringLiteral("Kod pocztowy"), 90, false},
                 {"POCZTA", QStringLiteral("Poczta"), 150, false},
                 {"ULICA", QStringLiteral("Ulica"), 150, false},
                 {"MIEJSCOWOSC", QStringLiteral("Miejscowość"), 150, false},
                 {"S_UZYTY", QStringLiteral("Użyty"), 64, false},
                 {"GMINA", QStringLiteral("Gmina"), 150, false},
                 {"POWIAT", QStringLiteral("Powiat"), 150, false},
                 {"WOJEWODZTWO", QStringLiteral("Województwo"), 150, false}};
    // Unlike the commune list's description, this one sets blokujSiatkePrzyPoprawie.
    o.blokujSiatkePrzyPoprawie = true;
    return o;
}

} // namespace

Tform_kody::Tform_kody(orven::wspolne::Kontekst& k, QWidget* owner) : SlownikListaZ(k, owner, opisKodow())
{
    FormCreate();
}
