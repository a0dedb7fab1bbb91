// Settling a payment against a receivable: the proposal and the amounts checks as
// tables of cases, then the settle step and the unpinning on real databases.
#include "tests/documents/RozliczeniaFixture.h"
#include "documents/rules/Rozliczanie.h"
#include "platform/data/UnitOfWork.h"

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::test;

namespace {

// ---- pure rules ------------------------------------------------------------

TEST(Propozycja, SplitsThePaymentBetweenRepaymentAndInterest)
{
    struct Case {
        const char* name;
        const char* P;
        const char* N;
        const char* I;
        const char* splata;
        const char* odsetki;
        const char* suma;
    } cases[] = {
        {"payment covers both", "1000", "700", "12.34", "700", "12.34", "712.34"},
        {"payment exactly both", "712.34", "700", "12.34", "700", "12.34", "712.34"},
        {"payment covers the interest only in part of the receivable", "300", "700", "12.34", "287.66", "12.34", "300"},
        {"payment equal to the interest", "12.34", "700", "12.34", "0", "12.34", "12.34"},
        {"payment below the interest", "10", "700", "12.34", "10", "0", "10"},
        // the dialog refuses a repayment above the receivable: never proposed
        {"payment below the interest, receivable smaller still", "10", "5", "12.34", "5", "0", "5"},
        {"no interest", "1000", "700", "0", "700", "0", "700"},
    };
    // Besides the expected values, every case must keep two bounds: the repayment is at most N and
    // the sum is at most P.
    for (const Case& c : cases) {
        const PropozycjaRozliczenia p = ProponujRozliczenie(kw(c.P), kw(c.N), kw(c.I));
        EXPECT_EQ(p.kwotaSplaty, kw(c.splata)) << c.name;
        EXPECT_EQ(p.odsetki, kw(c.odsetki)) << c.name;
        EXPECT_EQ(p.suma, kw(c.suma)) << c.name;
        EXPECT_LE(p.kwotaSplaty, kw(c.N)) << c.name;
        EXPECT_LE(p.suma, kw(c.P)) << c.name;
    }
}

// ZPoprawka adds the small correction before TekstKwoty rounds to two decimals. The result uses a
// comma and drops trailing zeros, so 700 shows as "700" and 287.6 as "287,6".
TEST(Propozycja, ShownWithTheCorrectionAndWithoutTrailingZeros)
{
    struct Case {
        const char* kwota;
        const char* tekst;
    } cases[] = {
        {"700", "700"},       {"12.34", "12,34"},   {"287.66", "287,66"},
        {"287.6", "287,6"},   {"12.345", "12,35"}, // the half goes up through the correction
        {"12.335", "12,34"},  {"12.3449", "12,34"}, // 12.3449 + 0.0000999999975 stays below the half
        {"12.3549", "12,35"}, // exact decimal would give 12.36 (half to even)
    };
    for (const Case& c : cases)
        EXPECT_EQ(TekstKwoty(ZPoprawka(kw(c.kwota), 0.0001f)), QString::fromLatin1(c.tekst)) << c.kwota;
    // TekstKwoty2 always shows two decimals, and an empty Money shows as "0,00".
    EXPECT_EQ(TekstKwoty2(kw("105.5")), QStringLiteral("105,50"));
    EXPECT_EQ(TekstKwoty2(Money()), QStringLiteral("0,00"));
}

// The dialog's refusal of a text that is no amount, naming its field.
const char kZlaSplata[] = "Pole \"Kwota spłaty\": Nieprawidłowa wartość.";
const char kZleOdsetki[] = "Pole \"Odsetki\": Nieprawidłowa wartość.";

// Checks the texts typed into the repayment and interest fields when a field is left, against P
// 300 and N 700. The result is either a refusal naming a field or the sum. pole is compared only
// for refused cases.
TEST(KwotyDialogu, LeavingTheRepaymentField)
{
    const Money P = kw("300"), N = kw("700");
    struct Case {
        const char* name;
        const char* splata;
        const char* odsetki;
        const char* odmowa; // nullptr: accepted
        PoleKwot pole;
        const char* suma;
    } cases[] = {
        {"typed repayment and interest", "100", "5,5", nullptr, PoleKwot::Splata, "105.50"},
        // The repayment is read as every amount field reads it: grosze at most. The
        // interest is rounded to grosze, half to even, as typed.
        {"interest with more decimals is rounded up", "100", "5,555", nullptr, PoleKwot::Odsetki, "105.56"},
        {"interest half way rounds to the even grosz", "100", "5,545", nullptr, PoleKwot::Odsetki, "105.54"},
        {"repayment of a tenth of a grosz", "0,001", "0", kZlaSplata, PoleKwot::Splata, nullptr},
        {"repayment with a point and three decimals", "1.234", "0", kZlaSplata, PoleKwot::Splata, nullptr},
        {"repayment in the display form", "123,40 zł", "0", nullptr, PoleKwot::Splata, "123.40"},
        {"not a number", "abc", "0", kZlaSplata, PoleKwot::Splata, nullptr},
        {"empty", "", "0", kZlaSplata, PoleKwot::Splata, nullptr},
        {"negative", "-5", "0", kZlaSplata, PoleKwot::Splata, nullptr},
        {"above the receivable", "700,01", "0", komunikatRozliczenia::kSplataPonadNaleznosc, PoleKwot::Splata, nullptr},
        {"interest not a number", "100", "x", kZleOdsetki, PoleKwot::Odsetki, nullptr},
        {"interest empty", "100", "", kZleOdsetki, PoleKwot::Odsetki, nullptr},
        // The figures no amount field takes.
        {"repayment below a grosz", "5,555", "0", kZlaSplata, PoleKwot::Splata, nullptr},
        {"exponent", "1e3", "0", kZlaSplata, PoleKwot::Splata, nullptr},
        {"minus zero", "-0", "0", kZlaSplata, PoleKwot::Splata, nullptr},
        {"ten to the fourteenth", "100000000000000", "0", kZlaSplata, PoleKwot::Splata, nullptr},
        {"grouped with three decimals", "12 345,678", "0", kZlaSplata, PoleKwot::Splata, nullptr},
        {"emoji", "\U0001F600", "0", kZlaSplata, PoleKwot::Splata, nullptr},
        {"interest of ten to the fourteenth", "100", "100000000000000", kZleOdsetki, PoleKwot::Odsetki, nullptr},
        {"interest in exponent form", "100", "1e3", kZleOdsetki, PoleKwot::Odsetki, nullptr},
        {"sum above the payment", "290", "10,01", komunikatRozliczenia::kSumaPonadSplate, PoleKwot::Odsetki, nullptr},
    };
    // For example, "290" with "10,01" sums to 300.01, above P = 300. That is refused on the
    // interest field, while "700,01" is refused as above N.
    for (const Case& c : cases) {
        const OcenaKwot o = SprawdzWyjscie(QString::fromUtf8(c.splata), QString::fromUtf8(c.odsetki), P, N);
        if (!c.odmowa) {
            EXPECT_FALSE(o.odmowa) << c.name << ": " << o.odmowa.value_or(QString()).toStdString();
            EXPECT_EQ(o.suma, kw(c.suma)) << c.name;
        } else {
            ASSERT_TRUE(o.odmowa) << c.name;
            EXPECT_EQ(*o.odmowa, QString::fromUtf8(c.odmowa)) << c.name;
            EXPECT_EQ(o.pole, c.pole) << c.name;
        }
    }
    // Above the receivable: the field is reset to it.
    EXPECT_EQ(SprawdzWyjscie(QStringLiteral("800"), QStringLiteral("0"), P, N).nowaSplata, N);
}

// SprawdzRozlicz reads both fields itself and also takes the shown counter-document's open amount.
// A repayment must fit both that amount and N.
TEST(KwotyDialogu, RozliczReadsTheFieldsThemselves)
{
    const Money P = kw("300"), N = kw("700");
    struct Case {
        const char* name;
        const char* splata;
        const char* odsetki;
        const char* pokazany; // the shown counter-document's open amount
        const char* odmowa;
    } cases[] = {
        {"as proposed", "287,66", "12,34", "700", nullptr},
        {"sum above the payment", "290", "12,34", "700", komunikatRozliczenia::kSumaWieksza},
        {"repayment above the shown document", "250", "0", "200", komunikatRozliczenia::kSplataWieksza},
        {"repayment above the receivable though the shown payment is larger", "290", "0", "1000", nullptr},
        {"interest rounded to grosze", "287,66", "12,335", "700", nullptr},
        {"negative interest", "100", "-1", "700", kZleOdsetki},
        {"not a number", "1.2.3", "0", "700", kZlaSplata},
    };
    for (const Case& c : cases) {
        // For example, 250 against a shown 200 is refused as kSplataWieksza, while 290 against a
        // shown 1000 passes because it is still within N = 700.
        const OcenaKwot o
            = SprawdzRozlicz(QString::fromUtf8(c.splata), QString::fromUtf8(c.odsetki), P, N, kw(c.pokazany));
        if (c.odmowa) {
            ASSERT_TRUE(o.odmowa) << c.name;
            EXPECT_EQ(*o.odmowa, QString::fromUtf8(c.odmowa)) << c.name;
        } else {
            EXPECT_FALSE(o.odmowa) << c.name << ": " << o.odmowa.value_or(QString()).toStdString();
            EXPECT_EQ(o.suma, o.kwotaSplaty + o.odsetki) << c.name;
        }
    }
    // What is written is the interest rounded, and the sum with it.
    const OcenaKwot r = SprawdzRozlicz(QStringLiteral("287,66"), QStringLiteral("12,335"), P, N, kw("700"));
    EXPECT_EQ(r.odsetki, kw("12.34"));
    EXPECT_EQ(r.suma, kw("300"));
    // A receivable smaller than the repayment is refused even when the shown payment is larger.
    const OcenaKwot o = SprawdzRozlicz(QStringLiteral("250"), QStringLiteral("0"), kw("300"), kw("200"), kw("300"));
    ASSERT_TRUE(o.odmowa);
    EXPECT_EQ(*o.odmowa, QString::fromUtf8(komunikatRozliczenia::kSplataPonadNaleznosc));
}

// ---- the settle step on a database -------------------------------------------

class Rozliczanie : public RozliczeniaDb {
protected:
    // Settles `idSplaty` (the source) against the receivable, the proposal accepted as it is.
    RozliczeniePary::Wynik rozliczJakProponowano(Transaction& tr, int idSplaty,
                                                 PropozycjaRozliczenia* propozycja = nullptr, Money* odsetki = nullptr,
                                                 int idOkres = 0)
    {
        // Loads the source and the receivable, prepares the pair, and settles with exactly the
        // proposed repayment and interest. It can also hand back the proposal and the pair's
        // interest. The transaction is left for the caller to commit or roll back.
        const auto zrodlo = WczytajDokumentRozliczany(tr, idSplaty);
        const auto nal = WczytajDokumentRozliczany(tr, kNaleznosc);
        RozliczeniePary para(tr);
        para.przygotuj(*zrodlo, *nal, idOkres);
        const PropozycjaRozliczenia p = para.propozycja();
        if (propozycja)
            *propozycja = p;
        if (odsetki)
            *odsetki = para.odsetki();
        return para.rozlicz(p.kwotaSplaty, p.odsetki);
    }
};

TEST_F(Rozliczanie, TableOfPaymentsThenUnpinningRestoresEverything)
{
    // The receivable is 730 and the interest 12. zwrot is the payment minus the interest: 1000 -
    // 12 = 988, 742 - 12 = 730, 300 - 12 = 288. In the partial case the receivable keeps 730 - 288
    // = 442 open, which also becomes the interest document's base.
    struct Case {
        const char* name;
        const char* wplata;
        const char* splata; // proposed and accepted repayment
        const char* odsetki; // interest of 60 days at 0.20
        const char* naleznoscPo; // receivable's open amount after
        int naleznoscStan;
        const char* wplataPo;
        int wplataStan;
        const char* zwrot; // KwotaDoRozliczenia on return
        const char* podstawaPo; // ODS_KWOTA_DO_ROZL, nullptr: no interest document
    } cases[] = {
        {"payment above receivable and interest", "1000", "730", "12", "0", 2, "258", 1, "988", "0"},
        {"payment equal to receivable and interest", "742", "730", "12", "0", 2, "0", 2, "730", "0"},
        {"payment below the receivable", "300", "288", "12", "442", 1, "0", 2, "288", "442"},
        {"receipt smaller than the interest", "10", "10", "0", "720", 1, "0", 2, "10", nullptr},
    };
    // Each case uses a new payment id from 201 up. Every case ends by unpinning, which restores
    // the receivable to 730, so all cases can share kNaleznosc.
    int id = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        wplata(id, c.wplata, "2026-05-31");
        Transaction tr(*conn);
        tr.start();
        PropozycjaRozliczenia p;
        const RozliczeniePary::Wynik w = rozliczJakProponowano(tr, id, &p);
        // Committed before the checks, because stan and the committed queries read committed data.
        tr.commit();
        EXPECT_EQ(p.kwotaSplaty, kw(c.splata));
        EXPECT_EQ(p.odsetki, kw(c.odsetki));
        EXPECT_EQ(w.kwotaDoRozliczenia, kw(c.zwrot));
        EXPECT_EQ(stan(kNaleznosc).otwarte, kw(c.naleznoscPo));
        EXPECT_EQ(stan(kNaleznosc).rozliczony, c.naleznoscStan);
        EXPECT_EQ(stan(id).otwarte, kw(c.wplataPo));
        EXPECT_EQ(stan(id).rozliczony, c.wplataStan);
        // The interest document is checked column by column. It is of kind 2 and holds the
        // interest. It is settled at once (state 2, nothing open) and refers to the receivable
        // through both ODS_ links. Its base is the receivable's remaining amount. It is dated on
        // the payment date and lies in period kOkres, with a number assigned.
        if (c.podstawaPo) {
            ASSERT_NE(w.idDokOdsetek, 0);
            const ResultSet ods = rowsCommitted(
                *conn,
                QStringLiteral(
                    "SELECT ID_DOK_TYP, ODSETKI, KWOTA_DO_ROZL, ROZLICZONY, AUTO_ODSETKI, ODS_ID_DOK, ODS_ID_DOK_ORYG, "
                    "ODS_KWOTA_DO_ROZL, DATA_DOK, OPIS, CZY_ODSETKI, CZY_KWOTA, NAL, ID_OKRES, NR_DOK FROM DOK WHERE "
                    "ID_DOK = :ID"),
                {{"ID", w.idDokOdsetek}});
            ASSERT_EQ(ods.rows.size(), 1);
            const Row& r = ods.rows[0];
            EXPECT_EQ(r.value(0).toInt(), 2);
            EXPECT_EQ(r.value(1).toMoney(), kw(c.odsetki));
            EXPECT_EQ(r.value(2).toMoney(), Money());
            EXPECT_EQ(r.value(3).toInt(), 2);
            EXPECT_EQ(r.value(4).toInt(), 1);
            EXPECT_EQ(r.value(5).toInt(), kNaleznosc);
            EXPECT_EQ(r.value(6).toInt(), kNaleznosc);
            EXPECT_EQ(r.value(7).toMoney(), kw(c.podstawaPo));
            EXPECT_EQ(r.value(8).toDate(), QDate(2026, 5, 31));
            EXPECT_EQ(r.value(9).toString(), QStringLiteral("Nr dok.: SKL 1/2026"));
            EXPECT_EQ(r.value(10).toInt(), 1);
            EXPECT_EQ(r.value(11).toInt(), 0);
            EXPECT_EQ(r.value(12).toInt(), 1);
            EXPECT_EQ(r.value(13).toInt(), kOkres);
            EXPECT_FALSE(r.value(14).toString().isEmpty());
            EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK_POZ WHERE ID_DOK = %1 AND ID_DZIALKI = 101 "
                                         "AND ID_DOK_TYP_DOK = 2 AND ID_DOK_TYP_POZ = 1")
                              .arg(w.idDokOdsetek)),
                      1);
            // The payment settles the interest document for exactly the interest, in a settlement
            // row of its own.
            EXPECT_EQ(
                scalarCommitted(*conn,
                                QStringLiteral("SELECT KWOTA FROM ROZRACHUNKI WHERE ID_NAL = %1 AND ID_SPLATA = %2")
                                    .arg(w.idDokOdsetek)
                                    .arg(id))
                    .toMoney(),
                kw(c.odsetki));
        } else {
            EXPECT_EQ(w.idDokOdsetek, 0);
            EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 2")), 0);
        }
        // The repayment itself is a separate settlement row between the receivable and the
        // payment.
        EXPECT_EQ(
            scalarCommitted(
                *conn, QStringLiteral("SELECT KWOTA FROM ROZRACHUNKI WHERE ID_NAL = 101 AND ID_SPLATA = %1").arg(id))
                .toMoney(),
            kw(c.splata));

        // Unpinning the payment: every amount and state as before, the interest document gone.
        Transaction tu(*conn);
        tu.start();
        // Unpinning from the payment's side deletes the interest document, if there is one.
        // Nothing is rebased, since period 10 is still open.
        const WynikRozpiecia u = RozepnijSplaty(tu, id);
        tu.commit();
        EXPECT_EQ(u.usunieteOdsetki.size(), c.podstawaPo ? 1 : 0);
        EXPECT_TRUE(u.przeliczoneOdsetki.isEmpty());
        EXPECT_EQ(stan(kNaleznosc).otwarte, kw("730"));
        EXPECT_EQ(stan(kNaleznosc).rozliczony, 0);
        EXPECT_EQ(stan(id).otwarte, kw(c.wplata));
        EXPECT_EQ(stan(id).rozliczony, 0);
        EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI")), 0);
        EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 2")), 0);
        EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK_POZ WHERE ID_DOK_TYP_DOK = 2")), 0);
    }
}

// Two settlements share one uncommitted transaction. The second must see the first one's interest
// document and remainder, not just committed data.
TEST_F(Rozliczanie, SecondSettlementBeforeCommitNeverChargesTheSameDaysTwice)
{
    wplata(201, "300", "2026-05-31");
    wplata(202, "500", "2026-06-30");
    Transaction tr(*conn);
    tr.start();
    Money i1, i2;
    PropozycjaRozliczenia p2;
    rozliczJakProponowano(tr, 201, nullptr, &i1);
    const RozliczeniePary::Wynik w2 = rozliczJakProponowano(tr, 202, &p2, &i2);
    EXPECT_EQ(i1, kw("12"));
    // From May 31 (the first interest document) on 442: 29 days = 3.5118; read from
    // committed data only it would start again on March 31: 18.00.
    EXPECT_EQ(i2, kw("3.51"));
    // The first settlement leaves 730 - 288 = 442, and the second repays all of it.
    EXPECT_EQ(p2.kwotaSplaty, kw("442"));
    // 500 - 3.51 = 496.49 is returned for settling, and 500 - 442 - 3.51 = 54.49 stays open on
    // payment 202.
    EXPECT_EQ(w2.kwotaDoRozliczenia, kw("496.49"));
    tr.commit();
    EXPECT_EQ(stan(kNaleznosc).otwarte, Money());
    EXPECT_EQ(stan(kNaleznosc).rozliczony, 2);
    EXPECT_EQ(stan(202).otwarte, kw("54.49"));
    EXPECT_EQ(stan(202).rozliczony, 1);
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 2 AND AUTO_ODSETKI = 1")), 2);

    // Unpinning the receivable takes both settlements and both interest documents back.
    Transaction tu(*conn);
    tu.start();
    // Unpinning from the receivable's side undoes both payments and deletes both interest
    // documents.
    const WynikRozpiecia u = RozepnijSplaty(tu, kNaleznosc);
    tu.commit();
    EXPECT_EQ(u.usunieteOdsetki.size(), 2);
    EXPECT_EQ(stan(kNaleznosc).otwarte, kw("730"));
    EXPECT_EQ(stan(kNaleznosc).rozliczony, 0);
    EXPECT_EQ(stan(201).otwarte, kw("300"));
    EXPECT_EQ(stan(201).rozliczony, 0);
    EXPECT_EQ(stan(202).otwarte, kw("500"));
    EXPECT_EQ(stan(202).rozliczony, 0);
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI")), 0);
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 2")), 0);
}

// After settling payment 201, period 10 is closed. The interest document in it must then be kept
// and rebased rather than deleted.
TEST_F(Rozliczanie, InterestKeptInAClosedPeriodIsRebasedOnUnpinning)
{
    wplata(201, "300", "2026-05-31");
    Transaction tr(*conn);
    tr.start();
    const RozliczeniePary::Wynik w = rozliczJakProponowano(tr, 201);
    tr.commit();
    execCommitted(*conn, QStringLiteral("UPDATE SPOLKI_OKR SET ZAMKNIETY = 1 WHERE ID_OKRES = 10"));

    Transaction tu(*conn);
    tu.start();
    const WynikRozpiecia u = RozepnijSplaty(tu, 201);
    tu.commit();
    // The kept document is reported in przeliczoneOdsetki rather than in usunieteOdsetki.
    ASSERT_EQ(u.przeliczoneOdsetki, QVector<int> {w.idDokOdsetek});
    // Kept and open again; later interest runs on the whole receivable, not on 442.
    EXPECT_EQ(scalarCommitted(*conn,
                              QStringLiteral("SELECT ODS_KWOTA_DO_ROZL FROM DOK WHERE ID_DOK = %1").arg(w.idDokOdsetek))
                  .toMoney(),
              kw("730"));
    EXPECT_EQ(stan(w.idDokOdsetek).otwarte, kw("12"));
    EXPECT_EQ(stan(w.idDokOdsetek).rozliczony, 0);
    EXPECT_EQ(stan(kNaleznosc).otwarte, kw("730"));
    EXPECT_EQ(stan(201).otwarte, kw("300"));
}

// Against payment 1000 and receivable 730, each case must be refused. Nothing may be written, and
// the caller's earlier change in the same transaction must survive.
TEST_F(Rozliczanie, RefusalsWriteNothing)
{
    wplata(201, "1000", "2026-05-31");
    struct Case {
        const char* name;
        const char* splata;
        const char* odsetki;
        int idOkres;
        const char* tekst; // the start of the refusal
    } cases[] = {
        {"repayment above the open amount", "730.01", "0", 0, "Kwota pozostała do rozliczenia dokumentu SKL 1/2026"},
        {"sum above the payment", "730", "270.01", 0, "Kwota pozostała do rozliczenia dokumentu BP 201/2026"},
        {"negative repayment", "-1", "0", 0, kZlaSplata},
        {"interest document in a closed period", "730", "12", kOkresZamkniety, komunikatRozliczenia::kOkresZamkniety},
    };
    for (const Case& c : cases) {
        Transaction tr(*conn);
        tr.start();
        // The caller's earlier work in the same transaction stays.
        Query(tr, "UPDATE DOK SET OPIS = 'przed' WHERE ID_DOK = 101").exec();
        RozliczeniePary para(tr);
        para.przygotuj(*WczytajDokumentRozliczany(tr, 201), *WczytajDokumentRozliczany(tr, kNaleznosc), c.idOkres);
        try {
            para.rozlicz(kw(c.splata), kw(c.odsetki));
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const OdmowaRozliczenia& e) {
            EXPECT_TRUE(e.tekst().startsWith(QString::fromUtf8(c.tekst))) << c.name << ": " << e.tekst().toStdString();
        }
        // Read inside tr, so uncommitted rows written before the refusal would be counted.
        Query q(tr,
                "SELECT (SELECT COUNT(*) FROM ROZRACHUNKI), (SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 2), "
                "(SELECT KWOTA_DO_ROZL FROM DOK WHERE ID_DOK = 201), (SELECT OPIS FROM DOK WHERE ID_DOK = 101) "
                "FROM RDB$DATABASE");
        const Row r = q.fetchOne();
        EXPECT_EQ(r.value(0).toInt(), 0) << c.name;
        EXPECT_EQ(r.value(1).toInt(), 0) << c.name;
        EXPECT_EQ(r.value(2).toMoney(), kw("1000")) << c.name;
        EXPECT_EQ(r.value(3).toString(), QStringLiteral("przed")) << c.name;
        // The rollback removes 'przed', so each case starts from committed data.
        tr.rollback();
    }
}

// Two connections to the same database file. B prepares against the receivable's 730, then A
// settles 300 against it and commits. B's settle must be refused rather than over-settle.
TEST_F(Rozliczanie, StaleAmountsOfAnotherWorkstationAreRefused)
{
    wplata(201, "300", "2026-05-31");
    wplata(202, "1000", "2026-05-31");
    Connection b;
    b.open(orven::test::embeddedParams(sciezka));
    Transaction ta(*conn), tb(b);
    ta.start();
    tb.start();
    // B reads the receivable open at 730 and proposes before A commits.
    RozliczeniePary paraB(tb);
    paraB.przygotuj(*WczytajDokumentRozliczany(tb, 202), *WczytajDokumentRozliczany(tb, kNaleznosc), 0);
    const PropozycjaRozliczenia pB = paraB.propozycja();
    EXPECT_EQ(pB.kwotaSplaty, kw("730"));
    // A repays 288, which leaves 442 open.
    rozliczJakProponowano(ta, 201);
    ta.commit();
    try {
        paraB.rozlicz(pB.kwotaSplaty, pB.odsetki);
        ADD_FAILURE() << "over-settled";
    } catch (const OdmowaRozliczenia& e) {
        // The refusal quotes the receivable's current open amount, 442,00, and not the 730 that B
        // read.
        EXPECT_TRUE(e.tekst().contains(QStringLiteral("442,00"))) << e.tekst().toStdString();
    }
    tb.commit();
    // Nothing from B's attempt was written: the receivable keeps 442 and payment 202 is untouched.
    EXPECT_EQ(stan(kNaleznosc).otwarte, kw("442"));
    EXPECT_EQ(stan(202).otwarte, kw("1000"));
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI WHERE ID_SPLATA = 202")), 0);
}

TEST_F(Rozliczanie, CounterDocumentsListShowsTheOpenAmountOnce)
{
    wplata(201, "300", "2026-05-31");
    Transaction tr(*conn);
    tr.start();
    // Payment 201 of 300 pays 12 interest and repays 288, leaving 442 open.
    rozliczJakProponowano(tr, 201); // 288 repaid, 442 open
    // A second payment settled partly against the same receivable, so the list from
    // the receivable's side shows it with its linking amount.
    wplata(202, "1000", "2026-05-31");
    tr.commit();
    Transaction t2(*conn);
    t2.start();
    {
        RozliczeniePary para(t2);
        para.przygotuj(*WczytajDokumentRozliczany(t2, 202), *WczytajDokumentRozliczany(t2, kNaleznosc), 0);
        // Two settlements of 110.50 each take 221 off the receivable, leaving 442 - 221 = 221.
        // Payment 202 keeps 1000 - 221 = 779.
        para.rozlicz(kw("110.50"), Money());
        para.rozlicz(kw("110.50"), Money()); // two rows linking the same pair
    }
    t2.commit();
    // From the payment 202: the receivable once, remaining = its open amount 221, which
    // is also what the rows link: taken off a second time it would be 0 and the row gone.
    t2.start();
    Query q(t2, SqlPozycjiRozliczenia());
    // Lists the counter-documents of payment 202 for member 1 and company 1, seen from the
    // payment's side (CZY_NALEZNOSC 0).
    q.bind("ID_DOK", 202).bind("ID_KONTRAH", 1).bind("ID_SPOLKI", 1).bind("CZY_NALEZNOSC", 0);
    const ResultSet rs = q.fetchAll();
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.rows[0].value(rs.fieldIndex("ID_DOK")).toInt(), kNaleznosc);
    EXPECT_EQ(rs.rows[0].value(rs.fieldIndex("POZOSTAO")).toMoney(), kw("221"));
    // KWOTA_ROZLICZONA is the sum of both rows linking the pair, 221. It is not subtracted again
    // from POZOSTAO.
    EXPECT_EQ(rs.rows[0].value(rs.fieldIndex("KWOTA_ROZLICZONA")).toMoney(), kw("221"));
    EXPECT_EQ(rs.rows[0].value(rs.fieldIndex("NR_PELNY")).toString(), QStringLiteral("SKL 1/2026"));
    EXPECT_EQ(rs.rows[0].value(rs.fieldIndex("KOD_SP")).toString(), QStringLiteral("SW"));
    // From the receivable: the open payment 202 (779 left); 201 is settled and gone.
    q.bind("ID_DOK", kNaleznosc).bind("CZY_NALEZNOSC", 1);
    const ResultSet od = q.fetchAll();
    ASSERT_EQ(od.rows.size(), 1);
    EXPECT_EQ(od.rows[0].value(od.fieldIndex("ID_DOK")).toInt(), 202);
    EXPECT_EQ(od.rows[0].value(od.fieldIndex("POZOSTAO")).toMoney(), kw("779"));
    // Rolled back because the test only read data.
    t2.rollback();
}

} // namespace
