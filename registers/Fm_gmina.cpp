/*
 * Builds the commune list window by handing a description to the generic dictionary list base,
 * which shows the query's rows in the listed columns and opens Tform_gmina_edit for a single row.
 */
#include "Fm_gmina.h"

using namespace orven;
using namespace orven::rejestry;

namespace {

SlownikLista::Opis opis()
{
    SlownikLista::Opis o;
    o.nazwa = QStringLiteral("form_gmina");
    o.tytul = QStringLiteral("Gminy");
    // Left joins keep a commune whose district or voivodeship row is missing, with empty names.
    // S_UZYTA turns the UZYTA flag into 'Tak' or an empty text. Ordering by voivodeship, then
    // district, then commune groups the communes under their regions.
    o.sql = QStringLiteral("SELECT g.ID_GMINA, g.GMINA, g.ID_POWIAT, p.POWIAT, p.ID_WOJEWODZTWO, w.WOJEWODZTWO, "
                           "CASE WHEN g.UZYTA = 1 THEN 'Tak' ELSE '' END S_UZYTA "
                           "FROM REJ_GMIN g LEFT JOIN REJ_POWIATOW p ON p.ID_POWIAT = g.ID_POWIAT "
                           "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = p.ID_WOJEWODZTWO "
                           "ORDER BY w.WOJEWODZTWO, p.POWIAT, g.GMINA");
    o.klucz = QStringLiteral("ID_GMINA");
    // The usage column pairs with the refusal text below: a row whose S_UZYTA reads 'Tak' is the
    // case that refusal message describes.
    o.kolumnaUzycia = QStringLiteral("S_UZYTA");
    o.pytanie = QStringLiteral("Czy usunąć wybraną gminę?");
    o.odmowa = QStringLiteral("Gmina została użyta.\n\nUsuwanie zablokowane.");
    o.kolumny = {{"GMINA", QStringLiteral("Gmina"), 200, true},
                 {"POWIAT", QStringLiteral("Powiat"), 200, false},
                 {"WOJEWODZTWO", QStringLiteral("Województwo"), 200, false},
                 {"S_UZYTA", QStringLiteral("Użyta"), 64, false}};
    return o;
}

} // namespace

Tform_gmina::Tform_gmina(orven::wspolne::Kontekst& k, QWidget* owner) : SlownikListaZ(k, owner, opis())
{
    FormCreate();
}
