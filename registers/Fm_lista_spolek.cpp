#include "Fm_lista_spolek.h"
#include "window/CzesciWyboru.h"
#include "window/KontekstOkien.h"
#include "window/PracaZdarzen.h"
#include "platform/ui/Messages.h"
#include <QEvent>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

Tform_lista_spolek::Tform_lista_spolek(Kontekst& k, QWidget* owner, int idSpolki)
    : QDialog(owner), IdSpolki(idSpolki), m_k(k)
{
    setObjectName(QStringLiteral("form_lista_spolek"));
    setWindowTitle(QStringLiteral("Rejestr Spółek"));

    m_zdarzenia = new PracaZdarzen(this);
    lista = new ListaWyboru(m_k, this, QStringLiteral("ID_SPOLKI"));
    lista->pasekNarzedzi()->hide();
    lista->pasekStanu()->hide();
    lista->AC_Sortuj->setEnabled(false);
    lista->AC_Odswiez->setEnabled(false);
    lista->restartPrzyOdswiezeniu = false;
    q_spolki = lista->lista();
    q_spolki->setObjectName(QStringLiteral("q_spolki"));
    DBGrid1 = lista->siatka();
    // Title clicks only: no search, the first click ascending, activation handled here.
    auto& b = lista->zachowanie();
    b.szukanie = ListWindow::WariantSzukania::Brak;
    b.czyscPoKliknieciu = false;
    b.tytul = ListWindow::WariantTytulu::NajpierwRosnaco;

    q_spolki->setSql(QStringLiteral(
        "SELECT ID_SPOLKI, KOD, NAZWA1, NAZWA2, ID_GMINA_ZARZ FROM SPOLKI WHERE AKTYWNA = 1 ORDER BY KOD"));
    lista->ustawKolumnySiatki({{"KOD", QStringLiteral("Kod spółki"), 80, false},
                               {"NAZWA1", QStringLiteral("Nazwa spółki"), 250, false},
                               {"NAZWA2", QStringLiteral("Nazwa spółki cd."), 250, false}});
    connect(lista, &ListaWyboru::wybor, this, [this] { chronione([this] { BitBtn1Click(); }); });
    // Without a cancel button Esc leaves nothing; the close box does.
    bezAnulowania(this);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { chronione([this] { BitBtn1Click(); }); });

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lista, 1);
    lay->addLayout(rzadPrzyciskow(nullptr, BitBtn1));
    resize(640, 420);

    // The stored layout needs the fields; it also gives the first row to callers
    // that use the picker without showing it.
    FormActivate();
    okna::wczytajUkladSiatek(m_k, this);
    q_spolki->first();
    q_spolki->locate("ID_SPOLKI", Value(IdSpolki));
}

Tform_lista_spolek::~Tform_lista_spolek()
{
    chronione([this] { okna::zapiszUkladSiatek(m_k, this); });
    q_spolki->close();
}

bool Tform_lista_spolek::event(QEvent* e)
{
    // Quiet: a box over the picker deactivates it, and its closing activates it again.
    if (e->type() == QEvent::WindowActivate)
        m_zdarzenia->wykonaj(QStringLiteral("FormActivate"), m_k.orven, [this] { FormActivate(); });
    else if (e->type() == QEvent::WindowDeactivate)
        m_zdarzenia->wykonaj(QStringLiteral("FormDeactivate"), m_k.orven, [this] { FormDeactivate(); });
    return QDialog::event(e);
}

void Tform_lista_spolek::FormActivate()
{
    // A fresh transaction each time, so the list is current when the window comes to the front.
    lista->transakcjaOdczytu().refresh();
    q_spolki->close();
    q_spolki->open();
    q_spolki->locate("ID_SPOLKI", Value(IdSpolki));
}

void Tform_lista_spolek::FormDeactivate() { lista->transakcjaOdczytu().end(); }

void Tform_lista_spolek::BitBtn1Click()
{
    if (q_spolki->isActive() && !q_spolki->isEmpty()) {
        Wybrano = true;
        IdSpolki = q_spolki->value("ID_SPOLKI").toInt();
        IdGminaZarz = q_spolki->value("ID_GMINA_ZARZ").toInt();
        NazwaSpolki = q_spolki->value("NAZWA1").toString();
    }
    accept();
}
