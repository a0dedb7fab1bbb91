#include "Fm_lista_kth.h"
#include "window/CzesciWyboru.h"
#include "window/KontekstOkien.h"
#include "window/PracaZdarzen.h"
#include "registers/rules/ListaKontrahentow.h"
#include <QEvent>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

Tform_lista_kth::Tform_lista_kth(Kontekst& k, QWidget* owner) : QDialog(owner), m_k(k)
{
    setObjectName(QStringLiteral("form_lista_kth"));
    setWindowTitle(QStringLiteral("Lista kontrahentów"));

    m_zdarzenia = new PracaZdarzen(this);
    lista = new ListaWyboru(m_k, this, QStringLiteral("ID_KONTRAH"));
    q_kth = lista->lista();
    q_kth->setObjectName(QStringLiteral("q_kth"));
    DBGrid1 = lista->siatka();

    // Joined and ordered by the engine along the name index: the first screen of members
    // comes at once and the rest arrives while the picker is shown.
    q_kth->setSql(rejestry::sqlListaKontrahentowWyboru());
    lista->ustawKolumnySiatki({{"ID_KONTRAH", QStringLiteral("Nr kontrahenta"), 80, false},
                               {"NAZWISKO_IMIE", QStringLiteral("Nazwisko Imię"), 200, true},
                               {"IMIE_OJCA", QStringLiteral("Imię ojca"), 100, false},
                               {"ADRES", QStringLiteral("Adres"), 250, false},
                               {"GMINA", QStringLiteral("Gmina"), 150, false},
                               {"POWIAT", QStringLiteral("Powiat"), 150, false},
                               {"WOJEWODZTWO", QStringLiteral("Województwo"), 150, false},
                               {"PESEL", QStringLiteral("PESEL"), 90, false},
                               {"NIP", QStringLiteral("NIP"), 100, false},
                               {"S_UZYTY", QStringLiteral("Użyty"), 50, false}});
    // The engine's order is the client's: once every member is in, nothing moves.
    q_kth->setIndexFieldNames(QStringLiteral("NAZWISKO_IMIE"));

    AC_Wybierz = lista->dodajWybierz(this, [this] { AC_WybierzExecute(); });
    AC_Rezygnuj = new QAction(QStringLiteral("Rezygnuj"), this);
    AC_Rezygnuj->setObjectName(QStringLiteral("AC_Rezygnuj"));
    connect(AC_Rezygnuj, &QAction::triggered, this, [this] { AC_RezygnujExecute(); });
    const PrzyciskiWyboru p = przyciskiWyboru(this, "BitBtn1", "BitBtn2");
    BitBtn1 = p.rezygnuj;
    BitBtn2 = p.wybierz;
    connect(BitBtn1, &QPushButton::clicked, AC_Rezygnuj, &QAction::trigger);
    connect(BitBtn2, &QPushButton::clicked, AC_Wybierz, &QAction::trigger);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lista, 1);
    lay->addLayout(rzadPrzyciskow(BitBtn1, BitBtn2));
    resize(900, 500);

    // The layout needs the query's fields, so the query opens first.
    FormActivate();
    okna::wczytajUkladSiatek(m_k, this);
}

Tform_lista_kth::~Tform_lista_kth()
{
    chronione([this] { okna::zapiszUkladSiatek(m_k, this); });
}

bool Tform_lista_kth::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        m_zdarzenia->wykonaj(QStringLiteral("FormActivate"), m_k.orven, [this] { FormActivate(); });
    return QDialog::event(e);
}

void Tform_lista_kth::FormActivate()
{
    if (q_kth->isActive())
        return;
    lista->transakcjaOdczytu().start();
    q_kth->open();
}

void Tform_lista_kth::AC_WybierzExecute()
{
    // A choice in an empty list would name a member that does not exist.
    if (q_kth->isActive() && !q_kth->isEmpty()) {
        IdKontrah = q_kth->value("ID_KONTRAH").toInt();
        Wybrano = true;
    }
    accept();
}

void Tform_lista_kth::AC_RezygnujExecute() { reject(); }
