#include "Fm_lista_miejsc.h"
#include "PickerCommon.h"
#include "core/Dm_main.h"
#include <QVBoxLayout>

using namespace orven;

Tform_lista_miejsc* form_lista_miejsc = nullptr;

Tform_lista_miejsc::Tform_lista_miejsc(QWidget* owner, int idGmina, int idKody)
    : QDialog(owner), IdGmina(idGmina), IdKody(idKody)
{
    form_lista_miejsc = this;
    setObjectName(QStringLiteral("form_lista_miejsc"));
    setWindowTitle(QStringLiteral("Kody pocztowe"));

    lista = new ListaWyboru(this);
    q_kody = lista->list();
    q_kody->setObjectName(QStringLiteral("q_kody"));
    DBGrid1 = lista->grid();
    lista->setKeyField(QStringLiteral("ID_KODY"));
    auto& b = lista->behaviour();
    b.search = ListWindow::SearchVariant::Second;
    b.clearOnCellClick = true;
    b.clearOnEnter = false;
    b.title = ListWindow::TitleVariant::DescendingFirst;
    b.activate = ListWindow::OnActivate::Nothing;
    b.deactivate = ListWindow::OnDeactivate::Nothing;
    lista->przedOdswiezeniemFn = [this] {
        q_kody->close();
        restartDomyslnejTransakcji();
        q_kody->open();
    };

    q_kody->setSession(DataModule1->ADTransaction1);
    // A locality whose commune row is missing is never listed: the commune id is
    // compared with itself, which is NULL for it.
    q_kody->setSql(QStringLiteral(
        "SELECT m.ID_KODY, m.KOD_POCZTOWY, m.POCZTA, m.ULICA, m.MIEJSCOWOSC, g.GMINA, g.ID_GMINA, "
        "p.POWIAT, p.ID_POWIAT, w.WOJEWODZTWO, w.ID_WOJEWODZTWO "
        "FROM REJ_MIEJSCOWOSCI m LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
        "LEFT JOIN REJ_POWIATOW p ON p.ID_POWIAT = m.ID_POWIAT "
        "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = m.ID_WOJEWODZTWO "
        "WHERE (CASE WHEN CAST(:ID_GMINA AS INTEGER) = -1 THEN g.ID_GMINA ELSE CAST(:ID_GMINA AS INTEGER) END) = g.ID_GMINA "
        "ORDER BY m.KOD_POCZTOWY, m.MIEJSCOWOSC, m.POCZTA"));
    const QVector<ui::DbGrid::Column> kolumny = {
        {"KOD_POCZTOWY", QStringLiteral("Kod pocztowy(1)"), 90, true},
        {"POCZTA", QStringLiteral("Poczta(2)"), 150, true},
        {"MIEJSCOWOSC", QStringLiteral("Miejscowość(3)"), 150, true},
        {"GMINA", QStringLiteral("Gmina"), 150, false},
        {"POWIAT", QStringLiteral("Powiat"), 150, false},
        {"WOJEWODZTWO", QStringLiteral("Województwo"), 150, false},
        {"ULICA", QStringLiteral("Ulica"), 150, false}};
    for (const auto& c : kolumny) {
        QString etykieta = c.title;
        etykieta.truncate(etykieta.indexOf('(') > 0 ? etykieta.indexOf('(') : etykieta.size());
        q_kody->setDisplayLabel(c.field, etykieta);
    }
    DBGrid1->setColumns(kolumny);
    q_kody->setIndexFieldNames(QStringLiteral("KOD_POCZTOWY;POCZTA;MIEJSCOWOSC"));

    AC_Wybierz = new QAction(QStringLiteral("Wybierz"), this);
    AC_Wybierz->setObjectName(QStringLiteral("AC_Wybierz"));
    AC_Wybierz->setShortcut(Qt::Key_F10);
    addAction(AC_Wybierz);
    connect(AC_Wybierz, &QAction::triggered, this, [this] { chronione([this] { AC_WybierzExecute(); }); });
    connect(lista, &ListaWyboru::wybor, AC_Wybierz, &QAction::trigger);
    connect(lista, &ListaWyboru::rezygnacja, this, &Tform_lista_miejsc::BitBtn2Click);

    BitBtn2 = new QPushButton(QStringLiteral("Rezygnuj"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    BitBtn1 = new QPushButton(QStringLiteral("Wybierz"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn2, &QPushButton::clicked, this, &Tform_lista_miejsc::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, AC_Wybierz, &QAction::trigger);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lista, 1);
    lay->addLayout(rzadPrzyciskow(BitBtn2, BitBtn1));
    resize(900, 500);

    // FormCreate: the commune, the query, the stored layout, the starting row.
    q_kody->params().set("ID_GMINA", Value(IdGmina));
    DataModule1->ADTransaction1->ensureActive();
    q_kody->open();
    DataModule1->WczytajUkladSiatek(this);
    q_kody->locate("ID_KODY", Value(IdKody));
}

Tform_lista_miejsc::~Tform_lista_miejsc()
{
    chronione([this] { DataModule1->ZapiszUkladSiatek(this); });
    if (form_lista_miejsc == this)
        form_lista_miejsc = nullptr;
}

void Tform_lista_miejsc::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    DataModule1->UstawFormatke(this, true);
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
