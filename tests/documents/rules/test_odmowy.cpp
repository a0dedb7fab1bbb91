// A rule saying no arrives as Odmowa, a database that fails as DbError: a caller can
// tell the two apart, and one that shows both the same way catches their base Error.
#include "tests/documents/RozliczeniaFixture.h"
#include "common/FiltryZapisane.h"
#include "common/Odmowa.h"
#include "documents/rules/DokTypy.h"
#include "documents/rules/GenerowanieOdsetek.h"
#include "documents/rules/ZapisGenerowanych.h"
#include "platform/data/DbError.h"
#include "registers/rules/ZapisSpolki.h"
#include <functional>

using namespace orven;
using namespace orven::test;
using namespace orven::wspolne;

namespace {

// Whoever else works on the database: a second workstation with a short lock wait.
struct Stanowisko {
    Connection c;
    explicit Stanowisko(const QString& sciezka)
    {
        ConnectionParams p = test::embeddedParams(sciezka);
        p.lockTimeoutSeconds = 1;
        c.open(p);
    }
};

struct Przypadek {
    const char* co;
    bool odmowa; // the rule says no (else the database failed)
    std::function<void(Connection&, const QString& sciezka)> akcja;
};

const Przypadek kPrzypadki[] = {
    {"interest run in the closed period", true,
     [](Connection& c, const QString&) {
         dokumenty::ParametryOdsetek p;
         p.idSpolki = 1;
         p.idOkres = kOkresZamkniety;
         p.dataWp = QDate(2025, 6, 30);
         p.dataPlatnosci = QDate(2025, 7, 14);
         UnitOfWork u(c);
         dokumenty::GenerowanieOdsetek(c).generuj(u, p);
     }},
    {"the same run held by another workstation", true,
     [](Connection& c, const QString& sciezka) {
         Stanowisko drugie(sciezka);
         Transaction jego(drugie.c);
         jego.start();
         dokumenty::ZablokujGenerowanie(jego, dokumenty::Odsetki, kOkres, 1, QStringLiteral("odsetek"));
         Transaction moja(c);
         moja.start();
         dokumenty::ZablokujGenerowanie(moja, dokumenty::Odsetki, kOkres, 1, QStringLiteral("odsetek"));
     }},
    {"a bank account without its number", true,
     [](Connection& c, const QString&) {
         rejestry::NowyRachunek r;
         r.konto = QStringLiteral("  "); // the mask's blanks
         UnitOfWork u(c);
         rejestry::dodajRachunek(u, 1, r);
     }},
    {"a stored filter of too many conditions", true,
     [](Connection& c, const QString&) {
         QVector<PozycjaFiltru> pozycje(FiltryZapisane::kMaksPozycji + 1);
         FiltryZapisane(c).zapisz(0, QStringLiteral("Filtr"), QStringLiteral("1=1"), QStringLiteral("1"),
                                  QStringLiteral("form_dok"), QStringLiteral("DBGrid1"), pozycje);
     }},
    {"a company whose key is taken", false,
     [](Connection& c, const QString&) {
         UnitOfWork u(c);
         Query(u, QStringLiteral("INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD) VALUES (1, 'Druga', 'D')")).exec();
     }},
    {"a connection gone", false,
     [](Connection& c, const QString&) {
         Transaction tr(c);
         tr.start();
         c.close();
         Query(tr, QStringLiteral("SELECT 1 FROM RDB$DATABASE")).exec();
     }},
};

class Odmowy : public RozliczeniaDb { };

TEST_F(Odmowy, RefusalsAndDatabaseFailuresArriveAsTheirOwnTypes)
{
    for (const Przypadek& p : kPrzypadki) {
        SCOPED_TRACE(p.co);
        // Each case on its own connection: the last one closes it.
        Connection c;
        c.open(test::embeddedParams(sciezka));
        bool zlapany = false;
        try {
            p.akcja(c, sciezka);
        } catch (const Error& e) {
            zlapany = true;
            EXPECT_EQ(dynamic_cast<const Odmowa*>(&e) != nullptr, p.odmowa) << e.text().toStdString();
            EXPECT_EQ(dynamic_cast<const DbError*>(&e) != nullptr, !p.odmowa) << e.text().toStdString();
            EXPECT_FALSE(e.text().isEmpty());
        }
        EXPECT_TRUE(zlapany);
    }
}

} // namespace
