/*
 * Builds the interest-run parameter dialog: a choice between all members and one picked member,
 * the picked member's number, name and address, and two dates. q_kth reads the member shown in the
 * labels through the dialog's own read transaction. It is re-read whenever IdKontrah changes or
 * the radio choice moves back to "Wszyscy". On "Generuj odsetki" the dialog zeroes IdKontrah when
 * all members are chosen, then accepts, and the caller reads IdKontrah and the dates.
 */
#include "Fm_param_gen_ods.h"
#include "ParametryGenerowania.h"
#include "documents/rules/SqlAdresu.h"
#include "platform/ui/Messages.h"
#include "window/KontekstOkien.h"
#include "window/UslugiPodsystemow.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <memory>

using namespace orven;
using namespace orven::wspolne;

namespace {

// Makes a named, empty label that czytajKontrahenta fills from the query.
QLabel* etykietaDanych(QWidget* okno, const char* nazwa)
{
    auto* l = new QLabel(okno);
    l->setObjectName(QLatin1String(nazwa));
    return l;
}

} // namespace

Tform_param_gen_ods::Tform_param_gen_ods(Kontekst& k, QWidget* owner, int idKontrah)
    : QDialog(owner), m_k(k), m_odczyt(k.polaczenie()), IdKontrah(idKontrah)
{
    setObjectName(QStringLiteral("form_param_gen_ods"));
    setWindowTitle(QStringLiteral("Wyliczanie odsetek"));
    setWindowFlag(Qt::Tool, true);
    setModal(true);

    auto* naglowek
        = new QLabel(QStringLiteral("Generowanie dokumentów odsetkowych  dla nierozliczonych dokumentów"), this);
    QFont f = naglowek->font();
    f.setBold(true);
    naglowek->setFont(f);
    // Centred with room on both sides: the heading is the dialog's widest line.
    naglowek->setAlignment(Qt::AlignCenter);
    naglowek->setContentsMargins(8, 0, 8, 0);

    RadioGroup1 = new QGroupBox(QStringLiteral("Kontrahenci"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rb_wszyscy = new QRadioButton(QStringLiteral("Wszyscy"), RadioGroup1);
    rb_wszyscy->setObjectName(QStringLiteral("rb_wszyscy"));
    rb_wybrany = new QRadioButton(QStringLiteral("Wybrany"), RadioGroup1);
    rb_wybrany->setObjectName(QStringLiteral("rb_wybrany"));
    // "Wszyscy" starts checked, so the member picker button starts disabled.
    rb_wszyscy->setChecked(true);
    SpeedButton1 = new QPushButton(QStringLiteral("Wybierz"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setEnabled(false);
    auto* grupa = new QHBoxLayout(RadioGroup1);
    grupa->addWidget(rb_wszyscy);
    grupa->addWidget(rb_wybrany);
    grupa->addWidget(SpeedButton1);

    DBText1 = etykietaDanych(this, "DBText1");
    DBText2 = etykietaDanych(this, "DBText2");
    DBText3 = etykietaDanych(this, "DBText3");
    d_data_wp = dokumenty::poleDatyZKalendarzem(this, "d_data_wp");
    d_data_plat = dokumenty::poleDatyZKalendarzem(this, "d_data_plat");
    BitBtn1 = new QPushButton(QStringLiteral("Generuj odsetki"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Rezygnuj"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* kth = new QHBoxLayout;
    kth->addWidget(DBText1);
    kth->addWidget(DBText2, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Data, na którą zostaną wygenerowane odsetki"), d_data_wp);
    form->addRow(QStringLiteral("Data płatności dokumentu odsetkowego"), d_data_plat);
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    przyciski->addWidget(BitBtn1);
    przyciski->addWidget(BitBtn2);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(naglowek);
    lay->addWidget(RadioGroup1);
    lay->addLayout(kth);
    lay->addWidget(DBText3);
    lay->addLayout(form);
    lay->addLayout(przyciski);

    q_kth = new Dataset(this);
    q_kth->setObjectName(QStringLiteral("q_kth"));
    q_kth->setSession(&m_odczyt.transaction());
    // The COALESCE wrappers drop missing parts, because concatenating with a NULL yields NULL. A
    // member with surname "A", first name "B" and no father's name shows as "A B". The LEFT JOIN
    // keeps members with no matching locality.
    q_kth->setSql(
        QStringLiteral(
            "SELECT K.ID_KONTRAH, K.NAZWISKO || COALESCE(' ' || K.IMIE, '') || COALESCE('(' || K.IMIE_OJCA || ')', '') "
            "AS NAZWISKO_IMIE, %1 AS ADRES FROM KONTRAH K LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
            "WHERE K.ID_KONTRAH = :ID_KONTRAH")
            .arg(dokumenty::adres("M", "K.ADR_ULICA", "K.ADR_NR_DOMU", "K.ADR_NR_LOKALU")));

    // The picker button is usable only while "Wybrany" is checked. Leaving "Wybrany" re-reads the
    // labels for the current IdKontrah.
    connect(rb_wybrany, &QRadioButton::toggled, this, [this](bool wybrany) {
        SpeedButton1->setEnabled(wybrany);
        if (!wybrany)
            czytajKontrahenta();
    });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    // IdKontrah is zeroed only at accept, so a member picked and then abandoned for "Wszyscy" is
    // not passed on.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (rb_wszyscy->isChecked())
            IdKontrah = 0;
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Shows the constructor's member at start. When no row matches, the labels stay blank.
    czytajKontrahenta();
}

Tform_param_gen_ods::~Tform_param_gen_ods() { }

void Tform_param_gen_ods::SpeedButton1Click()
{
    // A cancelled picker leaves IdKontrah and the labels as they were.
    const std::optional<int> wybrany = okna::wybierzKontrahenta(this, m_k);
    if (!wybrany)
        return;
    IdKontrah = *wybrany;
    czytajKontrahenta();
}

void Tform_param_gen_ods::czytajKontrahenta()
{
    // The query is closed first so that reopening it uses the new parameter. Each label is blank
    // when no member row matches.
    q_kth->close();
    q_kth->params().set(QStringLiteral("ID_KONTRAH"), IdKontrah);
    q_kth->open();
    const bool jest = !q_kth->isEmpty();
    DBText1->setText(jest ? q_kth->value(QStringLiteral("ID_KONTRAH")).toString() : QString());
    DBText2->setText(jest ? q_kth->value(QStringLiteral("NAZWISKO_IMIE")).toString() : QString());
    DBText3->setText(jest ? q_kth->value(QStringLiteral("ADRES")).toString() : QString());
}
