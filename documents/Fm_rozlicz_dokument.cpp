/*
 * Lets the user accept or change the repayment and interest for settling against one
 * counter-document. otworzDokument loads that document into t_dok on the caller's transaction and
 * fills seven read-only fields from it. The caller then sets KwotaDokSplaty and
 * KwotaDokNaleznosci, fills the amount fields and calls FormShow before running the dialog.
 * Leaving the repayment or interest field runs SprawdzWyjscie, and "Rozlicz" runs SprawdzRozlicz;
 * zastosuj shows either the refusal or the new total. Only an accepted "Rozlicz" stores the
 * amounts, sets Rozliczono and closes; m_sprawdzanie and m_zamkniety keep focus losses caused by a
 * message or by closing from starting another check.
 */
#include "Fm_rozlicz_dokument.h"
#include "platform/ui/Messages.h"
#include "window/UslugiOkien.h"
#include "window/KontekstOkien.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::okna;
using namespace orven::wspolne;

namespace {

// Labels of the read-only document fields. kKolumnyDokumentu holds the matching column at the same
// index, so both arrays must keep the same length and order.
const char* const kPolaDokumentu[]
    = {"Kwota do rozliczeń", "Data dokumentu", "Data odsetek", "Termin płatności", "Kwota",
       "Koszty upomnienia",  "Odsetki"};
const char* const kKolumnyDokumentu[]
    = {"KWOTA_DO_ROZL", "DATA_DOK", "DATA_ODSETEK", "DATA_PLATNOSCI", "KWOTA", "KOSZTY_UPOMNIENIA", "ODSETKI"};

// Paints the field's background in the context's read-only colour.
void koloruj(const Kontekst& k, QLineEdit* e)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, k.wyglad.kolorTylkoDoOdczytu);
    e->setPalette(p);
}

// NULL gives empty text, a date gives yyyy-MM-dd, and any other value is read as money and shown
// with " zł".
QString tekstKolumny(const Value& v)
{
    if (v.isNull())
        return QString();
    if (v.type() == FieldType::Date)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toMoney().toDisplay() + QStringLiteral(" zł");
}

} // namespace

Tform_rozlicz_dok::Tform_rozlicz_dok(Kontekst& k, QWidget* owner) : QDialog(owner), m_k(k)
{
    setObjectName(QStringLiteral("form_rozlicz_dok"));
    setWindowFlag(Qt::Tool);
    t_dok = new Dataset(this);
    t_dok->setObjectName(QStringLiteral("t_dok"));
    t_dok->setSql(QStringLiteral(
        "SELECT ID_DOK, KWOTA_DO_ROZL, DATA_DOK, DATA_ODSETEK, DATA_PLATNOSCI, KWOTA, KOSZTY_UPOMNIENIA, ODSETKI "
        "FROM DOK WHERE ID_DOK = :ID_DOK"));

    auto* uklad = new QVBoxLayout(this);
    auto* dokument = new QGroupBox(this);
    auto* fd = new QFormLayout(dokument);
    for (const char* etykieta : kPolaDokumentu) {
        // The label is also the name that poleDokumentu later looks up with findChild, so two
        // fields must never share a label.
        auto* e = poleDoPokazu(dokument, QString::fromUtf8(etykieta));
        e->setAlignment(Qt::AlignRight);
        koloruj(m_k, e);
        fd->addRow(QString::fromUtf8(etykieta), e);
    }
    uklad->addWidget(dokument);

    auto* kwoty = new QGroupBox(this);
    auto* fk = new QFormLayout(kwoty);
    e_kwota_sp = new QLineEdit(kwoty);
    e_kwota_sp->setObjectName(QStringLiteral("e_kwota_sp"));
    e_odsetki = new QLineEdit(kwoty);
    e_odsetki->setObjectName(QStringLiteral("e_odsetki"));
    e_suma_splaty = new QLineEdit(kwoty);
    e_suma_splaty->setObjectName(QStringLiteral("e_suma_splaty"));
    e_suma_splaty->setReadOnly(true);
    // Shown only: the repayment date comes from the caller and is not checked.
    e_data_sp = poleDoPokazu(kwoty, QStringLiteral("e_data_sp"));
    for (QLineEdit* e : {e_kwota_sp, e_odsetki, e_suma_splaty})
        e->setAlignment(Qt::AlignRight);
    fk->addRow(QStringLiteral("Kwota spłaty"), e_kwota_sp);
    fk->addRow(QStringLiteral("Odsetki"), e_odsetki);
    fk->addRow(QStringLiteral("Spłata do rozliczeń"), e_suma_splaty);
    fk->addRow(QStringLiteral("Termin spłaty"), e_data_sp);
    uklad->addWidget(kwoty);

    auto* przyciski = new QHBoxLayout;
    B_WyliczOdsetki = new QPushButton(QStringLiteral("Wylicz odsetki"), this);
    B_Rozlicz = new QPushButton(QStringLiteral("Rozlicz"), this);
    B_ZerujOdsetki = new QPushButton(QStringLiteral("Zeruj odsetki"), this);
    for (QPushButton* b : {B_WyliczOdsetki, B_Rozlicz, B_ZerujOdsetki}) {
        // With autoDefault off, Enter pressed in an amount field presses none of the three
        // buttons.
        b->setAutoDefault(false);
        przyciski->addWidget(b);
    }
    uklad->addLayout(przyciski);

    connect(B_WyliczOdsetki, &QPushButton::clicked, this, &Tform_rozlicz_dok::B_WyliczOdsetkiClick);
    connect(B_Rozlicz, &QPushButton::clicked, this, &Tform_rozlicz_dok::B_RozliczClick);
    connect(B_ZerujOdsetki, &QPushButton::clicked, this, &Tform_rozlicz_dok::B_ZerujOdsetkiClick);
    // Focus losses of these fields go to eventFilter, which checks only the repayment and interest
    // fields.
    for (QLineEdit* e : {e_kwota_sp, e_odsetki, e_suma_splaty})
        e->installEventFilter(this);
    // Tab goes from the repayment straight to the interest, so leaving the repayment field
    // normally runs its check.
    setTabOrder(e_kwota_sp, e_odsetki);
    e_kwota_sp->setFocus();
}

Tform_rozlicz_dok::~Tform_rozlicz_dok()
{
    // The filters are removed before the child widgets are destroyed, so their focus events no
    // longer reach this dialog while it is being torn down.
    for (QLineEdit* e : {e_kwota_sp, e_odsetki, e_suma_splaty})
        e->removeEventFilter(this);
    t_dok->close();
}

bool Tform_rozlicz_dok::otworzDokument(Transaction& trs, int idDok)
{
    // The dataset is closed first so that the new session and id take effect when it opens again;
    // the method can be called more than once.
    t_dok->close();
    t_dok->setSession(&trs);
    t_dok->params().set(QStringLiteral("ID_DOK"), idDok);
    t_dok->open();
    // When the row is not found, the method returns false and leaves the fields with their old
    // text.
    if (!t_dok->locate(QStringLiteral("ID_DOK"), Value(idDok)))
        return false;
    // Index i pairs each label with its column, e.g. "Odsetki" with ODSETKI.
    for (size_t i = 0; i < std::size(kPolaDokumentu); ++i)
        poleDokumentu(QString::fromUtf8(kPolaDokumentu[i]))
            ->setText(tekstKolumny(t_dok->value(QLatin1String(kKolumnyDokumentu[i]))));
    return true;
}

QLineEdit* Tform_rozlicz_dok::poleDokumentu(const QString& etykieta) const { return findChild<QLineEdit*>(etykieta); }

Money Tform_rozlicz_dok::otwartyDokumentu() const
{
    // Returns zero when t_dok is closed or empty, so the proposal and the checks work on 0.
    return t_dok->isActive() && !t_dok->isEmpty() ? t_dok->value(QStringLiteral("KWOTA_DO_ROZL")).toMoney() : Money();
}

void Tform_rozlicz_dok::FormShow()
{
    // The form is styled read-only when t_dok is in browse state.
    const bool tylkoOdczyt = t_dok->state() == Dataset::State::Browse;
    okna::ustawFormatke(m_k, this, tylkoOdczyt);
    koloruj(m_k, e_data_sp);
    koloruj(m_k, e_suma_splaty);
    // The interest text as filled in by the caller is remembered; text that does not parse counts
    // as zero. B_WyliczOdsetkiClick writes this value back.
    OdsetkiWyliczone = OdsetkiZTekstu(e_odsetki->text()).value_or(Money());
    e_kwota_sp->setFocus();
}

bool Tform_rozlicz_dok::zastosuj(const OcenaKwot& o)
{
    // On a refusal, any corrected repayment is written first. m_sprawdzanie stays set while the
    // message is up, so the focus loss the message causes starts no second check.
    if (o.odmowa) {
        if (o.nowaSplata)
            e_kwota_sp->setText(TekstKwoty2(*o.nowaSplata));
        m_sprawdzanie = true;
        ui::ShowMessage(*o.odmowa);
        m_sprawdzanie = false;
        (o.pole == PoleKwot::Splata ? e_kwota_sp : e_odsetki)->setFocus();
        return false;
    }
    e_suma_splaty->setText(TekstKwoty2(o.suma));
    return true;
}

void Tform_rozlicz_dok::e_kwota_spExit()
{
    zastosuj(SprawdzWyjscie(e_kwota_sp->text(), e_odsetki->text(), KwotaDokSplaty, KwotaDokNaleznosci));
}

void Tform_rozlicz_dok::e_odsetkiExit()
{
    // Interest text that does not parse is refused by the interest field itself, and the combined
    // check does not run.
    if (!OdsetkiZTekstu(e_odsetki->text())) {
        OcenaKwot o;
        o.odmowa = NieprawidlowaWartosc(PoleKwot::Odsetki);
        o.pole = PoleKwot::Odsetki;
        zastosuj(o);
        return;
    }
    e_kwota_spExit();
}

void Tform_rozlicz_dok::B_WyliczOdsetkiClick()
{
    // The whole open amount, but never more than the receivable's: that is what the
    // repayment check accepts.
    Money splata = std::min(otwartyDokumentu(), KwotaDokNaleznosci);
    // Example: open 500, receivable 400, interest 50, payment 420. splata = min(500, 400) = 400;
    // 400 + 50 > 420, so splata = max(420 − 50, 0) = 370.
    if (splata + OdsetkiWyliczone > KwotaDokSplaty)
        splata = std::max(KwotaDokSplaty - OdsetkiWyliczone, Money());
    e_kwota_sp->setText(TekstKwoty2(splata));
    e_odsetki->setText(TekstKwoty2(OdsetkiWyliczone));
    e_kwota_spExit();
}

void Tform_rozlicz_dok::B_ZerujOdsetkiClick()
{
    e_odsetki->setText(TekstKwoty2(Money()));
    // Zero interest and a repayment equal to the smaller of the payment and the receivable, then
    // checked as on leaving the field.
    e_kwota_sp->setText(TekstKwoty2(std::min(KwotaDokSplaty, KwotaDokNaleznosci)));
    e_kwota_spExit();
}

void Tform_rozlicz_dok::B_RozliczClick()
{
    const OcenaKwot o
        = SprawdzRozlicz(e_kwota_sp->text(), e_odsetki->text(), KwotaDokSplaty, KwotaDokNaleznosci, otwartyDokumentu());
    if (!zastosuj(o))
        return;
    // The public results are written only after the check accepted the amounts; a refusal leaves
    // them and Rozliczono untouched.
    KwotaSplaty = o.kwotaSplaty;
    Odsetki = o.odsetki;
    SumaSplaty = o.suma;
    Rozliczono = true;
    accept();
}

void Tform_rozlicz_dok::done(int r)
{
    // Set before the dialog closes, so focus leaving a field during the close runs no check.
    m_zamkniety = true;
    QDialog::done(r);
}

bool Tform_rozlicz_dok::eventFilter(QObject* o, QEvent* e)
{
    // Every key edits as in any field: a character that is no part of an amount stays as
    // typed and the check on leaving the field refuses it by the field's label.
    if (e->type() == QEvent::FocusOut && !m_sprawdzanie && !m_zamkniety) {
        // Leaving the field for another control of the dialog, not the dialog losing
        // the screen to a message it shows.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
            if (o == e_kwota_sp)
                e_kwota_spExit();
            else if (o == e_odsetki)
                e_odsetkiExit();
        }
    }
    // The event is always passed on; the filter only reacts to focus losses and consumes nothing.
    return QDialog::eventFilter(o, e);
}
