#include "window/DialogEdycji.h"
#include "window/CzesciWyboru.h"
#include "platform/ui/Messages.h"
#include <QHBoxLayout>
#include <QPushButton>

using namespace orven::wspolne;

namespace orven::okna {

namespace {

// A close whose commit keeps failing (a lost connection) must not hold the user
// for ever: from the second failure on, "Nie można zapisać zmian.\n\nCzy wycofać
// zmiany i zamknąć okno?" is asked; true when the changes are to be given up.
bool wycofacPoNieudanymZamknieciu(int& nieudane)
{
    if (++nieudane < 2)
        return false;
    return ui::MessageDlg(QStringLiteral("Nie można zapisać zmian.\n\nCzy wycofać zmiany i zamknąć okno?"),
                          ui::DlgType::Confirmation, {ui::Yes, ui::No})
        == ui::Yes;
}

// A card's close: `formClose` (guarded, errors worded by `opis`; one that throws failed)
// lets it close, or, when it keeps failing, the user gives the changes up and `porzuc`
// runs; false keeps it open.
bool zamknieciePozwolone(const std::function<bool()>& formClose, const std::function<QString(const DbError&)>& opis,
                         int& nieudane, const std::function<void()>& porzuc)
{
    bool zostaje = true;
    chronione([&] { zostaje = !formClose(); }, opis);
    if (!zostaje)
        return true;
    if (!wycofacPoNieudanymZamknieciu(nieudane))
        return false;
    porzuc();
    return true;
}

} // namespace

DialogEdycji::DialogEdycji(Kontekst& k, QWidget* owner, const QString& tabela, const QString& klucz)
    : QDialog(owner), m_kontekst(&k), m_wlasny(std::in_place, k, this, tabela, klucz), m_sterownik(&*m_wlasny)
{
}

DialogEdycji::DialogEdycji(Kontekst& k, QWidget* owner, EdycjaRekordu& sterownik, StronaEdycji& strona)
    : QDialog(owner), m_kontekst(&k), m_sterownik(&sterownik), m_strona(&strona)
{
}

DialogEdycji::~DialogEdycji() = default;

void DialogEdycji::Otworz(TrybEdycji tryb, const Value& klucz)
{
    m_klucz = tryb == TrybEdycji::Dodaj ? Value() : klucz;
    otworzWTrybie(tryb, klucz);
}

void DialogEdycji::otworzWTrybie(TrybEdycji tryb, const Value& klucz) { m_sterownik->otworz(*m_strona, tryb, klucz); }

void DialogEdycji::ustawStrone(std::unique_ptr<StronaEdycji> strona)
{
    m_wlasnaStrona = std::move(strona);
    m_strona = m_wlasnaStrona.get();
}

std::function<QString(const DbError&)> DialogEdycji::opis() const
{
    return [this](const DbError& e) { return opisBledu(e); };
}

void DialogEdycji::zapisz()
{
    if (zapiszZmiany())
        done(QDialog::Accepted);
}

void DialogEdycji::rezygnuj()
{
    wycofaj();
    done(QDialog::Rejected);
}

QHBoxLayout* DialogEdycji::przyciskiEdycji(QPushButton*& rezygnuj, QPushButton*& zapisz)
{
    rezygnuj = new QPushButton(QStringLiteral("Rezygnuj"), this);
    rezygnuj->setObjectName(QStringLiteral("BitBtn1"));
    zapisz = new QPushButton(QStringLiteral("Zapisz"), this);
    zapisz->setObjectName(QStringLiteral("BitBtn2"));
    zapisz->setDefault(true);
    auto* rzad = new QHBoxLayout;
    rzad->addStretch(1);
    rzad->addWidget(rezygnuj);
    rzad->addWidget(zapisz);
    return rzad;
}

void DialogEdycji::zapiszZPrzycisku()
{
    chronione([this] { zapisz(); }, opis());
}

void DialogEdycji::rezygnujZPrzycisku()
{
    chronione([this] { rezygnuj(); }, opis());
}

void DialogEdycji::wykonajModalnie()
{
    m_zamknieta = false;
    m_nieudaneZamkniecia = 0;
    ui::execModal(this);
    if (!m_zamknieta)
        chronione([this] { zamknij(); }, opis());
    if (!m_zamknieta)
        porzuc();
}

void DialogEdycji::done(int r)
{
    if (!m_zamknieta
        && !zamknieciePozwolone([this] { return zamknij(); }, opis(), m_nieudaneZamkniecia, [this] { porzuc(); }))
        return;
    QDialog::done(r);
}

void DialogEdycji::reject()
{
    if (m_rezygnujKlawiszem)
        rezygnujZPrzycisku();
    else
        QDialog::reject();
}

bool DialogEdycji::zamknij()
{
    m_zamknieta = true;
    std::optional<QString> blad;
    try {
        blad = m_sterownik->zamknij(*m_strona, opis());
    } catch (...) {
        // A close that failed on its way (a release the engine refused) stays to be
        // tried again or given up, as a failed commit does.
        m_zamknieta = false;
        throw;
    }
    if (blad) {
        ui::ShowMessage(*blad);
        if (m_sterownik->zapisNieudany()) {
            m_zamknieta = false;
            return false;
        }
    } else {
        zatwierdzone();
    }
    poZamknieciu();
    return true;
}

void DialogEdycji::porzuc()
{
    m_sterownik->porzuc(*m_strona);
    m_zamknieta = true;
    poZamknieciu();
}

} // namespace orven::okna
