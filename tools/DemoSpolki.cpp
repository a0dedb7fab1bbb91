/*
 * Prepares the demo companies across two databases. UDX_SYS first gets the print analysis groups,
 * the graphic type, the analyses and their templates, which wypelnijWydrukiUdx then rewrites in
 * full, all committed before ORVEN is touched. In ORVEN, companies with odd ids get a minimum
 * contribution, every company gets print definitions through dodajDefinicje, and each company's
 * oldest period is closed by the closing rule with a dialog that accepts everything. The summary
 * counts the definitions added and the periods closed.
 */
#include "tools/DemoSpolki.h"
#include "tools/Demo.h"
#include "tools/DemoWydrukiUdx.h"
#include "registers/rules/DefinicjeWydrukow.h"
#include "registers/rules/ZamykanieOkresu.h"
#include "platform/data/Sql.h"

using namespace orven::rejestry;

namespace orven::schemat {

namespace {

// The demo's clerk agrees to everything the closing asks.
struct Zgoda : RozmowaZamkniecia {
    // Every question the closing asks is answered yes. The other callbacks drop their messages.
    bool pytaj(const QString&) override { return true; }
    void informuj(const QString&) override { }
    void komunikat(const QString&) override { }
    void pokazNierozliczone() override { }
};

// Pairs one analysis (id, group, name) with one of its templates. An analysis with two templates
// appears twice in kSzablony.
struct SzablonUdx {
    int idAn;
    int grupa;
    const char* analiza;
    int idRaport;
    const char* raport;
};

// Graphic analyses (type 2) of the three report groups with their templates.
const SzablonUdx kSzablony[] = {
    {901, ZrodloSkladki, "Nakaz płatniczy składki", 9011, "Wzór z przekazem"},
    {901, ZrodloSkladki, "Nakaz płatniczy składki", 9012, "Wzór skrócony"},
    {902, ZrodloWezwania, "Wezwanie do zapłaty", 9021, "Wzór urzędowy"},
    {903, ZrodloUpomnienia, "Upomnienie", 9031, "Wzór z kosztami"},
};

void wzoryUdx(const ConnectionParams& udxSys)
{
    Connection c;
    c.open(udxSys);
    Transaction tr(c);
    tr.start();
    Query gr(tr,
             QStringLiteral("UPDATE OR INSERT INTO DEF_AN_GR (ID_AN_GR, GRUPA) VALUES (:ID, :N) MATCHING (ID_AN_GR)"));
    const QPair<int, QString> grupy[] = {{ZrodloSkladki, QStringLiteral("Składki")},
                                         {ZrodloWezwania, QStringLiteral("Wezwania")},
                                         {ZrodloUpomnienia, QStringLiteral("Upomnienia")}};
    for (const auto& g : grupy)
        gr.bind("ID", Value(g.first)).bind("N", Value(g.second)).exec();
    Query typ(tr,
              QStringLiteral("UPDATE OR INSERT INTO DEF_AN_TYP (ID_AN_TYP, TYP) VALUES (2, :T) MATCHING (ID_AN_TYP)"));
    typ.bind("T", Value(QStringLiteral("Graficzna"))).exec();
    Query an(
        tr,
        QStringLiteral("UPDATE OR INSERT INTO DEF_AN (ID_AN, ID_AN_TYP, ID_AN_GR, PROSTA, NAZWA, ID_ZAPYTANIA_WYN, "
                       "DO_TABELI, LOG_OFF, AKTYWNA) VALUES (:ID, 2, :GR, 1, :N, 0, 0, 1, 1) MATCHING (ID_AN)"));
    Query rap(tr,
              QStringLiteral("UPDATE OR INSERT INTO DEF_AN_RAPORTY (ID_AN_RAPORT, ID_AN, NAZWA_RAP, AKTYWNY) "
                             "VALUES (:ID, :AN, :N, 1) MATCHING (ID_AN_RAPORT)"));
    for (const SzablonUdx& s : kSzablony) {
        an.bind("ID", Value(s.idAn)).bind("GR", Value(s.grupa)).bind("N", Value(QString::fromUtf8(s.analiza))).exec();
        rap.bind("ID", Value(s.idRaport))
            .bind("AN", Value(s.idAn))
            .bind("N", Value(QString::fromUtf8(s.raport)))
            .exec();
    }
    // Deletes and rewrites the rows of analyses 901–903 and their templates upserted above, in the
    // same transaction. The groups and the type stay.
    wypelnijWydrukiUdx(tr, kDemoOrvenRegistryId);
    tr.commit();
    c.close();
}

} // namespace

DemoSpolkiSummary fillDemoCompanies(const ConnectionParams& orven, const ConnectionParams& udxSys)
{
    DemoSpolkiSummary sum;
    wzoryUdx(udxSys);

    Connection c;
    c.open(orven);
    QVector<int> spolki;
    int najstarszy = 0;
    {
        Transaction tr(c);
        tr.start();
        Query q(tr, QStringLiteral("SELECT ID_SPOLKI FROM SPOLKI ORDER BY ID_SPOLKI"));
        q.open();
        while (q.next())
            spolki << q.value(0).toInt();
        q.close();
        // The oldest period across all companies, by DATA_OD. It is 0 when there are no periods,
        // and then nothing is closed.
        const Row r = Query(tr, QStringLiteral("SELECT FIRST 1 ID_OKRES FROM DOK_OKRES ORDER BY DATA_OD")).fetchOne();
        najstarszy = r.isEmpty() ? 0 : r[0].toInt();
        // Every other company charges a minimum contribution.
        Query min(tr, QStringLiteral("UPDATE SPOLKI_OKR SET MIN_KWOTA_SKL = :M WHERE ID_SPOLKI = :S"));
        Query czy(
            tr,
            QStringLiteral("UPDATE SPOLKI SET CZY_MIN_KWOTA = 1, MIN_KWOTA_SKL_PODSTAWA = :P WHERE ID_SPOLKI = :S"));
        for (int s : spolki) {
            // Only odd company ids get the minimum of 15 and its basis text.
            if (s % 2 != 1)
                continue;
            min.bind("M", Value(Money::fromInt(15))).bind("S", Value(s)).exec();
            czy.bind("P", Value(QStringLiteral("Uchwała Walnego Zgromadzenia Spółki w sprawie minimalnej składki.")))
                .bind("S", Value(s))
                .exec();
        }
        // Print definitions through the card's own rule.
        for (int s : spolki)
            for (const SzablonUdx& w : kSzablony)
                if (w.idRaport != 9012 || s % 2 == 0)
                    if (dodajDefinicje(
                            tr, s,
                            {w.grupa, w.idAn, w.idRaport,
                             QString::fromUtf8(w.analiza) + QStringLiteral(" - ") + QString::fromUtf8(w.raport)})
                        == DodanieDefinicji::Dodano)
                        ++sum.printDefinitions;
        // The short template 9012 is offered only to even company ids. A definition counts only
        // when dodajDefinicje reports Dodano, so ones already present add nothing.
        tr.commit();
    }
    // The oldest period is closed the way a clerk closes it, which opens its
    // balances in the next one.
    ZamykanieOkresu zamykanie(c);
    Zgoda zgoda;
    // A closing that reports Zamknieto is counted. Any other result with a non-empty blad() aborts
    // with DbError. Other outcomes pass silently.
    for (int s : spolki)
        if (najstarszy > 0 && zamykanie.zamknij({}, s, najstarszy, zgoda) == ZamykanieOkresu::Wynik::Zamknieto)
            ++sum.closedPeriods;
        else if (!zamykanie.blad().isEmpty())
            throw DbError(zamykanie.blad());
    c.close();
    return sum;
}

} // namespace orven::schemat
