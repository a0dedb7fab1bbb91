/*
 * Describes the voivodeship dictionary for the shared dictionary list and creates the list from
 * that description. The query sets UZYTE to 'Tak' for used rows, which the list checks before it
 * allows a delete. The list is sorted on the client by name.
 */
#include "Fm_wojewodztwa.h"
#include "window/UslugiOkien.h"

using namespace orven;
using namespace orven::rejestry;

namespace {

SlownikLista::Opis opisWojewodztw()
{
    SlownikLista::Opis o;
    o.nazwa = QStringLiteral("form_woj");
    o.tytul = QStringLiteral("Rejestr województw");
    // UZYTE is 'Tak' only when UZYTY is 1, so any other value, null included, lets the row be
    // deleted.
    o.sql = QStringLiteral("SELECT w.ID_WOJEWODZTWO, w.WOJEWODZTWO, "
                           "CASE WHEN w.UZYTY = 1 THEN 'Tak' ELSE '' END UZYTE "
                           "FROM REJ_WOJEWODZTW w");
    o.klucz = QStringLiteral("ID_WOJEWODZTWO");
    o.kolumnaUzycia = QStringLiteral("UZYTE");
    o.pytanie = QStringLiteral("Czy usunąć wybrane województwo?");
    o.odmowa = QStringLiteral("Województwo zostało użyte.\n\nUsuwanie zablokowane.");
    o.indeks = QStringLiteral("WOJEWODZTWO;");
    o.kolumny
        = {{"WOJEWODZTWO", QStringLiteral("Województwo"), 250, true}, {"UZYTE", QStringLiteral("Użyte"), 64, false}};
    // Only this list keeps its transaction on "Odśwież".
    o.restartTransakcji = false;
    o.wyczyscPrzyKolumnie = true;
    return o;
}

} // namespace

Tform_woj::Tform_woj(orven::wspolne::Kontekst& k, QWidget* owner) : SlownikListaZ(k, owner, opisWojewodztw())
{
    // Replaces the do-nothing activation that the SlownikLista constructor sets, so this list is
    // refreshed whenever the window is activated.
    zachowanie().aktywacja = PrzyAktywacji::Odswiez;
    okna::setGridKeyField(DBGrid1, QStringLiteral("id_wojewodztwo"));
    // FormCreate opens the list, so it must come after the key field and the behaviour are set.
    FormCreate();
}
