// A workstation set up as an administrator does it in Orven_DBConfig, by the window's
// fields alone: the common server's address, protocol, user and password and the three
// database files typed, then "Zapisz ustawienia" answered "Yes". The file goes where the
// window saves it, Orven_Sys.ini of the folder it runs in. A program of its own, so that
// a test of the main program (which links another class of the window's name) can use it.
// Arguments: the texts typed (server protocol user password orven udx_sys udx_wyn).
#include "dbconfig/FM_Mian.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

namespace {

void wpisz(QLineEdit* e, const QString& tekst)
{
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, tekst);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 8) {
        std::fprintf(stderr, "usage: %s server protocol user password orven udx_sys udx_wyn\n", argv[0]);
        return 2;
    }
    orven::ui::ScriptedMessages komunikaty;
    komunikaty.answer(orven::ui::Yes);
    orven::konfiguracja::Tform_main w;
    w.show();
    wpisz(w.e_wsp_serwer, a[1]);
    wpisz(w.e_wsp_prot, a[2]);
    wpisz(w.e_wsp_user, a[3]);
    wpisz(w.e_wsp_haslo, a[4]);
    wpisz(w.e_qeb_baza, a[5]);
    wpisz(w.e_udx_baza_sys, a[6]);
    wpisz(w.e_udx_baza_wyn, a[7]);
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    for (const auto& k : komunikaty.entries)
        std::printf("%s\n", qPrintable(k.text));
    return komunikaty.last() == QStringLiteral("Dane zostały zapisane.") ? 0 : 1;
}
