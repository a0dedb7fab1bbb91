// The register's interest, demand-letter and reminder runs: the parameter dialogs,
// the refusals in their order, the run with the register's progress bar, the
// closing message and the list re-read.
#include "Fm_dok.h"
#include "Fm_param_gen_ods.h"
#include "Fm_param_gen_wezw.h"
#include "documents/rules/GenerowanieOdsetek.h"
#include "documents/rules/GenerowanieWezwan.h"
#include "documents/rules/ZapisGenerowanych.h"
#include "platform/ui/Messages.h"
#include "window/BledyBazy.h"
#include "window/KluczWiersza.h"
#include <QCoreApplication>
#include <memory>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

void Tform_dok::polaczGenerowanie()
{
    connect(AC_Gen_Odsetki, &QAction::triggered, this, [this] { AC_Gen_OdsetkiExecute(); });
    connect(AC_Gen_Wezwania, &QAction::triggered, this, [this] { AC_Gen_WezwaniaExecute(); });
    connect(AC_Gen_Upomnienia, &QAction::triggered, this, [this] { AC_Gen_UpomnieniaExecute(); });
}

// Shows the bar and the abort button and returns the progress callback for the run. m_biegnie
// stays true until ukryjPostep, and the run actions check it. The callback sets the bar's maximum
// to at least 1, so a run with nothing to do (0 of 0) still has a range and stays at 0.
// processEvents lets the window handle a pending click between steps. The run goes on while
// m_przerwij stays false.
std::function<bool(int, int)> Tform_dok::pokazPostep()
{
    m_przerwij = false;
    m_biegnie = true;
    m_akcjeWstrzymane = true;
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    b_przerwij->setVisible(true);
    return [this](int zrobione, int wszystkie) {
        ProgressBar1->setMaximum(std::max(wszystkie, 1));
        ProgressBar1->setValue(zrobione);
        QCoreApplication::processEvents();
        return !m_przerwij;
    };
}

// Undoes pokazPostep's flags and hides its controls. It then re-reads q_dok and the counter so the
// list shows what the run wrote. generuj calls it after every handled outcome.
void Tform_dok::ukryjPostep()
{
    ProgressBar1->setVisible(false);
    b_przerwij->setVisible(false);
    m_akcjeWstrzymane = false;
    m_biegnie = false;
    q_dok->refresh();
    pokazLicznik();
}

// Runs one generation in a unit of work of its own on m_conn, then passes it to
// ZatwierdzGenerowanie with the run's word. It returns true only when nothing was thrown and the
// run was not interrupted. In both other cases it has already shown the message, so callers just
// return.
bool Tform_dok::generuj(const QString& slowo,
                        const std::function<bool(UnitOfWork&, const std::function<bool(int, int)>&)>& bieg)
{
    QString blad, szczegoly;
    bool przerwano = false;
    try {
        // The bar is shown before the unit of work opens, so the whole run, including its opening,
        // is covered by the progress state.
        const std::function<bool(int, int)> postep = pokazPostep();
        UnitOfWork u(*m_conn);
        przerwano = bieg(u, postep);
        dokumenty::ZatwierdzGenerowanie(u, slowo);
    } catch (const dokumenty::BladGenerowania& e) {
        // A run error is worded from its underlying database cause, with the run's own detail
        // below it.
        blad = e.tekstZ(okna::opisBleduBazy(e.przyczyna(), nullptr));
        szczegoly = e.detail();
    } catch (const Odmowa& e) {
        // A run refused (its checks, or another workstation generating): worded already.
        blad = e.text();
    } catch (const DbError& e) {
        blad = okna::opisBleduBazy(e, nullptr);
        szczegoly = e.detail();
    }
    // Hidden before any message box, so the bar is gone and the actions are free again while the
    // user reads the outcome.
    ukryjPostep();
    if (!blad.isEmpty()) {
        ui::MessageDlg(blad, szczegoly, ui::DlgType::Error, {ui::Ok});
        return false;
    }
    if (przerwano) {
        ui::MessageDlg(dokumenty::KomunikatPrzerwania(slowo) + QStringLiteral("\n\nNic nie zostało zapisane."),
                       ui::DlgType::Information, {ui::Ok});
        return false;
    }
    return true;
}

// An empty text means the checks passed. Any other text is shown as an error, and true tells the
// caller to stop.
bool Tform_dok::odmowaGenerowania(const QString& odmowa)
{
    if (odmowa.isEmpty())
        return false;
    ui::MessageDlg(odmowa, ui::DlgType::Error, {ui::Ok});
    return true;
}

void Tform_dok::AC_Gen_OdsetkiExecute()
{
    // processEvents in the progress callback can deliver this action again during a run. A second
    // trigger returns here instead of starting a nested run.
    if (m_biegnie)
        return;
    // A company and a period must both be selected, since their ids become the run's parameters.
    if (q_spolki->isEmpty() || q_okr->isEmpty())
        return;
    if (okresZamkniety()) {
        ui::ShowMessage(QStringLiteral("Okres został zamknięty.\nWprowadzanie dokumentów zablokowane."));
        return;
    }
    // Opened with member 0, i.e. no member shown at start. Both dates default to today.
    std::unique_ptr<Tform_param_gen_ods> d(new Tform_param_gen_ods(kontekst(), this, 0));
    d->d_data_wp->setDate(QDate::currentDate());
    d->d_data_plat->setDate(QDate::currentDate());
    if (ui::execModal(d.get()) != QDialog::Accepted)
        return;

    dokumenty::ParametryOdsetek p;
    p.idSpolki = idWiersza(q_spolki, "ID_SPOLKI");
    p.idOkres = idWiersza(q_okr, "ID_OKRES");
    // The dialog sets IdKontrah to 0 on accept when "Wszyscy" is checked, so 0 here means every
    // member.
    p.idKontrah = d->IdKontrah;
    p.dataWp = d->d_data_wp->date();
    p.dataPlatnosci = d->d_data_plat->date();
    dokumenty::GenerowanieOdsetek gen(*m_conn);
    // The checks run before the bar appears, so a refused run never touches the progress state.
    if (odmowaGenerowania(gen.sprawdz(p)))
        return;

    dokumenty::GenerowanieOdsetek::Wynik w;
    // w is captured by reference, so the result is still readable after generuj returns. For
    // example, an interrupted run that found 0 receivables returns false. generuj then returns
    // true, and the empty-run message is shown instead of the interruption one.
    const bool doKonca = generuj(QStringLiteral("odsetek"), [&](UnitOfWork& u, const auto& postep) {
        w = gen.generuj(u, p, postep);
        // A run with no receivables is told so rather than as interrupted.
        return w.przerwano && w.naleznosci != 0;
    });
    if (!doKonca)
        return;
    if (w.naleznosci == 0)
        ui::ShowMessage(dokumenty::GenerowanieOdsetek::brakDokumentow());
    else
        ui::MessageDlg(dokumenty::GenerowanieOdsetek::komunikatKonca(w.dokumenty), ui::DlgType::Information, {ui::Ok});
}

// Demand letters and reminders share one handler, which reads CzyWezwania to pick the kind.
void Tform_dok::AC_Gen_WezwaniaExecute()
{
    CzyWezwania = true;
    AC_GenDOKExecute();
}

void Tform_dok::AC_Gen_UpomnieniaExecute()
{
    CzyWezwania = false;
    AC_GenDOKExecute();
}

void Tform_dok::AC_GenDOKExecute()
{
    if (m_biegnie)
        return;
    if (q_spolki->isEmpty() || q_okr->isEmpty())
        return;
    // The kind is read once into a local, so the wording, parameters and closing message all use
    // the same kind.
    const bool wezwania = CzyWezwania;
    const QString slowo = dokumenty::SlowoWezwan(wezwania);
    const QString okres = q_okr->value(QStringLiteral("NAZWA")).toString();
    // Unlike the interest run, this run asks for confirmation before it checks the closed period.
    if (ui::MessageDlg(QStringLiteral("Czy wygenerować dokumenty ") + slowo
                           + QStringLiteral(" dla wszystkich nierozliczonych składek?.\n\nSpółka: ")
                           + q_spolki->value(QStringLiteral("NAZWA1")).toString() + QStringLiteral("\nOkres: ") + okres,
                       ui::DlgType::Confirmation, {ui::Yes, ui::No})
        != ui::Yes)
        return;
    if (okresZamkniety()) {
        ui::MessageDlg(QStringLiteral("Okres: ") + okres + QStringLiteral(" jest ZAMKNIĘTY.\n\nGenerowanie ") + slowo
                           + QStringLiteral(" zablokowane."),
                       ui::DlgType::Information, {ui::Ok});
        return;
    }
    dokumenty::GenerowanieWezwan gen(*m_conn);
    std::unique_ptr<Tform_param_gen_wezw> d(new Tform_param_gen_wezw(kontekst(), this));
    // Template names and ids come as parallel lists. IdDekretow keeps the ids in combo-box order,
    // so wybranyDekret can map the chosen index back to an id.
    const auto szablony = gen.szablony(wezwania);
    d->IdDekretow = szablony.id;
    d->cbx_dekret->addItems(szablony.nazwy);
    if (d->cbx_dekret->count())
        d->cbx_dekret->setCurrentIndex(0);
    d->e_data_dok->setDate(QDate::currentDate());
    // The payment date defaults to a week after today.
    d->e_data_plat->setDate(QDate::currentDate().addDays(7));
    d->setWindowTitle(wezwania ? QStringLiteral("Podaj parametry generowania wezwań")
                               : QStringLiteral("Podaj parametry generowania upomnień"));
    d->Button1->setText(wezwania ? QStringLiteral("Generuj wezwania") : QStringLiteral("Generuj upomnienia"));
    if (ui::execModal(d.get()) != QDialog::Accepted)
        return;

    dokumenty::ParametryWezwan p;
    p.idSpolki = idWiersza(q_spolki, "ID_SPOLKI");
    p.idOkres = idWiersza(q_okr, "ID_OKRES");
    p.wezwania = wezwania;
    p.dataDok = d->e_data_dok->date();
    p.dataPlatnosci = d->e_data_plat->date();
    p.idDekret = d->wybranyDekret();
    // The typed day count and amount are parsed only after the run's own checks pass. The parser
    // returns a refusal text or nothing, and value_or turns nothing into the empty "no refusal"
    // text.
    QString odmowa = gen.sprawdz(p);
    if (odmowa.isEmpty())
        odmowa = dokumenty::CzytajLiczbyWezwan(d->e_il_dni->text(), d->e_kwota->text(), p).value_or(QString());
    if (odmowaGenerowania(odmowa))
        return;
    // A reminder charges its cost: members reminded on this date already get
    // another only when the user asks for a new round.
    if (const int juz = gen.juzUpomniani(p); juz > 0)
        p.pominUpomnianych = ui::MessageDlg(dokumenty::GenerowanieWezwan::pytanieOPonowne(juz, p.dataDok),
                                            ui::DlgType::Confirmation, {ui::Yes, ui::No})
            != ui::Yes;

    dokumenty::GenerowanieWezwan::Wynik w;
    // Here the interruption flag is passed through unchanged, so every interrupted run is reported
    // as interrupted.
    const bool doKonca = generuj(slowo, [&](UnitOfWork& u, const auto& postep) {
        w = gen.generuj(u, p, postep);
        return w.przerwano;
    });
    if (doKonca)
        ui::MessageDlg(dokumenty::GenerowanieWezwan::komunikatKonca(wezwania, w), ui::DlgType::Information, {ui::Ok});
}
