// A long list window on a Firebird server of the test's own, whose server stops while the
// rows arrive: the clerk is told once and the list knows it is cut short. A print and the
// sum dialog ("Obliczenia") never work on its part: with the server still gone they are
// refused with the reconnection's words, nothing printed and no dialog; once it is back
// they read the whole list again.
#include "window/Fm_zlicz.h"
#include "window/ListWindow.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "tests/support/SerwerPrywatny.h"
#include "tests/support/TestApp.h"
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::okna;
using namespace orven::test;

namespace {

// More rows than the read-ahead keeps waiting (their messages about 25 MB): the rest is
// still on the server when it goes.
constexpr int kWiersze = 120000;

// A register over table W with a print of its rows and "Obliczenia", as the program's
// registers have them (Ctrl+P, Ctrl+L).
class Rejestr : public ListWindow {
public:
    explicit Rejestr(wspolne::Kontekst& k) : ListWindow(k)
    {
        m_lista->setObjectName(QStringLiteral("q_w"));
        m_lista->setSession(&transakcjaOdczytu().transaction());
        m_lista->setSql(QStringLiteral("SELECT ID, T FROM W ORDER BY ID"));
        m_lista->open();
        ustawKolumnySiatki({{"ID", QStringLiteral("Numer"), 80}, {"T", QStringLiteral("Tekst"), 200}});
        dodajAkcjeObliczen(this, QKeySequence(Qt::CTRL | Qt::Key_L));
        dodajAkcje(QStringLiteral("AC_Drukuj"), QStringLiteral("Drukuj"), QKeySequence(Qt::CTRL | Qt::Key_P),
                   [this] { drukuj(); });
    }
    QStringList wydruki; // what each print gave

private:
    void drukuj()
    {
        wydruk::Report r;
        r.loadFromString(QStringLiteral(R"(report name=Lista paper=A4 margins=10,10,10,10
  dataset ds
  data Rows dataset=ds height=0
  summary height=6
    text 0 0 190 6 : [COUNT(Rows)] [SUM(ds.ID, Rows)]
)"));
        r.bindDataset(QStringLiteral("ds"), m_lista);
        r.prepare();
        wydruki << r.textDump();
    }
};

} // namespace

TEST(ListaUcieta, APrintAndTheSumDialogOfAListCutShortReadItAgainOrRefuse)
{
    ensureApp();
    SerwerPrywatny serwer;
    if (!serwer.dziala())
        GTEST_SKIP() << "no private Firebird server: " << serwer.powod().toStdString();
    const ConnectionParams params = serwer.dlugaLista(kWiersze);
    Connection c;
    c.open(params);
    wspolne::Kontekst k;
    k.orven = &c;
    k.wyglad.ukladySiatek = false;
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;

    Rejestr r(k);
    r.resize(600, 400);
    r.show();
    QApplication::setActiveWindow(&r);
    r.siatka()->setFocus();
    Dataset& lista = *r.lista();
    ASSERT_FALSE(lista.fetchComplete());
    serwer.zatrzymaj();
    QElapsedTimer czas;
    czas.start();
    while (!lista.fetchCut() && !lista.fetchComplete() && czas.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(lista.fetchCut()) << "the list knows it is cut short";
    EXPECT_FALSE(lista.fetchComplete());
    const int czesc = lista.rowCount();
    EXPECT_LT(czesc, kWiersze);
    ASSERT_EQ(msgs.entries.size(), 1) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Utracono połączenie z bazą danych:\n%1\n")
                                           .arg(QString(params.connectString()).replace(' ', QChar(0xA0)))))
        << msgs.last().toStdString();

    // The server still gone: each refused once with the reconnection's words, nothing
    // printed, no dialog, the part kept.
    const QString nieMozna = QStringLiteral("Nie można połączyć się z bazą danych %1.").arg(params.connectString());
    msgs.clear();
    QTest::keyClick(r.siatka(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(msgs.entries.size(), 1) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(msgs.last().startsWith(nieMozna)) << msgs.last().toStdString();
    EXPECT_TRUE(r.wydruki.isEmpty());
    msgs.clear();
    QTest::keyClick(r.siatka(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(msgs.entries.size(), 1) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(msgs.last().startsWith(nieMozna)) << msgs.last().toStdString();
    EXPECT_TRUE(modal.shown.isEmpty());
    EXPECT_TRUE(lista.fetchCut());
    EXPECT_EQ(lista.rowCount(), czesc);

    // Back: the print reads the list again and prints every row; the list is whole.
    serwer.uruchomPonownie();
    msgs.clear();
    const qint64 suma = qint64(kWiersze) * (kWiersze + 1) / 2;
    QTest::keyClick(r.siatka(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.texts().join(" | ").toStdString();
    ASSERT_EQ(r.wydruki.size(), 1);
    EXPECT_TRUE(r.wydruki[0].contains(QStringLiteral("%1 %2").arg(kWiersze).arg(suma))) << r.wydruki[0].toStdString();
    EXPECT_TRUE(lista.fetchComplete());
    EXPECT_EQ(lista.rowCount(), kWiersze);

    // The sum dialog over a list cut short again, the server back meanwhile: its copy of
    // the list is whole, and so is the sum the clerk asks for.
    QCoreApplication::processEvents(); // the list read again after the reconnection
    QTest::keyClick(r.siatka(), Qt::Key_F11); // Odśwież
    ASSERT_FALSE(lista.fetchComplete());
    serwer.zatrzymaj();
    czas.restart();
    while (!lista.fetchCut() && !lista.fetchComplete() && czas.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(lista.fetchCut());
    serwer.uruchomPonownie();
    msgs.clear();
    QString wynik;
    int wierszeKopii = 0;
    modal.push([&](QDialog* d) {
        auto* z = static_cast<Tform_zlicz*>(d);
        wierszeKopii = z->q_zrodlo->rowCount();
        z->cbx_pola->setCurrentIndex(z->cbx_pola->findText(QStringLiteral("Numer")));
        emit z->cbx_pola->activated(z->cbx_pola->currentIndex());
        z->cbx_oper->setCurrentIndex(z->cbx_oper->findText(QStringLiteral("Suma")));
        z->SpeedButton1->click(); // Dodaj kolumnę
        z->BitBtn1->click(); // OK
        if (z->q_wynik->rowCount() == 1)
            wynik = z->q_wynik->valueAt(0, 0).toString();
        return int(QDialog::Rejected);
    });
    QTest::keyClick(r.siatka(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(modal.shown, QStringList {QStringLiteral("form_zlicz")});
    EXPECT_EQ(wierszeKopii, kWiersze);
    EXPECT_EQ(wynik, QString::number(suma));
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.texts().join(" | ").toStdString();
}
