#include "Fm_lista_miejsc.h"
#include "window/CzesciWyboru.h"
#include "window/KontekstOkien.h"
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

Tform_lista_miejsc::Tform_lista_miejsc(Kontekst& k, QWidget* owner, int idGmina, int idKody)
    : QDialog(owner), IdGmina(idGmina), IdKody(idKody), m_k(k)
{
    setObjectName(QStringLiteral("form_lista_miejsc"));
    setWindowTitle(QStringLiteral("Kody pocztowe"));

    lista = new ListaWyboru(m_k, this, QStringLiteral("ID_KODY"));
    q_kody = lista->lista();
    q_kody->setObjectName(QStringLiteral("q_kody"));
    DBGrid1 = lista->siatka();

    // A locality whose commune row is missing is never listed: the commune id is
    // compared with itself, which is NULL for it.
    q_kody->setSql(QStringLiteral(
        "SELECT m.ID_KODY, m.KOD_POCZTOWY, m.POCZTA, m.ULICA, m.MIEJSCOWOSC, g.GMINA, g.ID_GMINA, "
        "p.POWIAT, p.ID_POWIAT, w.WOJEWODZTWO, w.ID_WOJEWODZTWO "
        "FROM REJ_MIEJSCOWOSCI m LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
        "LEFT JOIN REJ_POWIATOW p ON p.ID_POWIAT = m.ID_POWIAT "
        "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = m.ID_WOJEWODZTWO "
        "WHERE (CASE WHEN CAST(:ID_GMINA AS INTEGER) = -1 THEN g.ID_GMINA ELSE CAST(:ID_GMINA AS INTEGER) END) = g.ID_GMINA"));
    // The three sorted columns start marked in key order, as the sort dialog marks them.
    lista->ustawKolumnySiatki({{"KOD_POCZTOWY", QStringLiteral("Kod pocztowy(1)"), 90, true},
                               {"POCZTA", QStringLiteral("Poczta(2)"), 150, true},
                               {"MIEJSCOWOSC", QStringLiteral("Miejscowość(3)"), 150, true},
                               {"GMINA", QStringLiteral("Gmina"), 150, false},
                               {"POWIAT", QStringLiteral("Powiat"), 150, false},
                               {"WOJEWODZTWO", QStringLiteral("Województwo"), 150, false},
                               {"ULICA", QStringLiteral("Ulica"), 150, false}});
    // Sorted here on the client, so the query itself does not order: every row is taken
    // before the first screen, which would otherwise stand in the engine's order.
    q_kody->setIndexFieldNames(QStringLiteral("KOD_POCZTOWY;POCZTA;MIEJSCOWOSC"));
    q_kody->setFetchInSlices(0);

    AC_Wybierz = lista->dodajWybierz(this, [this] { AC_WybierzExecute(); });
    const PrzyciskiWyboru p = przyciskiWyboru(this, "BitBtn2", "BitBtn1");
    BitBtn2 = p.rezygnuj;
    BitBtn1 = p.wybierz;
    connect(BitBtn2, &QPushButton::clicked, this, &Tform_lista_miejsc::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, AC_Wybierz, &QAction::trigger);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lista, 1);
    lay->addLayout(rzadPrzyciskow(BitBtn2, BitBtn1));
    resize(900, 500);

    // FormCreate: the commune, the query, the stored layout, the starting row.
    q_kody->params().set("ID_GMINA", Value(IdGmina));
    lista->transakcjaOdczytu().start();
    q_kody->open();
    okna::wczytajUkladSiatek(m_k, this);
    q_kody->locate("ID_KODY", Value(IdKody));
}

Tform_lista_miejsc::~Tform_lista_miejsc()
{
    chronione([this] { okna::zapiszUkladSiatek(m_k, this); });
}

void Tform_lista_miejsc::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    okna::ustawFormatke(m_k, this, true);
}

void Tform_lista_miejsc::AC_WybierzExecute()
{
    if (q_kody->isActive() && !q_kody->isEmpty()) {
        IdKody = q_kody->value("ID_KODY").toInt();
        Wybrano = true;
        Miejscowosc = q_kody->value("MIEJSCOWOSC").toString();
    }
    accept();
}
