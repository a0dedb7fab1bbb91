/*
 * Builds the description of the district dictionary list and hands it to the generic SlownikListaZ
 * base. With Tform_pow_edit as its edit window, the base does the listing and the editing.
 */
#include "Fm_powiat.h"

using namespace orven;
using namespace orven::rejestry;

namespace {

SlownikLista::Opis opisPowiatow()
{
    SlownikLista::Opis o;
    o.nazwa = QStringLiteral("form_pow");
    o.tytul = QStringLiteral("Powiaty");
    o.sql = QStringLiteral("SELECT p.ID_POWIAT, p.POWIAT, p.ID_WOJEWODZTWO, w.WOJEWODZTWO, "
                           "CASE WHEN p.UZYTY = 1 THEN 'Tak' ELSE '' END S_UZYTY "
                           "FROM REJ_POWIATOW p LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = p.ID_WOJEWODZTWO");
    o.klucz = QStringLiteral("ID_POWIAT");
    // S_UZYTY is computed in the SQL as 'Tak' when UZYTY is 1 and is named as the usage column.
    // pytanie and odmowa are the delete question and the refusal text that go with it.
    o.kolumnaUzycia = QStringLiteral("S_UZYTY");
    o.pytanie = QStringLiteral("Czy usunąć wybrany powiat?");
    o.odmowa = QStringLiteral("Powiat został użyty.\n\nUsuwanie zablokowane.");
    o.indeks = QStringLiteral("WOJEWODZTWO;POWIAT");
    o.kolumny = {{"WOJEWODZTWO", QStringLiteral("Województwo(1)"), 200, true},
                 {"POWIAT", QStringLiteral("Powiat(2)"), 200, true},
                 {"S_UZYTY", QStringLiteral("Użyty"), 64, false}};
    o.wyczyscPrzyKolumnie = true;
    return o;
}

} // namespace

Tform_pow::Tform_pow(orven::wspolne::Kontekst& k, QWidget* owner) : SlownikListaZ(k, owner, opisPowiatow())
{
    FormCreate();
}
