/*
 * Edits one line of a parcel's sale or division in a dialog: ustaw copies the line, shows the old
 * parcel read-only and the new number, areas, owner, tenant and flags, and switches to show-only
 * mode when asked. Person choices and the two boxes write into that copy at once; a typed area is
 * read and cut to the remaining area when its field is left, and both areas are read again on
 * Wykonaj. Wykonaj checks the fields, writes a copy of the line in a savepoint unit from the card
 * context and commits it, and only then takes it as `linia`, sets `zapisano` and accepts.
 */
#include "Fm_dzialki_sprz.h"
#include "window/CzesciWyboru.h"
#include "platform/data/DisplayText.h"
#include "Fm_lista_kth.h"
#include "platform/ui/Messages.h"
#include "common/OdczytPol.h"
#include "registers/rules/Dzialki.h"
#include "window/KontekstOkien.h"
#include "window/OpuszczeniePola.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using namespace orven;
using namespace orven::okna;
using namespace orven::rejestry;
using namespace orven::wspolne;

namespace {
// Every area is shown with four decimal places, so the new sum field agrees with the typed ones.
QString ha(Money m) { return formatMasked(Decimal {m.units(), Money::kScale}, QStringLiteral("0.0000")); }

QLineEdit* pole(QWidget* okno, const char* nazwa, bool ro)
{
    auto* e = new QLineEdit(okno);
    e->setObjectName(QString::fromLatin1(nazwa));
    e->setReadOnly(ro);
    return e;
}

// A person's group: the choose button, the name, the address and the post office.
QGroupBox* grupaOsoby(QWidget* okno, const QString& przycisk, QPushButton** b, QLineEdit** n, QLineEdit** a,
                      QLineEdit** p, const char* nazwaN)
{
    // The widgets are created with the dialog as parent; adding them to the group's form layout
    // makes them children of the group box. The address and post office names come from `nazwaN`,
    // e.g. "e_wl" gives "e_wl_adres" and "e_wl_poczta".
    auto* g = new QGroupBox(okno);
    auto* f = new QFormLayout(g);
    *b = new QPushButton(przycisk, okno);
    *n = pole(okno, nazwaN, true);
    *a = pole(okno, (QByteArray(nazwaN) + "_adres").constData(), true);
    *p = pole(okno, (QByteArray(nazwaN) + "_poczta").constData(), true);
    f->addRow(*b);
    f->addRow(*n);
    f->addRow(*a);
    f->addRow(*p);
    return g;
}
} // namespace

Tform_dzialki_sprz::Tform_dzialki_sprz(Kontekst& k, QWidget* owner, const KontekstKarty& kontekst)
    : QDialog(owner), m_kx(kontekst), m_k(k)
{
    setObjectName(QStringLiteral("form_dzialki_sprz"));
    setWindowTitle(QStringLiteral("Sprzedaż / podział działki"));
    auto* lay = new QVBoxLayout(this);
    // polaczAkcje comes last because it connects widgets that the build steps create.
    budujStaraDzialke(lay);
    budujOsoby(lay);
    budujNowaDzialke(lay);
    budujPrzyciski(lay);
    polaczAkcje();
}

void Tform_dzialki_sprz::budujStaraDzialke(QVBoxLayout* lay)
{
    auto* gStara = new QGroupBox(this);
    auto* fStara = new QFormLayout(gStara);
    e_nr_old = pole(this, "e_nr_old", true);
    e_pow_m_old = pole(this, "e_pow_m_old", true);
    e_pow_d_old = pole(this, "e_pow_d_old", true);
    e_pow_old = pole(this, "e_pow_old", true);
    fStara->addRow(QStringLiteral("Nr działki sprzed. / dzielonej"), e_nr_old);
    fStara->addRow(QStringLiteral("Pow. zmeliorowana"), e_pow_m_old);
    fStara->addRow(QStringLiteral("Pow. zdrenowana"), e_pow_d_old);
    fStara->addRow(QStringLiteral("Suma powierzchni"), e_pow_old);
    lay->addWidget(gStara);
}

void Tform_dzialki_sprz::budujOsoby(QVBoxLayout* lay)
{
    lay->addWidget(grupaOsoby(this, QStringLiteral("Wybierz właściciela"), &SpeedButton1, &e_wl, &e_wl_adres,
                              &e_wl_poczta, "e_wl"));
    auto* gDz = grupaOsoby(this, QStringLiteral("Wybierz dzierżawcę"), &SpeedButton2, &e_dz, &e_dz_adres, &e_dz_poczta,
                           "e_dz");
    SpeedButton3 = new QPushButton(QStringLiteral("Wyczyść"), this);
    DBCheckBox1 = new QCheckBox(QStringLiteral("Dzierżawa działki"), this);
    DBCheckBox2 = new QCheckBox(QStringLiteral("Płatnikiem składek jest dzierżawca"), this);
    // The cast holds because grupaOsoby gives its box a form layout; the clear button and both
    // boxes sit under the tenant's fields.
    static_cast<QFormLayout*>(gDz->layout())->addRow(SpeedButton3);
    static_cast<QFormLayout*>(gDz->layout())->addRow(DBCheckBox1);
    static_cast<QFormLayout*>(gDz->layout())->addRow(DBCheckBox2);
    lay->addWidget(gDz);
}

void Tform_dzialki_sprz::budujNowaDzialke(QVBoxLayout* lay)
{
    auto* gNowa = new QGroupBox(this);
    auto* fNowa = new QFormLayout(gNowa);
    e_nr = pole(this, "e_nr", false);
    e_pow_m = pole(this, "e_pow_m", false);
    e_pow_d = pole(this, "e_pow_d", false);
    // Read-only because it only shows the sum of the two new areas.
    e_pow = pole(this, "e_pow", true);
    fNowa->addRow(QStringLiteral("Nowy numer działki"), e_nr);
    fNowa->addRow(QStringLiteral("Nowa pow.zmelior."), e_pow_m);
    fNowa->addRow(QStringLiteral("Nowa pow. zdren."), e_pow_d);
    fNowa->addRow(QStringLiteral("Nowa suma pow."), e_pow);
    lay->addWidget(gNowa);
}

void Tform_dzialki_sprz::budujPrzyciski(QVBoxLayout* lay)
{
    auto* rB = new QHBoxLayout;
    rB->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("Rezygnuj"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Wykonaj"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        // With auto default off, Enter in a field does not press Wykonaj or Rezygnuj.
        b->setAutoDefault(false);
        rB->addWidget(b);
    }
    lay->addLayout(rB);
}

void Tform_dzialki_sprz::polaczAkcje()
{
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    // `clicked` fires only on the clerk's click, not on setChecked, so filling the boxes in ustaw
    // or SpeedButton3Click writes nothing here; the tenant chooser works only while lease is on.
    connect(DBCheckBox1, &QCheckBox::clicked, this, [this](bool on) {
        linia.dzierzawaNew = on ? 1 : 0;
        SpeedButton2->setEnabled(on);
    });
    connect(DBCheckBox2, &QCheckBox::clicked, this, [this](bool on) { linia.platnikNew = on ? 1 : 0; });
    // editingFinished comes on Enter or when the field loses focus, so the area is checked as the
    // clerk leaves it.
    connect(e_pow_m, &QLineEdit::editingFinished, this, [this] { t_dz_sprPOW_M_NEWChange(); });
    connect(e_pow_d, &QLineEdit::editingFinished, this, [this] { t_dz_sprPOW_D_NEWChange(); });
}

Tform_dzialki_sprz::~Tform_dzialki_sprz() = default;

// `stara` only fills the read-only fields; everything editable comes from the copy of `l`, and the
// sum shown is new M plus new D, e.g. 1.2000 and 0.3000 show 1.5000.
void Tform_dzialki_sprz::ustaw(const rejestry::Dzialka& stara, const rejestry::Linia& l, bool nowa, bool tylkoPokaz)
{
    linia = l;
    m_nowa = nowa;
    m_tylkoPokaz = tylkoPokaz;
    e_nr_old->setText(stara.nr);
    e_pow_m_old->setText(ha(stara.powM));
    e_pow_d_old->setText(ha(stara.powD));
    e_pow_old->setText(ha(stara.pow));
    e_nr->setText(linia.nrDzialki);
    e_pow_m->setText(ha(linia.powMNew));
    e_pow_d->setText(ha(linia.powDNew));
    e_pow->setText(ha(linia.powMNew + linia.powDNew));
    DBCheckBox1->setChecked(linia.dzierzawaNew == 1);
    DBCheckBox2->setChecked(linia.platnikNew == 1);
    pokazOsoby();
    // A line only shown, or one already carried out, is not edited.
    BitBtn1->setVisible(!tylkoPokaz);
    BitBtn2->setText(tylkoPokaz ? QStringLiteral("Zamknij") : QStringLiteral("Wykonaj"));
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3})
        b->setEnabled(!tylkoPokaz);
    // Outside show-only mode the tenant chooser follows the lease flag, as the lease box's handler
    // does later.
    if (!tylkoPokaz)
        SpeedButton2->setEnabled(linia.dzierzawaNew == 1);
    for (QLineEdit* e : {e_nr, e_pow_m, e_pow_d})
        e->setReadOnly(tylkoPokaz);
    DBCheckBox1->setEnabled(!tylkoPokaz);
    DBCheckBox2->setEnabled(!tylkoPokaz);
}

void Tform_dzialki_sprz::pokazOsoby()
{
    // Clears the three fields first, so an id of 0 or a person with no row leaves them empty
    // rather than showing the previous person; columns 1 to 3 of the row fill name, address and
    // post office.
    auto wczytaj = [this](int id, QLineEdit* n, QLineEdit* a, QLineEdit* p) {
        n->clear();
        a->clear();
        p->clear();
        if (id == 0)
            return;
        Query q(m_kx.sesja(), rejestry::sqlOsoba(true));
        q.bind("ID_KTH", Value(id));
        const Row r = q.fetchOne();
        if (r.isEmpty())
            return;
        n->setText(r[1].toString());
        a->setText(r[2].toString());
        p->setText(r[3].toString());
    };
    wczytaj(linia.idWlNew, e_wl, e_wl_adres, e_wl_poczta);
    wczytaj(linia.idDzNew, e_dz, e_dz_adres, e_dz_poczta);
}

void Tform_dzialki_sprz::SpeedButton1Click()
{
    std::unique_ptr<Tform_lista_kth> p(new Tform_lista_kth(m_k, this));
    ui::execModal(p.get());
    // Only a confirmed choice replaces the owner; the fields are refreshed either way.
    if (p->Wybrano)
        linia.idWlNew = p->IdKontrah;
    pokazOsoby();
}

void Tform_dzialki_sprz::SpeedButton2Click()
{
    std::unique_ptr<Tform_lista_kth> p(new Tform_lista_kth(m_k, this));
    ui::execModal(p.get());
    if (p->Wybrano)
        linia.idDzNew = p->IdKontrah;
    pokazOsoby();
}

void Tform_dzialki_sprz::SpeedButton3Click()
{
    // Clearing the tenant also drops the lease and payer flags, in both the line and the boxes,
    // and turns the tenant chooser off.
    linia.idDzNew = 0;
    linia.dzierzawaNew = 0;
    linia.platnikNew = 0;
    DBCheckBox1->setChecked(false);
    DBCheckBox2->setChecked(false);
    SpeedButton2->setEnabled(false);
    pokazOsoby();
}

void Tform_dzialki_sprz::zmianaPowierzchni(QLineEdit* e, Money& pole, Money pozostala)
{
    // Nothing is checked in show-only mode, nor when odchodziDoRezygnacji(BitBtn1) holds, so
    // cancelling is not held up by a message.
    if (m_tylkoPokaz || odchodziDoRezygnacji(BitBtn1))
        return;
    const OdczytLiczby v = odczytajLiczbe(e->text(), PoleLiczbowe::powierzchnia(QString()));
    // A value that is no area waits for "Wykonaj", which names the field.
    if (v) {
        const rejestry::Przyciecie p = rejestry::przytnij(v.wartosc, pozostala);
        pole = p.wartosc;
        if (!p.komunikat.isEmpty()) {
            ui::ShowMessage(p.komunikat);
            e->setText(ha(pole));
        }
    }
    e_pow->setText(ha(linia.powMNew + linia.powDNew));
}

// Zmeliorowana is bounded by PozostalaPowM and zdrenowana by PozostalaPowD.
void Tform_dzialki_sprz::t_dz_sprPOW_M_NEWChange() { zmianaPowierzchni(e_pow_m, linia.powMNew, PozostalaPowM); }
void Tform_dzialki_sprz::t_dz_sprPOW_D_NEWChange() { zmianaPowierzchni(e_pow_d, linia.powDNew, PozostalaPowD); }

void Tform_dzialki_sprz::BitBtn2Click()
{
    // In show-only mode the button reads Zamknij and only closes, as accepted.
    if (m_tylkoPokaz) {
        accept();
        return;
    }
    const OdczytLiczby m
        = odczytajLiczbe(e_pow_m->text(), PoleLiczbowe::powierzchnia(QStringLiteral("Nowa pow.zmelior.")));
    // The second area is read only when the first is readable, so the message shown names the
    // first field that fails.
    const OdczytLiczby d = m
        ? odczytajLiczbe(e_pow_d->text(), PoleLiczbowe::powierzchnia(QStringLiteral("Nowa pow. zdren.")))
        : OdczytLiczby {};
    if (!m || !d) {
        ui::ShowMessage(m ? d.blad : m.blad);
        return;
    }
    if (e_nr->text().size() > 15) {
        ui::ShowMessage(QStringLiteral("Pole \"Nowy numer działki\" może mieć najwyżej 15 znaków."));
        return;
    }
    // The write works on a copy, so a refusal or a database error leaves `linia` as it was and the
    // dialog open.
    rejestry::Linia l = linia;
    l.powMNew = m.wartosc;
    l.powDNew = d.wartosc;
    l.nrDzialki = e_nr->text();
    l.dzierzawaNew = DBCheckBox1->isChecked() ? 1 : 0;
    l.platnikNew = DBCheckBox2->isChecked() ? 1 : 0;
    try {
        // A savepoint: a refused or failed write leaves the card's transaction as it was.
        const auto praca = m_kx.jednostka();
        // The bounds are passed zdrenowana first, then zmeliorowana; a non-empty text is a
        // refusal, shown without committing the unit.
        const QString odmowa = rejestry::zapiszLinie(praca->transaction(), l, {PozostalaPowD, PozostalaPowM}, m_nowa);
        if (!odmowa.isEmpty()) {
            ui::ShowMessage(odmowa);
            return;
        }
        praca->commit();
    } catch (const DbError& e) {
        // The database error is shown translated, and the dialog stays open for another try.
        okna::pokazBladBazy(e, okna::przetlumaczony(e, this).text());
        return;
    }
    // Only after the commit does the dialog take the written line; `zapisano` tells the caller
    // that it was written.
    linia = l;
    e_pow->setText(ha(linia.powNew));
    zapisano = true;
    accept();
}
