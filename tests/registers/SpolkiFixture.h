#pragma once
// Companies for the register and card tests: company 1 (active) with period 1
// (2023, open) and its rates, company 2 (inactive, no periods); a member with
// documents is added by the tests that need one.
#include "RegistersFixture.h"
#include "rules/DaneSpolek.h"

namespace orven::test {

class SpolkiTest : public Stanowisko {
protected:
    void SetUp() override
    {
        Stanowisko::SetUp();
        slowniki();
        wstawSpolki([this](const char* sql) { exec(sql); });
    }

    // A document of the company in a period; `typ` 1 contribution, 100 a bank payment.
    void dokument(int id, int typ, int okres, const char* kwota, const char* doRozl, int rozliczony = 0, int spolka = 1)
    {
        exec(dokumentSpolki(id, typ, okres, kwota, doRozl, rozliczony, spolka));
    }
};

} // namespace orven::test
