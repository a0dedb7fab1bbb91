// The opening-balance rules on a real embedded database: the one-way close with its
// questions and refusals, the edit refusals, the save and delete of a document, the totals.
#include "documents/rules/BilansOtwarcia.h"
#include "documents/rules/DokTypy.h"
#include "tests/support/TestDb.h"
#include <gtest/gtest.h>
#include <memory>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::wspolne;

namespace {

// The bounds of period 10, passed to ZapiszDokumentBo for its date check.
const QDate kOd(2026, 1, 1), kDo(2026, 12, 31);

// Three companies have BO_ZAMKNIETE set to NULL, 0 and 1, covering both forms of "open" and the
// closed case. Only company 1 is linked to period 10, where all documents go, and member 1 owns
// them.
class BilansOtwarcia : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = std::make_unique<Connection>();
        conn->open(test::embeddedParams(test::freshUpgradedOrvenDb()));
        const char* sql[] = {
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, NAZWA2, KOD, BO_ZAMKNIETE, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, "
            "DATA_ODS_MC) "
            "VALUES (1, 'Spółka Wodna', 'w Gąbinie', 'A', NULL, 1, 1, 31, 3)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, NAZWA2, KOD, BO_ZAMKNIETE, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, "
            "DATA_ODS_MC) "
            "VALUES (2, 'Druga', 'Spółka', 'B', 0, 1, 1, 31, 3)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, NAZWA2, KOD, BO_ZAMKNIETE, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, "
            "DATA_ODS_MC) "
            "VALUES (3, 'Trzecia', 'Spółka', 'C', 1, 1, 1, 31, 3)",
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (10, '2026', '2026-01-01', '2026-12-31')",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES) VALUES (1, 10)",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ADR_NR_DOMU) VALUES (1, 'Kowalski', 'Jan', '1')",
        };
        for (const char* s : sql)
            test::execCommitted(*conn, QString::fromUtf8(s));
    }
    Value scalar(const QString& sql) { return test::scalarCommitted(*conn, sql); }
    // A document written through the rules and committed.
    DokumentEdycja dodaj(int typ, const char* kwota, const QDate& data = QDate(2026, 2, 1))
    {
        // Adds a new opening-balance document with ids 1, 10 and 1 and the given date, sets its
        // kind and amount, and commits it in its own transaction. Its payment date falls before
        // the period, because only the document date is checked. The returned copy carries the
        // number and id the save filled in.
        Transaction tr(*conn);
        tr.start();
        DokumentEdycja d = NowyDokumentBo(tr, 1, 10, 1, data);
        d.idDokTyp = typ;
        d.kwota = *Money::parse(QString::fromLatin1(kwota));
        d.dataPlatnosci = QDate(2025, 12, 15);
        ZapiszDokumentBo(tr, d, true, kOd, kDo);
        tr.commit();
        return d;
    }
    std::unique_ptr<Connection> conn;
};

TEST_F(BilansOtwarcia, CloseAsksTwiceAndNeverReopens)
{
    // %1 and %2 are the company's two name lines.
    const QString czyZamknac = QStringLiteral("Czy zamknąć Bilans otwarcia dla spółki?\n\n%1\n%2");
    const QString nieodwracalna = QStringLiteral(
        "Operacja zamknięcia Bilansu otwarcia dla spółki:\n\n%1\n%2\n jest nieodwracalna.\n\nCzy rezygnujesz?");
    struct Przypadek {
        const char* nazwa;
        int spolka;
        QVector<bool> odpowiedzi;
        WynikZamkniecia wynik;
        int pytan;
        bool zamkniety;
    };
    // Each case scripts the answers in order and the counts of questions it expects; any question
    // beyond the script is answered false.
    const Przypadek przypadki[] = {
        {"null is open: yes, then no to giving up", 1, {true, false}, WynikZamkniecia::Zamkniety, 2, true},
        {"0 is open too", 2, {true, false}, WynikZamkniecia::Zamkniety, 2, true},
        {"no to closing", 1, {false}, WynikZamkniecia::Rezygnacja, 1, false},
        {"yes to giving up leaves it open", 1, {true, true}, WynikZamkniecia::Rezygnacja, 2, false},
        {"already closed: told so, nothing asked", 3, {}, WynikZamkniecia::JuzZamkniety, 0, true},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Resets the flags before each case. The CASE has no ELSE, so company 1 returns to NULL, 2
        // to 0 and 3 to 1.
        test::execCommitted(*conn,
                            QStringLiteral("UPDATE SPOLKI SET BO_ZAMKNIETE = CASE ID_SPOLKI WHEN 2 THEN 0 "
                                           "WHEN 3 THEN 1 END"));
        // Names are read in a short transaction of their own, which ends with the lambda.
        const SpolkaBo s = [&] {
            Transaction t(*conn);
            t.start();
            return WczytajSpolkeBo(t, p.spolka);
        }();
        QStringList pytania, informacje;
        int i = 0;
        UnitOfWork praca(*conn);
        const auto wynik = ZamknijBilansOtwarcia(
            praca, p.spolka,
            [&](const QString& t) {
                pytania << t;
                return i < p.odpowiedzi.size() ? p.odpowiedzi[i++] : false;
            },
            [&](const QString& t) { informacje << t; });
        // The rule leaves the commit to its caller: nobody else sees the close before it.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COALESCE(BO_ZAMKNIETE, 0) FROM SPOLKI WHERE ID_SPOLKI = %1").arg(p.spolka))
                .toInt(),
            p.spolka == 3 ? 1 : 0);
        // Only a successful close is committed; otherwise praca is left uncommitted.
        if (wynik == WynikZamkniecia::Zamkniety)
            praca.commit();
        EXPECT_EQ(wynik, p.wynik);
        ASSERT_EQ(pytania.size(), p.pytan);
        if (p.pytan > 0) {
            EXPECT_EQ(pytania[0], czyZamknac.arg(s.nazwa1, s.nazwa2));
        }
        if (p.pytan > 1) {
            EXPECT_EQ(pytania[1], nieodwracalna.arg(s.nazwa1, s.nazwa2));
        }
        // Only the already-closed company gets an information text, built from its two name lines.
        const QStringList oczekiwane = p.wynik == WynikZamkniecia::JuzZamkniety
            ? QStringList {QStringLiteral("Bilans otwarcia dla spółki:\nTrzecia\nSpółka\n jest już zamknięty.")}
            : QStringList {};
        EXPECT_EQ(informacje, oczekiwane);
        // Committed: another workstation sees it.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COALESCE(BO_ZAMKNIETE, 0) FROM SPOLKI WHERE ID_SPOLKI = %1").arg(p.spolka))
                .toInt(),
            p.zamkniety ? 1 : 0);
    }
}

TEST_F(BilansOtwarcia, RefusalTexts)
{
    struct Przypadek {
        std::optional<QString> dostal;
        const char* oczekiwany; // nullptr: no refusal
    };
    // A nullptr expectation means the call must return no refusal; viewing (Pokaz) is never
    // refused.
    const Przypadek przypadki[] = {
        {OdmowaZamknietego(true, TrybEdycji::Dodaj), "Bilans otwarcia zamknięty.\nDodawanie zablokowane."},
        {OdmowaZamknietego(true, TrybEdycji::Popraw), "Bilans otwarcia zamknięty.\nModyfikacja zablokowana."},
        {OdmowaZamknietego(true, TrybEdycji::Usun), "Bilans otwarcia zamknięty.\nUsuwanie zablokowane."},
        {OdmowaZamknietego(false, TrybEdycji::Dodaj), nullptr},
        {OdmowaZamknietego(true, TrybEdycji::Pokaz), nullptr},
        {OdmowaRozliczonego(Czesciowo, TrybEdycji::Popraw), "Dokument został rozliczony.\nModyfikacja zablokowana."},
        {OdmowaRozliczonego(Rozliczony, TrybEdycji::Usun), "Dokument został rozliczony.\nUsuwanie zablokowana."},
        {OdmowaRozliczonego(Otwarty, TrybEdycji::Usun), nullptr},
        {OdmowaRozliczonego(Rozliczony, TrybEdycji::Pokaz), nullptr},
        {PytanieUsunieciaBo(BoNaleznosc, QStringLiteral("7/2026")), "Czy usunąć dokument BO_N 7/2026?"},
        {PytanieUsunieciaBo(BoSplata, QStringLiteral("8/2026")), "Czy usunąć dokument BO_S 8/2026?"},
    };
    for (const Przypadek& p : przypadki) {
        const std::optional<QString> oczekiwany
            = p.oczekiwany ? std::optional<QString>(QString::fromUtf8(p.oczekiwany)) : std::nullopt;
        EXPECT_EQ(p.dostal, oczekiwany);
    }
}

TEST_F(BilansOtwarcia, SaveWritesTheDocumentAsTheWindowDoes)
{
    // One receivable (BO_N) and one repayment (BO_S), both committed.
    const DokumentEdycja n = dodaj(BoNaleznosc, "120.50");
    const DokumentEdycja s = dodaj(BoSplata, "30.00");
    EXPECT_FALSE(n.nrDok.isEmpty());
    EXPECT_NE(n.nrDok, QString());
    const ResultSet r = test::rowsCommitted(
        *conn,
        QStringLiteral("SELECT ID_DOK, BO, NAL, KWOTA_DO_ROZL, DATA_ODSETEK, CZY_KWOTA, BLOKADA, ROZLICZONY, NR_DOK, "
                       "OPIS, ID_RAPORT, LP "
                       "FROM DOK ORDER BY ID_DOK"));
    ASSERT_EQ(r.rows.size(), 2);
    const Row& a = r.rows[0];
    EXPECT_EQ(a.value(1).toInt(), 1);
    EXPECT_EQ(a.value(2).toInt(), 1); // a receivable
    EXPECT_EQ(a.value(3).toMoney(), *Money::parse("120.50"));
    EXPECT_EQ(a.value(4).toDate(), QDate(2025, 12, 15)); // the interest date is the payment date
    EXPECT_EQ(a.value(5).toInt(), 1);
    EXPECT_EQ(a.value(6).toInt(), 0);
    EXPECT_EQ(a.value(7).toInt(), 0);
    EXPECT_EQ(a.value(8).toString(), n.nrDok);
    EXPECT_EQ(a.value(9).toString(), QStringLiteral("Składka za okres "));
    EXPECT_EQ(r.rows[1].value(2).toInt(), 0); // a repayment

    // A changed amount resets the open amount; the kind's NAL follows the kind.
    Transaction tr(*conn);
    tr.start();
    DokumentEdycja z = *WczytajDokumentBo(tr, n.idDok);
    z.kwota = *Money::parse("99.99");
    ZapiszDokumentBo(tr, z, false, kOd, kDo);
    tr.commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT KWOTA_DO_ROZL FROM DOK WHERE ID_DOK = %1").arg(n.idDok)).toMoney(),
              *Money::parse("99.99"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NR_DOK FROM DOK WHERE ID_DOK = %1").arg(n.idDok)).toString(), n.nrDok);

    // A date outside the period: refused, nothing written.
    for (const QDate& zla : {QDate(2025, 12, 31), QDate(2027, 1, 1), QDate()}) {
        Transaction t(*conn);
        t.start();
        DokumentEdycja d = NowyDokumentBo(t, 1, 10, 1, zla);
        d.kwota = Money::fromInt(5);
        try {
            ZapiszDokumentBo(t, d, true, kOd, kDo);
            ADD_FAILURE() << "saved with " << zla.toString().toStdString();
        } catch (const OdmowaZapisu& e) {
            EXPECT_EQ(e.tekst(),
                      QStringLiteral("Data dokumentu nie zawiera się w wybranym okresie.\nNależy poprawić dokument."));
        }
        t.commit();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOK")).toInt(), 2);

    // Totals: receivables apart from every other kind.
    {
        Transaction t(*conn);
        t.start();
        // Nothing is settled yet, so each total equals its counterpart; receivables and repayments
        // are summed apart.
        const SumyBo sumy = PoliczSumyBo(t, 1, 10);
        EXPECT_EQ(sumy.nal, *Money::parse("99.99"));
        EXPECT_EQ(sumy.nalPozRoz, *Money::parse("99.99"));
        EXPECT_EQ(sumy.zob, Money::fromInt(30));
        EXPECT_EQ(sumy.zobPozRoz, Money::fromInt(30));
    }

    // A settled document is not deleted, an open one is.
    test::execCommitted(*conn, QStringLiteral("UPDATE DOK SET ROZLICZONY = 1 WHERE ID_DOK = %1").arg(s.idDok));
    Transaction t(*conn);
    t.start();
    EXPECT_FALSE(UsunDokumentBo(t, s.idDok));
    EXPECT_TRUE(UsunDokumentBo(t, n.idDok));
    t.commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOK")).toInt(), 1);
}

} // namespace
