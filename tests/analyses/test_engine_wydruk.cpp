// Graphic analyses: the engine's runs drawn by the program's report library.
#include "tests/analyses/SilnikTest.h"
#include "analyses/WydrukRaportem.h"
#include "analyses/rules/PakietXml.h"
#include "platform/ui/Messages.h"
#include "tools/Demo.h"
#include "tests/support/TestApp.h"

#include <QDialog>
#include <QTemporaryDir>
#include <algorithm>

using namespace orven;
using namespace orven::analizy;
using namespace orven::schemat;
using namespace orven::test;

namespace {

// Gives the engine the program's drawing and keeps it at hand for the pages.
WydrukRaportem& wydrukAnalizy(TDM_An& an)
{
    auto w = std::make_unique<WydrukRaportem>();
    WydrukRaportem& r = *w;
    an.ustawWydruk(std::move(w));
    return r;
}

} // namespace

TEST_F(Silnik, GraphicAnalysisPrintsThroughItsTemplateWithVariablesAsText)
{
    AnalizaDef a = prosta(12);
    a.typ = 2;
    a.idRaportu = 5;
    a.nazwaRaportu = "Wydruk";
    a.parametry << ParametrDef {122, "Kwota", "KWOTA", 3} << ParametrDef {123, "Dzień", "DZIEN", 5};
    a.raport
        = "report name=T title=\"T\" paper=A4 orientation=portrait margins=10,10,10,10 size=9 language=PascalScript\n"
          "  dataset _WYNIK\n"
          "  variable Wersja\n"
          "  variable ID_MIN\n"
          "  variable S_ID_MIN\n"
          "  variable KWOTA\n"
          "  variable DZIEN\n"
          "  title height=10\n"
          "    text 0 0 190 8 : W=[Wersja] P=[ID_MIN] S=[S_ID_MIN] K=[KWOTA] D=[DZIEN]\n"
          "  data D dataset=_WYNIK height=6\n"
          "    text 0 0 100 6 : [_WYNIK.\"NAZWA\"]\n";
    zapisz(a);
    SkryptParametrow okno;
    okno.wartosci.insert("ID_MIN", Value(2));
    okno.wartosci.insert("KWOTA", Value(1234.5));
    okno.wartosci.insert("DZIEN", Value(QDate(2024, 3, 1)));
    ensureApp();
    ui::ScriptedModal modal;
    modal.push([](QDialog*) { return int(QDialog::Accepted); });
    auto an = silnik();
    WydrukRaportem& rysunek = wydrukAnalizy(*an);
    ASSERT_TRUE(
        an->Uruchom({.idAnalizy = 12, .idRaportu = 5, .tryb = TrybUruchomienia::OknoParametrow, .idUzytkownika = 7}))
        << an->komunikat().toStdString();
    EXPECT_EQ(modal.shown.size(), 1);
    const QString strony = rysunek.raport().textDump();
    // Numbers and dates in the program's own form.
    EXPECT_TRUE(strony.contains("W=1.16.0(17) P=2 S=2 K=1234,5 D=2024-03-01")) << strony.toStdString();
    EXPECT_TRUE(strony.contains("O'Brien"));
    EXPECT_FALSE(strony.contains(QString::fromUtf8("Gąbin")));

    // Handed over as a PDF, and refused for a report row that is not there.
    auto host = silnik();
    wydrukAnalizy(*host);
    host->WczytajParametry(12);
    host->UstawParametr("ID_MIN", true, Value(1));
    ZlecenieUruchomienia bezPodgladu {
        .idAnalizy = 12, .idRaportu = 5, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7};
    bezPodgladu.pokazWynik = false;
    ASSERT_TRUE(host->Uruchom(bezPodgladu)) << host->komunikat().toStdString();
    EXPECT_TRUE(QByteArray::fromBase64(host->wynik().toLatin1()).startsWith("%PDF"));
    auto brak = silnik();
    wydrukAnalizy(*brak);
    brak->WczytajParametry(12);
    EXPECT_FALSE(brak->Uruchom({.idAnalizy = 12, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 7}));
    EXPECT_EQ(
        brak->komunikat(),
        QString::fromUtf8(
            "Dla analizy graficznej brakuje raportu o podanym ID: 0 lub raport ma ustawioną flagę Aktywny na NIE."));

    // Asked for as a table: the viewer instead of the preview.
    SkryptPrzegladarki przegladarka;
    okno.jakoTabela = true;
    auto tabela = silnik();
    wydrukAnalizy(*tabela);
    ASSERT_TRUE(tabela->Uruchom(
        {.idAnalizy = 12, .idRaportu = 5, .tryb = TrybUruchomienia::OknoParametrow, .idUzytkownika = 7}))
        << tabela->komunikat().toStdString();
    EXPECT_EQ(przegladarka.pokazano, 1);
    EXPECT_EQ(przegladarka.wiersze.size(), 2);
    EXPECT_EQ(modal.shown.size(), 1);
}

TEST(AnalizyDemo, RunOverTheDemoData)
{
    ensureApp();
    QTemporaryDir tmp;
    const DemoFiles files = createDemoDatabases(tmp.filePath("demo"));
    DemoOptions options;
    options.members = 40;
    fillDemo(demoParams(files.orven), demoParams(files.udxSys), options);
    auto run = [&](int id, int raport) {
        TDM_An an(kontekstSilnika(), polaczeniaSilnika(files.udxSys, files.udxWyn));
        wydrukAnalizy(an);
        ZlecenieUruchomienia z {
            .idAnalizy = id, .idRaportu = raport, .tryb = TrybUruchomienia::ZProgramu, .idUzytkownika = 1};
        z.pokazWynik = false;
        EXPECT_TRUE(an.Uruchom(z)) << an.komunikat().toStdString();
        return an.wynik();
    };
    // Contributions by commune: summed by local SQL and appended to ANALIZA_1.
    const QString skladki = run(1, 0);
    EXPECT_TRUE(skladki.contains("GMINA=\"")) << skladki.left(600).toStdString();
    EXPECT_TRUE(skladki.contains("SKLADKA=\""));
    // Its communes in Polish order, as the database would sort them, though the local
    // SQL of its second level sorts them: Gąbin before Goniądz, Łąck before Sawin.
    const ResultSet wynik = wczytajPakietXml(skladki);
    QStringList gminy;
    for (const Row& r : wynik.rows)
        gminy << r.value(wynik.fieldIndex("GMINA")).toString();
    for (const auto& [przed, po] : {std::pair {"Gąbin", "Goniądz"}, {"Łąck", "Sawin"}}) {
        const qsizetype a = gminy.indexOf(QString::fromUtf8(przed)), b = gminy.indexOf(QString::fromUtf8(po));
        EXPECT_TRUE(a >= 0 && b >= 0 && a < b) << przed << " / " << po << ": " << gminy.join(", ").toStdString();
    }
    QStringList polskie = gminy;
    std::sort(polskie.begin(), polskie.end(),
              [](const QString& a, const QString& b) { return comparePolish(a, b, false) < 0; });
    EXPECT_EQ(gminy.join(", ").toStdString(), polskie.join(", ").toStdString());
    {
        Connection c;
        c.open(demoParams(files.udxWyn));
        EXPECT_GT(scalarCommitted(c, "select count(*) from analiza_1").toInt(), 0);
    }
    // Overdue members: the IN macro over the overdue receivables.
    EXPECT_TRUE(run(2, 0).contains("<DATAPACKET"));
    // The printed list of members, as a PDF.
    EXPECT_TRUE(QByteArray::fromBase64(run(3, 31).toLatin1()).startsWith("%PDF"));
}
