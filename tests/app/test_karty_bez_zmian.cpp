// Every card opened through its register over the demo, on a demo row and on a row with
// edge values: saved untouched with its "Zapisz", the database holds what it held, column
// by column, child rows included; opened to show and closed, nothing is written.
#include "core/Dm_main.h"
#include "core/Okna.h"
#include "documents/DM_Raporty.h"
#include "documents/FM_Raporty.h"
#include "documents/Fm_bo.h"
#include "documents/Fm_dekrety.h"
#include "documents/Fm_dekrety_edit.h"
#include "documents/Fm_dok.h"
#include "registers/Fm_kontah_dz_sprz.h"
#include "registers/Fm_kontrah_dzialki_edit.h"
#include "registers/Fm_kontrah_edit.h"
#include "registers/Fm_spolki_edit.h"
#include "window/DbControls.h"
#include "schema/Passwords.h"
#include "window/ListWindow.h"
#include "window/RejestrOkien.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestDb.h"
#include "tests/support/ZrzutBazy.h"
#include "tools/Demo.h"
#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QTabWidget>
#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace orven;
using namespace orven::okna;
using namespace orven::rejestry;
using namespace orven::schemat;
using namespace orven::wspolne;
using orven::test::execCommitted;
using orven::test::scalarCommitted;

namespace {

enum Tryb { Pokaz = 1, Popraw = 2 };

QString bezSkrotu(QString t) { return t.remove(QLatin1Char('&')); }

// Answers every modal window as a clerk who changes nothing: what `wewnatrz` names for the
// window is done first (a tab's own card opened the same way), then "Zapisz" (to modify)
// or "Zamknij" (to show).
class Klerk : public ui::ModalSeam {
public:
    int tryb = Popraw;
    QHash<QString, std::function<void(QDialog*)>> wewnatrz;
    std::function<void(QDialog*)> wKazdym; // for a window `wewnatrz` does not name
    QStringList otwarte;
    QStringList uwagi;
    bool tylkoWewnatrz = false; // a window `wewnatrz` left open is given up, never saved

    int exec(QDialog* d) override
    {
        otwarte << (d->objectName().isEmpty() ? QString::fromLatin1(d->metaObject()->className()) : d->objectName());
        bool zamkniete = false;
        QObject::connect(d, &QDialog::finished, d, [&zamkniete] { zamkniete = true; });
        d->show();
        QCoreApplication::processEvents();
        if (const auto f = wewnatrz.value(d->objectName()))
            f(d);
        else if (wKazdym)
            wKazdym(d);
        if (zamkniete || tylkoWewnatrz) {
            if (!zamkniete)
                d->reject();
            d->hide();
            return d->result();
        }
        // A sale line is carried back with "Wykonaj"; a window that only shows (a document
        // shown from a tab) is closed with "Zamknij".
        QPushButton *zapisz = nullptr, *zamknij = nullptr;
        for (QPushButton* b : d->findChildren<QPushButton*>()) {
            if (b->window() != d || !b->isVisible() || !b->isEnabled())
                continue;
            const QString t = bezSkrotu(b->text());
            if (t.startsWith(QLatin1String("Zapisz")) || t == QLatin1String("Wykonaj"))
                zapisz = b;
            else if (t == QLatin1String("Zamknij"))
                zamknij = b;
        }
        QPushButton* przycisk = tryb == Popraw && zapisz ? zapisz : zamknij;
        // The user card keeps its own captions when it only shows: its "Zapisz" closes.
        const bool wlasnePrzyciski = d->objectName() == QLatin1String("form_users_edit");
        if (tryb == Pokaz && wlasnePrzyciski) {
            if (zamknij)
                uwagi << d->objectName() + QStringLiteral(": \"Zamknij\" instead of its own caption");
            przycisk = zapisz;
        } else if (tryb == Pokaz && zapisz) {
            uwagi << d->objectName() + QStringLiteral(": \"Zapisz\" while showing");
        }
        if (przycisk)
            przycisk->click();
        else
            uwagi << d->objectName() + QStringLiteral(": neither \"Zapisz\" nor \"Zamknij\"");
        if (!zamkniete) {
            // The permissions window saves and stays open; any other card saved untouched closes.
            if (przycisk && d->objectName() != QLatin1String("form_upr"))
                uwagi << d->objectName() + QStringLiteral(": still open after \"%1\"").arg(bezSkrotu(przycisk->text()));
            d->reject();
        }
        d->hide();
        return d->result();
    }
};

// The demo as orven-db makes it, with rows of edge values added, built once.
struct Demo {
    QTemporaryDir dir;
    schemat::DemoFiles pliki;
    bool gotowe = false;
    QString blad;

    Demo()
    {
        pliki = schemat::demoFiles(dir.filePath(QStringLiteral("demo")));
        QProcess p;
        p.start(qEnvironmentVariable("ORVEN_TEST_BINARY_DIR") + QStringLiteral("/tools/orven-db"),
                {QStringLiteral("demo"), pliki.dir, QStringLiteral("--members"), QStringLiteral("20")});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            blad = QString::fromLocal8Bit(p.readAllStandardError());
            return;
        }
        Connection c;
        c.open(schemat::demoParams(pliki.orven));
        krance(c);
        gotowe = true;
    }

    // Rows a clerk may meet that the demo does not make: an owner's parcel of 2,8691 ha
    // drained and 0,4731 ha meliorated, and one with none of either; a member with Polish
    // letters, no locality and every optional field empty; a company's rate of 0 zł and one
    // of 10 000 000,00 zł; an opening balance of the largest amount a document holds; the
    // open reports keep no closing date, as the demo makes them.
    static void krance(Connection& c)
    {
        auto jeden = [&](const QString& sql) { return scalarCommitted(c, sql).toInt(); };
        // Owners' parcels in a company showing both areas, none of them being sold.
        const char* wolna = "FROM DZIALKI D JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI WHERE D.DZIERZAWA = 0 "
                            "AND D.SPRZEDANA = 0 AND COALESCE(S.TYP_GRUNTU, 0) = 0 AND NOT EXISTS "
                            "(SELECT 1 FROM DZIALKI_SPRZ X WHERE X.ID_DZIALKI_OLD = D.ID_DZIALKI)";
        const int dzialka = jeden(QStringLiteral("SELECT MIN(D.ID_DZIALKI) %1").arg(QLatin1String(wolna)));
        execCommitted(c, "UPDATE DZIALKI SET POW_D = 2.8691, POW_M = 0.4731, POW = 3.3422 WHERE ID_DZIALKI = :ID",
                      {{"ID", dzialka}});
        const int zero = jeden(
            QStringLiteral("SELECT MIN(D.ID_DZIALKI) %1 AND D.ID_DZIALKI > %2").arg(QLatin1String(wolna)).arg(dzialka));
        execCommitted(c, "UPDATE DZIALKI SET POW_D = 0, POW_M = 0, POW = 0 WHERE ID_DZIALKI = :ID", {{"ID", zero}});
        execCommitted(c,
                      "INSERT INTO KONTRAH (ID_KONTRAH, KOD, NAZWISKO, IMIE, ADR_NR_DOMU, BLOKADA, UZYTY) "
                      "VALUES (GEN_ID(GEN_KONTRAH_ID, 1), 'ŻÓŁĆ', 'Źdźbło-Łęcka', 'Józefa', '1a', 0, 0)");
        const int spolka = jeden(QStringLiteral("SELECT MIN(ID_SPOLKI) FROM SPOLKI"));
        execCommitted(c,
                      "UPDATE SPOLKI_OKR SET KWOTA_M = 0, KWOTA_D = 10000000.00 WHERE ID_SPOLKI = :S AND ID_OKRES = "
                      "(SELECT MAX(ID_OKRES) FROM SPOLKI_OKR WHERE ID_SPOLKI = :S)",
                      {{"S", spolka}});
        execCommitted(c,
                      "UPDATE DOK SET KWOTA = 9999999999999.99, KWOTA_DO_ROZL = 9999999999999.99 WHERE ID_DOK = "
                      "(SELECT MIN(D.ID_DOK) FROM DOK D WHERE D.ID_DOK_TYP = 10 AND NOT EXISTS "
                      "(SELECT 1 FROM ROZRACHUNKI R WHERE R.ID_NAL = D.ID_DOK))");
    }
};

Demo& demo()
{
    static Demo d;
    return d;
}

class KartyBezZmian : public ::testing::Test {
public:
    int jeden(const QString& sql) { return scalarCommitted(*inna, sql).toInt(); }

protected:
    static void SetUpTestSuite()
    {
        orven::test::ensureApp();
        setPasswordCost(PasswordCost::Minimal);
        powloka::zarejestrujOkna();
    }

    void SetUp() override
    {
        ASSERT_TRUE(demo().gotowe) << demo().blad.toStdString();
        inna = std::make_unique<Connection>();
        inna->open(schemat::demoParams(demo().pliki.orven));
        dm = std::make_unique<TDataModule1>(nullptr, QStringList {"/INISYS:" + demo().pliki.settings});
        dm->PlikIni = dir.filePath(QStringLiteral("ORVEN.INI"));
        dm->IdUzytkownika = 1;
        dm->ADTransaction1->start();
        dm->DataModuleCreate();
        dm->q_upr->close();
        dm->q_upr->params().set(QStringLiteral("ID_USER"), 1);
        dm->q_upr->open();
        raporty = std::make_unique<TDM_Raporty>();
        dm->kontekst.raporty = raporty.get();
    }

    void TearDown() override
    {
        dm->kontekst.raporty = nullptr;
        raporty.reset();
        dm.reset();
        inna.reset();
    }

    QTemporaryDir dir;
    std::unique_ptr<Connection> inna;
    std::unique_ptr<TDataModule1> dm;
    std::unique_ptr<TDM_Raporty> raporty;
};

// A register of the menu, its row `klucz` made current (by `przygotuj` where the register
// first needs a company or a period chosen), then the register's own show or modify action.
struct Rejestr {
    const char* menu;
    std::function<void(ListWindow*, int klucz)> przygotuj = {};
    std::function<QAction*(ListWindow*, int tryb)> akcja = {};
};

void przezRejestr(Kontekst& k, const Rejestr& r, int tryb, int klucz)
{
    const auto fabryka = okna::rejestrOkien().fabrykaMdi(QString::fromLatin1(r.menu));
    ASSERT_TRUE(bool(fabryka)) << r.menu;
    std::unique_ptr<QWidget> okno(fabryka(nullptr, k));
    auto* lista = qobject_cast<ListWindow*>(okno.get());
    ASSERT_NE(lista, nullptr) << r.menu;
    if (r.przygotuj)
        r.przygotuj(lista, klucz);
    else
        ASSERT_TRUE(lista->lista()->locate(lista->poleKlucza(), Value(klucz))) << r.menu << " " << klucz;
    QAction* a = r.akcja ? r.akcja(lista, tryb) : (tryb == Popraw ? lista->AC_Popraw : lista->AC_Pokaz);
    ASSERT_TRUE(a && a->isEnabled()) << r.menu;
    a->trigger();
    okno->close();
}

// The document register of the document's company, in the document's period.
void dokumentWRejestrze(ListWindow* lista, int klucz)
{
    auto* r = static_cast<Tform_dok*>(lista);
    const Row d = orven::test::rowsCommitted(*r->kontekst().orven,
                                             "SELECT ID_SPOLKI, ID_OKRES FROM DOK WHERE ID_DOK = :ID", {{"ID", klucz}})
                      .rows.value(0);
    ASSERT_FALSE(d.isEmpty()) << klucz;
    ASSERT_TRUE(r->q_spolki->locate(QStringLiteral("ID_SPOLKI"), d[0]));
    ASSERT_TRUE(r->q_okr->locate(QStringLiteral("ID_OKRES"), d[1]));
    ASSERT_TRUE(lista->lista()->locate(QStringLiteral("ID_DOK"), Value(klucz))) << klucz;
}

// The member card on a parcel of its tab: the parcel's company chosen, then a period in
// which no contribution document holds the parcel (the card refuses to change it there).
bool naDzialce(Tform_kontrah_edit* karta, const QString& sql)
{
    const Row r = orven::test::rowsCommitted(
                      *karta->kontekstOkna().orven,
                      QStringLiteral("SELECT D.ID_DZIALKI, D.ID_SPOLKI FROM DZIALKI D "
                                     "WHERE :K IN (D.ID_KONTRAH_WL, D.ID_KONTRAH_DZ) AND D.ID_DZIALKI IN (%1)")
                          .arg(sql),
                      {{"K", karta->kontekst().idKontrah()}})
                      .rows.value(0);
    if (r.isEmpty() || !karta->q_spolki->locate(QStringLiteral("ID_SPOLKI"), r[1]))
        return false;
    for (int i = karta->q_okr->rowCount() - 1; i >= 0; --i) {
        karta->q_okr->moveTo(i);
        if (karta->q_dzialki->locate(QStringLiteral("ID_DZIALKI"), r[0])
            && karta->q_dzialki->value(QStringLiteral("ID_DOK")).isNull())
            return true;
    }
    return karta->q_dzialki->locate(QStringLiteral("ID_DZIALKI"), r[0]);
}

// The template register on the template's document group and kind.
void dekretWRejestrze(ListWindow* lista, int klucz)
{
    auto* r = static_cast<Tform_dekrety*>(lista);
    const Row d = orven::test::rowsCommitted(*r->kontekst().orven,
                                             "SELECT T.ID_DOK_GRUPY, T.ID_DOK_TYP FROM DEKRETY D "
                                             "JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP WHERE D.ID_DEKRET = :ID",
                                             {{"ID", klucz}})
                      .rows.value(0);
    ASSERT_FALSE(d.isEmpty()) << klucz;
    ASSERT_TRUE(r->q_grupy->locate(QStringLiteral("ID_DOK_GRUPY"), d[0]));
    ASSERT_TRUE(r->q_typy->locate(QStringLiteral("ID_DOK_TYP"), d[1]));
    ASSERT_TRUE(lista->lista()->locate(QStringLiteral("ID_DEKRET"), Value(klucz))) << klucz;
}

struct Karta {
    const char* nazwa;
    // The windows the card and its tabs' cards show to modify; the first is also shown to show.
    QStringList okna;
    // Keys of the rows the card is opened on: a demo row and the edge rows.
    const char* klucze;
    std::function<void(KartyBezZmian*, Kontekst&, int tryb, int klucz, Klerk&)> otworz;
    // "TABLE.COLUMN"s a save of this card sets by its rule, each with its reason below.
    QSet<QString> pominiete = {};
    bool pokaz = true; // its register opens it to show
};

void wRejestrze(const Rejestr& r, Kontekst& k, int tryb, int klucz) { przezRejestr(k, r, tryb, klucz); }

} // namespace

TEST_F(KartyBezZmian, ACardSavedUntouchedWritesNothingAndShownWritesNothing)
{
    const auto rejestr = [](Rejestr r) {
        return [r](KartyBezZmian*, Kontekst& k, int tryb, int klucz, Klerk&) { wRejestrze(r, k, tryb, klucz); };
    };
    const Karta karty[] = {
        {"voivodeship", {"form_woj_edit"}, "SELECT ID_WOJEWODZTWO FROM REJ_WOJEWODZTW ROWS 2", rejestr({"AC_MN_Woj"})},
        {"district", {"form_pow_edit"}, "SELECT ID_POWIAT FROM REJ_POWIATOW ROWS 2", rejestr({"AC_MN_Pow"})},
        {"commune", {"form_gmina_edit"}, "SELECT ID_GMINA FROM REJ_GMIN ROWS 2", rejestr({"AC_MN_Gmina"})},
        {"postal code", {"form_kody_edit"}, "SELECT ID_KODY FROM REJ_MIEJSCOWOSCI ROWS 2", rejestr({"AC_MN_Kody"})},
        // The parcel register only shows; the card is opened, in both modes, from the owner's
        // member card.
        {"parcel",
         {"form_kth_dzialki", "form_kontrah_edit"},
         "SELECT ID_DZIALKI FROM DZIALKI WHERE POW_D = 2.8691 OR POW = 0 UNION SELECT MIN(ID_DZIALKI) FROM DZIALKI "
         "WHERE DZIERZAWA = 1",
         [](KartyBezZmian* t, Kontekst& k, int tryb, int dzialka, Klerk& klerk) {
             klerk.wewnatrz.insert(QStringLiteral("form_kontrah_edit"), [tryb, dzialka](QDialog* d) {
                 auto* karta = static_cast<Tform_kontrah_edit*>(d);
                 ASSERT_TRUE(naDzialce(karta, QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(dzialka)));
                 dzialkaZKarty(*karta, tryb == Popraw ? TrybEdycji::Popraw : TrybEdycji::Pokaz);
             });
             // The areas it shows are the row's, to the fourth decimal.
             const Row pow
                 = orven::test::rowsCommitted(*k.orven, "SELECT POW_D, POW_M, POW FROM DZIALKI WHERE ID_DZIALKI = :ID",
                                              {{"ID", dzialka}})
                       .rows.value(0);
             klerk.wewnatrz.insert(QStringLiteral("form_kth_dzialki"), [pow](QDialog* d) {
                 auto* okno = static_cast<Tform_kth_dzialki*>(d);
                 const QLineEdit* pola[] = {okno->e_pow_d, okno->e_pow_m, okno->e_pow};
                 for (int i = 0; i < 3; ++i) {
                     QString t = pola[i]->text();
                     t.remove(QStringLiteral("ha"))
                         .remove(QLatin1Char(' '))
                         .replace(QLatin1Char(','), QLatin1Char('.'));
                     const auto jest = Money::parse(t);
                     EXPECT_EQ(jest ? jest->toString(4) : t, pow.value(i).toMoney().toString(4))
                         << pola[i]->objectName().toStdString() << " shows " << pola[i]->text().toStdString();
                 }
             });
             // A leased parcel from its lessee's card.
             wRejestrze({"AC_MN_Mod_Kth"}, k, tryb,
                        t->jeden(QStringLiteral("SELECT CASE WHEN DZIERZAWA = 1 THEN ID_KONTRAH_DZ ELSE ID_KONTRAH_WL "
                                                "END FROM DZIALKI WHERE ID_DZIALKI = %1")
                                     .arg(dzialka)));
         }},
        {"member with its parcel tab",
         {"form_kontrah_edit"},
         "SELECT ID_KONTRAH_WL FROM DZIALKI WHERE POW_D = 2.8691 UNION SELECT MAX(ID_KONTRAH) FROM KONTRAH",
         [](KartyBezZmian*, Kontekst& k, int tryb, int klucz, Klerk& klerk) {
             // The parcel tab's own card, inside the card: on the edge parcel where it is the
             // member's, else on the first parcel the card lists.
             klerk.wewnatrz.insert(QStringLiteral("form_kontrah_edit"), [tryb](QDialog* d) {
                 auto* karta = static_cast<Tform_kontrah_edit*>(d);
                 naDzialce(karta, QStringLiteral("SELECT ID_DZIALKI FROM DZIALKI WHERE POW_D = 2.8691"));
                 if (!karta->q_dzialki->isEmpty())
                     dzialkaZKarty(*karta, tryb == Popraw ? TrybEdycji::Popraw : TrybEdycji::Pokaz);
                 // A document of each of the two document tabs, shown.
                 for (auto [lista, pokaz] :
                      {std::pair {karta->q_roz, karta->AC_Roz_Pokaz}, std::pair {karta->q_dok, karta->AC_Dok_Pokaz}})
                     if (lista->isActive() && !lista->isEmpty())
                         pokaz->trigger();
             });
             wRejestrze({"AC_MN_Mod_Kth"}, k, tryb, klucz);
         }},
        {"sale and division with its lines",
         {"form_dzialki_sprz", "form_kontrah_dz_sprz", "form_kontrah_edit"},
         "SELECT MIN(S.ID_DZIALKI_OLD) FROM DZIALKI_SPRZ S WHERE NOT EXISTS (SELECT 1 FROM DZIALKI_SPRZ X "
         "WHERE X.ID_DZIALKI_OLD = S.ID_DZIALKI_OLD AND COALESCE(X.WYKONANO, 0) <> 0)",
         [](KartyBezZmian* t, Kontekst& k, int tryb, int dzialka, Klerk& klerk) {
             klerk.wewnatrz.insert(QStringLiteral("form_kontrah_edit"), [dzialka](QDialog* d) {
                 auto* karta = static_cast<Tform_kontrah_edit*>(d);
                 naDzialce(karta, QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(dzialka));
                 ASSERT_TRUE(karta->AC_Dz_Sprzedaz->isEnabled());
                 karta->AC_Dz_Sprzedaz->trigger();
             });
             // Each line opened and carried back untouched; the lines then saved as they were
             // for the period's end.
             klerk.wewnatrz.insert(QStringLiteral("form_kontrah_dz_sprz"), [tryb](QDialog* d) {
                 auto* okno = static_cast<Tform_kontrah_dz_sprz*>(d);
                 Dataset* linie = okno->q_kth_new;
                 ASSERT_FALSE(linie->isEmpty());
                 ASSERT_TRUE((tryb == Popraw ? okno->AC_Popraw : okno->AC_Pokaz)->isEnabled());
                 for (int i = 0; i < linie->rowCount(); ++i) {
                     linie->moveTo(i);
                     (tryb == Popraw ? okno->AC_Popraw : okno->AC_Pokaz)->trigger();
                 }
                 if (tryb == Popraw && okno->AC_ZapiszPodzialy->isEnabled())
                     okno->AC_ZapiszPodzialy->trigger();
                 else
                     d->reject();
             });
             wRejestrze(
                 {"AC_MN_Mod_Kth"}, k, tryb,
                 t->jeden(QStringLiteral("SELECT ID_KONTRAH_WL FROM DZIALKI WHERE ID_DZIALKI = %1").arg(dzialka)));
         }},
        {"company with its persons, accounts and rates",
         {"form_spolki_edit", "form_spolki_skladki", "form_spolki_osoby", "form_rach_edit"},
         "SELECT MIN(ID_SPOLKI) FROM SPOLKI UNION SELECT MAX(ID_SPOLKI) FROM SPOLKI",
         [](KartyBezZmian*, Kontekst& k, int tryb, int klucz, Klerk& klerk) {
             klerk.wewnatrz.insert(QStringLiteral("form_spolki_edit"), [tryb](QDialog* d) {
                 auto* karta = static_cast<Tform_spolki_edit*>(d);
                 // A person of the board and of the audit committee: the grid with the focus says which.
                 for (auto [lista, siatka] :
                      {std::pair {karta->q_zarzad, karta->DBGrid2}, std::pair {karta->q_komisja, karta->DBGrid3}}) {
                     if (lista->isEmpty())
                         continue;
                     siatka->setFocus();
                     karta->AC_OsobyPoprawExecute();
                 }
                 // The account's card opens only to modify.
                 if (tryb == Popraw && !karta->q_rachunki->isEmpty())
                     karta->AC_RACH_PoprawExecute();
                 // Every period's rates, the edge rates among them.
                 for (int i = 0; i < karta->q_skladki->rowCount(); ++i) {
                     karta->q_skladki->moveTo(i);
                     karta->AC_SkladkiExecute();
                 }
             });
             wRejestrze({"AC_MN_Mod_Spolki"}, k, tryb, klucz);
         }},
        {"user with the permissions",
         {"form_users_edit", "form_upr"},
         "SELECT MIN(ID_USER) FROM USERS",
         [](KartyBezZmian*, Kontekst& k, int tryb, int klucz, Klerk&) {
             wRejestrze({"ACT_Users"}, k, tryb, klucz);
             if (tryb == Popraw)
                 wRejestrze({"ACT_Users",
                             {},
                             [](ListWindow* l, int) { return l->findChild<QAction*>("AC_NadajUprawnienia"); }},
                            k, tryb, klucz);
         }},
        {"posting template with its position",
         {"form_dekrety_edit", "form_dekrety_poz_edit"},
         "SELECT MIN(ID_DEKRET) FROM DEKRETY UNION SELECT MAX(ID_DEKRET) FROM DEKRETY",
         [](KartyBezZmian*, Kontekst& k, int tryb, int klucz, Klerk& klerk) {
             klerk.wewnatrz.insert(QStringLiteral("form_dekrety_edit"), [tryb](QDialog* d) {
                 auto* karta = static_cast<Tform_dekrety_edit*>(d);
                 if (!karta->q_poz->isEmpty())
                     (tryb == Popraw ? karta->AC_PozPopraw : karta->AC_PozPokaz)->trigger();
             });
             wRejestrze({"AC_MN_Dekrety", &dekretWRejestrze}, k, tryb, klucz);
         }},
        // The opening balances too: the register lists them with the other kinds.
        {"document of every kind of the register",
         {"Tform_dok_edit"},
         "SELECT MIN(ID_DOK) FROM DOK WHERE ID_DOK_TYP IN (0, 1, 2, 3, 4, 10, 11) GROUP BY ID_DOK_TYP",
         rejestr({"AC_MN_Dokumenty", &dokumentWRejestrze}),
         // A save has the posting generator replace the postings (new keys, the same postings).
         {"DOK_DEKRETY.ID_DOK_DEKRET"}},
        {"opening balance",
         {"form_bo_edit"},
         "SELECT MIN(ID_DOK) FROM DOK WHERE ID_DOK_TYP IN (10, 11) GROUP BY ID_DOK_TYP "
         "UNION SELECT ID_DOK FROM DOK WHERE KWOTA = 9999999999999.99",
         [](KartyBezZmian* t, Kontekst& k, int, int klucz, Klerk&) {
             Tform_bo bo(k, nullptr,
                         t->jeden(QStringLiteral("SELECT ID_SPOLKI FROM DOK WHERE ID_DOK = %1").arg(klucz)));
             ASSERT_TRUE(bo.q_bo->locate(QStringLiteral("ID_DOK"), Value(klucz))) << klucz;
             bo.AC_Popraw->trigger();
             bo.close();
         },
         // The list has no "Pokaż": its card is only opened to modify.
         {},
         false},
        // The register opens on its first company's period; its first open report with
        // documents and no closing date is taken (else its first with documents), its
        // header and its first document.
        {"cash report and bank statement, header and position",
         {"form_rap_edit", "form_raport_edit"},
         "SELECT 1 FROM RDB$DATABASE UNION SELECT 0 FROM RDB$DATABASE",
         [](KartyBezZmian*, Kontekst& k, int tryb, int kasa, Klerk&) {
             Tform_rap r(k, nullptr, kasa);
             int otwarty = -1, pierwszy = -1;
             for (int i = 0; i < r.q_rap->rowCount(); ++i) {
                 r.q_rap->moveTo(i);
                 if (r.q_poz->isEmpty())
                     continue;
                 if (pierwszy < 0)
                     pierwszy = i;
                 if (otwarty < 0 && r.q_rap->value(QStringLiteral("DATA_DO")).isNull())
                     otwarty = i;
             }
             ASSERT_GE(pierwszy, 0) << "no report with documents";
             r.q_rap->moveTo(otwarty >= 0 ? otwarty : pierwszy);
             if (kasa == 1) {
                 EXPECT_GE(otwarty, 0) << "no open cash report without a closing date";
             }
             if (tryb == Popraw)
                 r.AC_RAP_Popraw->trigger();
             (tryb == Popraw ? r.AC_DOK_Popraw : r.AC_DOK_Pokaz)->trigger();
             r.close();
         },
         // As a document of the register: the postings are replaced by the generator.
         {"DOK_DEKRETY.ID_DOK_DEKRET"}},
    };

    // Every question declined: a clerk who changes nothing unpins no payment and moves no date.
    ui::ScriptedMessages msgs;
    msgs.defaultAnswer = ui::No;
    for (const Karta& karta : karty) {
        SCOPED_TRACE(karta.nazwa);
        const ResultSet klucze = orven::test::rowsCommitted(*inna, QString::fromUtf8(karta.klucze));
        ASSERT_FALSE(klucze.rows.isEmpty());
        for (const Row& r : klucze.rows) {
            const int klucz = r[0].toInt();
            for (int tryb : {Popraw, Pokaz}) {
                if (tryb == Pokaz && !karta.pokaz)
                    continue;
                SCOPED_TRACE(QStringLiteral("key %1, mode %2").arg(klucz).arg(tryb).toStdString());
                const auto przed = orven::test::zrzutBazy(*inna, karta.pominiete);
                Klerk klerk;
                klerk.tryb = tryb;
                ui::ModalSeam* poprzedni = ui::setModalSeam(&klerk);
                msgs.clear();
                karta.otworz(this, dm->kontekst, tryb, klucz, klerk);
                ui::setModalSeam(poprzedni);
                for (const QString& okno : tryb == Popraw ? karta.okna : karta.okna.mid(0, 1))
                    EXPECT_TRUE(klerk.otwarte.contains(okno))
                        << okno.toStdString() << " not among " << klerk.otwarte.join(' ').toStdString();
                EXPECT_TRUE(klerk.uwagi.isEmpty()) << klerk.uwagi.join('\n').toStdString() << "\n"
                                                   << msgs.texts().join('\n').toStdString();
                const QStringList roznice = orven::test::roznice(przed, orven::test::zrzutBazy(*inna, karta.pominiete));
                EXPECT_TRUE(roznice.isEmpty()) << klerk.otwarte.join(' ').toStdString() << "\n"
                                               << roznice.join('\n').toStdString();
            }
        }
    }
}

// Each column the database requires and a card types, emptied on that card: the refusal
// names the field by a label the card shows, never by its column, and nothing is written.
TEST_F(KartyBezZmian, AnEmptiedRequiredFieldIsNamedByTheCardsLabel)
{
    struct Karta {
        const char* tabela;
        const char* menu;
        const char* klucz;
    };
    const Karta karty[] = {
        {"KONTRAH", "AC_MN_Mod_Kth", "SELECT MIN(ID_KONTRAH) FROM KONTRAH"},
        {"SPOLKI", "AC_MN_Mod_Spolki", "SELECT MIN(ID_SPOLKI) FROM SPOLKI"},
        {"REJ_WOJEWODZTW", "AC_MN_Woj", "SELECT MIN(ID_WOJEWODZTWO) FROM REJ_WOJEWODZTW"},
        {"REJ_POWIATOW", "AC_MN_Pow", "SELECT MIN(ID_POWIAT) FROM REJ_POWIATOW"},
        {"REJ_GMIN", "AC_MN_Gmina", "SELECT MIN(ID_GMINA) FROM REJ_GMIN"},
        {"REJ_MIEJSCOWOSCI", "AC_MN_Kody", "SELECT MIN(ID_KODY) FROM REJ_MIEJSCOWOSCI"},
        {"USERS", "ACT_Users", "SELECT MIN(ID_USER) FROM USERS"},
        {"DEKRETY", "AC_MN_Dekrety", "SELECT MIN(ID_DEKRET) FROM DEKRETY"},
    };
    // As the schema walk of the error translator reads them: required, no default, not the key.
    const ResultSet wymagane = orven::test::rowsCommitted(
        *inna,
        "SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS rf "
        "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "WHERE (rf.RDB$NULL_FLAG = 1 OR f.RDB$NULL_FLAG = 1) "
        "AND rf.RDB$DEFAULT_SOURCE IS NULL AND f.RDB$DEFAULT_SOURCE IS NULL "
        "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS k "
        "  JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = k.RDB$INDEX_NAME "
        "  WHERE k.RDB$RELATION_NAME = rf.RDB$RELATION_NAME AND k.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
        "  AND s.RDB$FIELD_NAME = rf.RDB$FIELD_NAME) "
        "ORDER BY 1, 2");
    ui::ScriptedMessages msgs;
    QStringList sprawdzone;
    for (const Karta& karta : karty) {
        const int klucz = jeden(QString::fromLatin1(karta.klucz));
        for (const Row& w : wymagane.rows) {
            const QString tabela = w[0].toString(), kolumna = w[1].toString();
            if (tabela != QLatin1String(karta.tabela))
                continue;
            SCOPED_TRACE((tabela + '.' + kolumna).toStdString());
            const auto przed = orven::test::zrzutBazy(*inna);
            bool wpisywane = false;
            QString odmowa;
            QStringList etykiety;
            Klerk klerk;
            klerk.wKazdym = [&](QDialog* d) {
                if (wpisywane)
                    return;
                QLineEdit* pole = nullptr;
                for (DbEdit* e : d->findChildren<DbEdit*>())
                    if (e->field() == kolumna && e->dataset()->updateTable() == tabela)
                        pole = e;
                if (!pole || !pole->isEnabled() || pole->isReadOnly())
                    return;
                wpisywane = true;
                for (QLabel* l : d->findChildren<QLabel*>())
                    etykiety << bezSkrotu(l->text()).remove(QRegularExpression(QStringLiteral("[:*]\\s*$"))).trimmed();
                for (QGroupBox* g : d->findChildren<QGroupBox*>())
                    etykiety << bezSkrotu(g->title()).trimmed();
                pole->selectAll();
                QTest::keyClick(pole, Qt::Key_Backspace);
                msgs.clear();
                for (QPushButton* b : d->findChildren<QPushButton*>())
                    if (b->window() == d && bezSkrotu(b->text()) == QLatin1String("Zapisz"))
                        b->click();
                odmowa = msgs.last();
                d->reject();
            };
            ui::ModalSeam* poprzedni = ui::setModalSeam(&klerk);
            przezRejestr(dm->kontekst, {karta.menu}, Popraw, klucz);
            ui::setModalSeam(poprzedni);
            if (!wpisywane)
                continue; // not typed on this card: picked, or set by the card itself
            sprawdzone << tabela + '.' + kolumna;
            static const QRegularExpression wzor(QStringLiteral("^Pole \"(.+)\" nie może pozostać puste\\.$"));
            const auto m = wzor.match(odmowa);
            ASSERT_TRUE(m.hasMatch()) << odmowa.toStdString();
            EXPECT_NE(m.captured(1).toStdString(), kolumna.toStdString());
            EXPECT_TRUE(etykiety.contains(m.captured(1)))
                << odmowa.toStdString() << " | the card shows: " << etykiety.join(" | ").toStdString();
            EXPECT_TRUE(orven::test::roznice(przed, orven::test::zrzutBazy(*inna)).isEmpty());
        }
    }
    // The member's house number is among them.
    EXPECT_TRUE(sprawdzone.contains(QStringLiteral("KONTRAH.ADR_NR_DOMU"))) << sprawdzone.join(' ').toStdString();
}

namespace {

// The label a card shows for an edit: its form row's label (a check box's caption where
// the row has one) or, in a grid, the label left of it, without its dots and colon.
QString etykietaPola(QWidget* okno, QLineEdit* e)
{
    const auto czysta = [](QString t) {
        t = bezSkrotu(t).trimmed();
        while (t.endsWith(QLatin1Char('.')) || t.endsWith(QLatin1Char(':')))
            t.chop(1);
        return t.trimmed();
    };
    const auto tekst = [&](QWidget* w) -> QString {
        if (auto* l = qobject_cast<QLabel*>(w))
            return czysta(l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return czysta(b->text());
        return {};
    };
    const auto zawiera = [e](QLayoutItem* it) {
        if (!it)
            return false;
        if (QWidget* w = it->widget())
            return w == e || w->isAncestorOf(e);
        if (QLayout* l = it->layout())
            return l->indexOf(e) >= 0;
        return false;
    };
    for (QFormLayout* f : okno->findChildren<QFormLayout*>())
        for (int i = 0; i < f->rowCount(); ++i)
            if (zawiera(f->itemAt(i, QFormLayout::FieldRole)))
                if (QLayoutItem* l = f->itemAt(i, QFormLayout::LabelRole); l && l->widget())
                    return tekst(l->widget());
    for (QGridLayout* g : okno->findChildren<QGridLayout*>()) {
        const int i = g->indexOf(e);
        if (i < 0)
            continue;
        int r, c, rs, cs;
        g->getItemPosition(i, &r, &c, &rs, &cs);
        if (QLayoutItem* l = c > 0 ? g->itemAtPosition(r, c - 1) : nullptr; l && l->widget())
            return tekst(l->widget());
    }
    return {};
}

QLineEdit* poleOEtykiecie(QWidget* okno, const QString& etykieta)
{
    for (QLineEdit* e : okno->findChildren<QLineEdit*>())
        if (e->window() == okno && etykietaPola(okno, e) == etykieta)
            return e;
    return nullptr;
}

// The tab holding the edit is brought forward, as a clerk clicks it before typing.
void naWidoku(QWidget* w)
{
    for (QWidget* p = w; p && p->parentWidget(); p = p->parentWidget())
        if (auto* t = qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget()))
            t->setCurrentWidget(p);
}

QPushButton* przyciskOkna(QDialog* d, const QString& tekst)
{
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->window() == d && b->isVisible() && bezSkrotu(b->text()) == tekst)
            return b;
    return nullptr;
}

} // namespace

// Bad figures and dates typed key by key into every figure and date edit of the cards
// and their dialogs, then "Zapisz": each is refused naming the edit by the label the card
// shows, the window left open and nothing written, or taken exactly as typed (no key
// dropped or changed on the way).
TEST_F(KartyBezZmian, EveryFigureAndDateEditRefusesByItsLabelOrTakesWhatWasTyped)
{
    using Otworz = std::function<void(KartyBezZmian*, Kontekst&, Klerk&)>;
    struct Okno {
        const char* nazwa; // the window typed into
        QStringList etykiety; // its figure and date edits
        Otworz otworz; // opens it, the cards on the way given up
    };
    const auto spolka = [](KartyBezZmian* t, Kontekst& k, Klerk&) {
        wRejestrze({"AC_MN_Mod_Spolki"}, k, Popraw, t->jeden(QStringLiteral("SELECT MIN(ID_SPOLKI) FROM SPOLKI")));
    };
    // The company card opens the dialog with `otworz` and is given up.
    const auto zeSpolki = [spolka](std::function<void(Tform_spolki_edit*)> otworz) {
        return [spolka, otworz](KartyBezZmian* t, Kontekst& k, Klerk& klerk) {
            klerk.wewnatrz.insert(QStringLiteral("form_spolki_edit"), [otworz](QDialog* d) {
                otworz(static_cast<Tform_spolki_edit*>(d));
                d->reject();
            });
            spolka(t, k, klerk);
        };
    };
    // The edge opening balance, found before a case takes a typed amount.
    const int bilans = jeden(QStringLiteral("SELECT ID_DOK FROM DOK WHERE KWOTA = 9999999999999.99"));
    const Okno okna[] = {
        {"form_spolki_edit", {"Dzień", "Miesiąc", "Składek", "Odsetek", "Data wpisu"}, spolka},
        {"form_spolki_skladki",
         {"Składka za 1 ha powierzchni zmeliorowanej", "Składka za 1 ha powierzchni zdrenowanej", "Koszty upomnienia",
          "Oprocentowanie odsetek", "Wartość minimalnej składki"},
         zeSpolki([](Tform_spolki_edit* karta) {
             // A period still open: a closed one's rates only show.
             ASSERT_TRUE(karta->q_skladki->locate(QStringLiteral("ZAMKNIETY"), Value(0)));
             karta->AC_SkladkiExecute();
         })},
        {"form_rach_edit", {"Bilans otwarcia", "Data bilansu otwarcia"}, zeSpolki([](Tform_spolki_edit* karta) {
             ASSERT_FALSE(karta->q_rachunki->isEmpty());
             karta->AC_RACH_PoprawExecute();
         })},
        {"form_kth_dzialki",
         {"Powierzchnia dreny", "Powierzchnia rowy", "Data zakupu"},
         [](KartyBezZmian* t, Kontekst& k, Klerk& klerk) {
             const QString sql = QStringLiteral("SELECT ID_DZIALKI FROM DZIALKI WHERE POW_D = 2.8691");
             klerk.wewnatrz.insert(QStringLiteral("form_kontrah_edit"), [sql](QDialog* d) {
                 auto* karta = static_cast<Tform_kontrah_edit*>(d);
                 ASSERT_TRUE(naDzialce(karta, sql));
                 dzialkaZKarty(*karta, TrybEdycji::Popraw);
                 d->reject();
             });
             wRejestrze({"AC_MN_Mod_Kth"}, k, Popraw,
                        t->jeden(QStringLiteral("SELECT ID_KONTRAH_WL FROM DZIALKI WHERE ID_DZIALKI = (%1)").arg(sql)));
         }},
        // A document no other uses and nothing settles, in an open period: its dates edit.
        {"Tform_dok_edit",
         {"Data dokumentu", "Dni na termin", "Termin płatności"},
         [](KartyBezZmian* t, Kontekst& k, Klerk&) {
             const int dok = t->jeden(QStringLiteral(
                 "SELECT MIN(D.ID_DOK) FROM DOK D JOIN SPOLKI_OKR O ON O.ID_SPOLKI = D.ID_SPOLKI AND O.ID_OKRES = "
                 "D.ID_OKRES WHERE D.ID_DOK_TYP IN (0, 1, 2, 3) AND COALESCE(O.ZAMKNIETY, 0) = 0 AND "
                 "COALESCE(D.ROZLICZONY, 0) = 0 AND (SELECT ILOSC FROM DOK_CZY_UZYTY(D.ID_DOK)) = 0"));
             ASSERT_GT(dok, 0) << "no document to edit";
             wRejestrze({"AC_MN_Dokumenty", &dokumentWRejestrze}, k, Popraw, dok);
         }},
        {"form_bo_edit",
         {"Data dokumentu", "Kwota", "Termin płatności"},
         [bilans](KartyBezZmian* t, Kontekst& k, Klerk&) {
             const int dok = bilans;
             Tform_bo bo(k, nullptr, t->jeden(QStringLiteral("SELECT ID_SPOLKI FROM DOK WHERE ID_DOK = %1").arg(dok)));
             ASSERT_TRUE(bo.q_bo->locate(QStringLiteral("ID_DOK"), Value(dok)));
             bo.AC_Popraw->trigger();
             bo.close();
         }},
        // A position nothing settles yet in an open report: a settled amount only shows.
        {"form_rap_edit",
         {"Data dokumentu", "Kwota"},
         [](KartyBezZmian*, Kontekst& k, Klerk&) {
             Tform_rap r(k, nullptr, 1);
             bool jest = false;
             for (int i = 0; i < r.q_rap->rowCount() && !jest; ++i) {
                 r.q_rap->moveTo(i);
                 if (r.q_rap->value(QStringLiteral("ZAMKNIETY")).toInt() != 0)
                     continue;
                 for (int j = 0; j < r.q_poz->rowCount() && !jest; ++j) {
                     r.q_poz->moveTo(j);
                     jest = r.q_poz->value(QStringLiteral("ROZ")).toString().isEmpty();
                 }
             }
             ASSERT_TRUE(jest) << "no open position";
             r.AC_DOK_Popraw->trigger();
             r.close();
         }},
        {"form_raport_edit",
         {"Data otwarcia", "Data zamknięcia", "Bilans otwarcia"},
         [](KartyBezZmian*, Kontekst& k, Klerk&) {
             Tform_rap r(k, nullptr, 1);
             ASSERT_TRUE(r.q_rap->locate(QStringLiteral("ZAMKNIETY"), Value(0)));
             r.AC_RAP_Popraw->trigger();
             r.close();
         }},
    };
    // What is typed, key by key, over the edit's whole text; "\b" is Backspace.
    const QStringList wpisy = {
        QStringLiteral("5,555"),      QStringLiteral("1e3"), QStringLiteral("-0"),   QStringLiteral("100000000000000"),
        QStringLiteral("12 345,678"), QStringLiteral("abc"), QStringLiteral("12\b"), QString()};
    ui::ScriptedMessages msgs;
    msgs.defaultAnswer = ui::No;
    QStringList nieWpisane;
    QSet<QString> tylkoDoOdczytu;
    int przypadkow = 0;
    for (const Okno& okno : okna)
        for (const QString& etykieta : okno.etykiety)
            for (const QString& wpis : wpisy) {
                SCOPED_TRACE(
                    (QString::fromLatin1(okno.nazwa) + " \"" + etykieta + "\" typed \"" + wpis + '"').toStdString());
                const auto przed = orven::test::zrzutBazy(*inna);
                bool wpisano = false, zostalo = false;
                QString pokazane, oczekiwane;
                QStringList komunikaty;
                Klerk klerk;
                klerk.tylkoWewnatrz = true;
                const QString nazwa = QString::fromLatin1(okno.nazwa);
                klerk.wKazdym = [&](QDialog* d) {
                    if (d->objectName() != nazwa && QString::fromLatin1(d->metaObject()->className()) != nazwa)
                        return;
                    QLineEdit* e = poleOEtykiecie(d, etykieta);
                    if (!e) {
                        nieWpisane << nazwa + QStringLiteral(": ") + etykieta;
                        return;
                    }
                    // Shown only where the company does not apply it (the minimum).
                    if (e->isReadOnly() || !e->isEnabled()) {
                        tylkoDoOdczytu.insert(nazwa + QStringLiteral(": ") + etykieta);
                        wpisano = true;
                        zostalo = true;
                        return;
                    }
                    naWidoku(e);
                    e->setFocus();
                    e->selectAll();
                    QTest::keyClick(e, Qt::Key_Backspace);
                    for (const QChar c : wpis)
                        if (c == QLatin1Char('\b'))
                            QTest::keyClick(e, Qt::Key_Backspace);
                        else
                            QTest::keyClicks(e, QString(c));
                    pokazane = e->text();
                    // What the same keys leave in a plain edit with the same mask: a mask
                    // refuses what it cannot take at once, in sight; nothing else may.
                    QLineEdit wzor;
                    wzor.setInputMask(e->inputMask());
                    wzor.setFocus();
                    for (const QChar c : wpis)
                        if (c == QLatin1Char('\b'))
                            QTest::keyClick(&wzor, Qt::Key_Backspace);
                        else
                            QTest::keyClicks(&wzor, QString(c));
                    oczekiwane = wzor.text();
                    wpisano = true;
                    msgs.clear();
                    QPushButton* zapisz = przyciskOkna(d, QStringLiteral("Zapisz"));
                    ASSERT_NE(zapisz, nullptr);
                    zapisz->click();
                    komunikaty = msgs.texts();
                    zostalo = d->isVisible();
                };
                // The windows on the way are given up by the opener; the one typed into
                // is given up by the clerk when it stays open.
                klerk.wewnatrz.clear();
                ui::ModalSeam* poprzedni = ui::setModalSeam(&klerk);
                okno.otworz(this, dm->kontekst, klerk);
                ui::setModalSeam(poprzedni);
                ++przypadkow;
                EXPECT_TRUE(wpisano) << "the window was not reached";
                if (!wpisano || tylkoDoOdczytu.contains(nazwa + QStringLiteral(": ") + etykieta))
                    continue;
                // Every key landed as typed (Backspace taking its key back).
                EXPECT_EQ(pokazane, oczekiwane);
                // A figure or date the row or a computation needs is never taken empty.
                static const QSet<QString> wymagane = {QStringLiteral("Dzień"),
                                                       QStringLiteral("Miesiąc"),
                                                       QStringLiteral("Składek"),
                                                       QStringLiteral("Odsetek"),
                                                       QStringLiteral("Składka za 1 ha powierzchni zmeliorowanej"),
                                                       QStringLiteral("Składka za 1 ha powierzchni zdrenowanej"),
                                                       QStringLiteral("Koszty upomnienia"),
                                                       QStringLiteral("Oprocentowanie odsetek"),
                                                       QStringLiteral("Wartość minimalnej składki"),
                                                       QStringLiteral("Data dokumentu"),
                                                       QStringLiteral("Kwota")};
                if (wpis.isEmpty() && wymagane.contains(etykieta)) {
                    EXPECT_TRUE(zostalo) << "an empty required field was taken";
                }
                if (zostalo) {
                    // Refused: by the edit's label, with little of what was typed, nothing written.
                    const QString poczatek = QStringLiteral("Pole \"%1\"").arg(etykieta);
                    ASSERT_FALSE(komunikaty.isEmpty());
                    EXPECT_TRUE(komunikaty.first().startsWith(poczatek)) << komunikaty.join('\n').toStdString();
                    EXPECT_LE(komunikaty.first().size(), poczatek.size() + 160) << komunikaty.first().toStdString();
                    const QStringList roznice = orven::test::roznice(przed, orven::test::zrzutBazy(*inna));
                    EXPECT_TRUE(roznice.isEmpty()) << roznice.join('\n').toStdString();
                } else {
                    // Taken (a notice such as a changed area may follow), never over a refusal.
                    for (const QString& k : komunikaty)
                        EXPECT_FALSE(k.startsWith(QStringLiteral("Pole \""))) << k.toStdString();
                }
            }
    EXPECT_TRUE(nieWpisane.isEmpty()) << nieWpisane.join('\n').toStdString();
    // Read-only by rule only: the minimum contribution of a company that applies none, and
    // the opening date of a report that has documents.
    tylkoDoOdczytu.remove(QStringLiteral("form_spolki_skladki: Wartość minimalnej składki"));
    tylkoDoOdczytu.remove(QStringLiteral("form_raport_edit: Data otwarcia"));
    EXPECT_TRUE(tylkoDoOdczytu.isEmpty())
        << QStringList(tylkoDoOdczytu.begin(), tylkoDoOdczytu.end()).join('\n').toStdString();
    EXPECT_EQ(przypadkow, 26 * 8);
}
