#pragma once
// Companies on a fresh database, for the rules that read and write them: company 1
// (active, managing commune 100 "Gąbin") with period 1 (2023, open) and its rates,
// company 2 (inactive, no periods), and member 1; a member's documents are added by
// the tests that need them. Nothing else of the dictionaries is there: no rule here
// reads more than the commune's name.
#include "DaneSpolek.h"
#include "DwaStanowiska.h"

namespace orven::test {

class SpolkiDb : public DwaStanowiska {
protected:
    void SetUp() override
    {
        DwaStanowiska::SetUp();
        exec("INSERT INTO REJ_GMIN (ID_GMINA, GMINA) VALUES (100, 'Gąbin')");
        exec(
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (1, 'Kowalski', 'Jan', 1000, '5')");
        wstawSpolki([this](const char* sql) { exec(sql); });
    }

    // A document of member 1 in a period; `typ` 1 contribution, 100 a bank payment.
    void dokument(int id, int typ, int okres, const char* kwota, const char* doRozl, int rozliczony = 0, int spolka = 1)
    {
        exec(dokumentSpolki(id, typ, okres, kwota, doRozl, rozliczony, spolka));
    }
};

} // namespace orven::test
