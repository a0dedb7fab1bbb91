/*
 * Prints cash-register documents and whole reports. Each print method opens its datasets on the
 * register's transaction, loads a template from resources, binds the datasets under the names the
 * template expects and hands the report to pokaz. pokaz shows the engine's own preview, or, when
 * the static podgladWydruku hook is set, prepares the pages and passes their text to the hook
 * instead. The datasets are locals bound by pointer, so they are closed only after the preview
 * call returns.
 */
#include "WydrukRaportow.h"
#include "documents/rules/DrukRaportowKasowych.h"
#include "platform/data/Dataset.h"
#include "platform/report/Report.h"

using namespace orven::wspolne;

namespace orven::dokumenty {

std::function<void(QWidget*, const QString&, const QString&)> WydrukRaportow::podgladWydruku;

namespace {

void pokaz(wydruk::Report& r, QWidget* okno, const QString& szablon)
{
    // With the hook set the report is prepared but never shown, and the hook receives the template
    // name with the page text.
    if (WydrukRaportow::podgladWydruku) {
        r.prepare();
        WydrukRaportow::podgladWydruku(okno, szablon, r.textDump());
        return;
    }
    r.showReport(okno);
}

} // namespace

WydrukRaportow::WydrukRaportow(const Kontekst& k, Transaction& trs, QWidget* okno)
    : wersja(k.ustawienia.wersjaProgramu), m_trs(trs), m_okno(okno)
{
}

void WydrukRaportow::drukujDokument(int idDok)
{
    m_trs.ensureActive();
    Dataset qrep_dok, qrep_dok_poz_dek;
    qrep_dok.setSession(&m_trs);
    qrep_dok.setSql(SqlWydrukuDokumentuRaportu());
    qrep_dok.params().set(QStringLiteral("ID_DOK"), idDok);
    qrep_dok_poz_dek.setSession(&m_trs);
    qrep_dok_poz_dek.setSql(SqlDekretowDokumentuRaportu());
    qrep_dok_poz_dek.params().set(QStringLiteral("ID_DOK"), idDok);
    qrep_dok.open();
    qrep_dok_poz_dek.open();
    // The template follows the postings: a document with at least one posting row prints
    // frxReport_dok_dek with the second dataset bound, and one with none prints frxReport_dok,
    // leaving that dataset unbound.
    const bool zDekretami = !qrep_dok_poz_dek.isEmpty();
    const QString szablon = zDekretami ? QStringLiteral("frxReport_dok_dek") : QStringLiteral("frxReport_dok");
    wydruk::Report r;
    r.loadFromFile(QStringLiteral(":/reports/") + szablon + QStringLiteral(".orep"));
    r.bindDataset(QStringLiteral("frxDB_qrep_dok"), &qrep_dok);
    if (zDekretami)
        r.bindDataset(QStringLiteral("frxDB_qrep_dok_poz_dek"), &qrep_dok_poz_dek);
    pokaz(r, m_okno, szablon);
    qrep_dok_poz_dek.close();
    qrep_dok.close();
}

void WydrukRaportow::drukujRaport(int idRaport)
{
    m_trs.ensureActive();
    Dataset qrep_report, qrep_report_pos;
    qrep_report.setSession(&m_trs);
    qrep_report.setSql(SqlWydrukuRaportu());
    qrep_report.params().set(QStringLiteral("ID_RAPORT"), idRaport);
    qrep_report_pos.setSession(&m_trs);
    qrep_report_pos.setSql(SqlPozycjiWydrukuRaportu());
    qrep_report_pos.params().set(QStringLiteral("ID_RAPORT"), idRaport);
    qrep_report.open();
    qrep_report_pos.open();
    wydruk::Report r;
    r.loadFromFile(QStringLiteral(":/reports/frxReport_rep.orep"));
    r.bindDataset(QStringLiteral("frxDB_qrep_report"), &qrep_report);
    r.bindDataset(QStringLiteral("frxDB_qrep_report_pos"), &qrep_report_pos);
    // The version is wrapped in single quotes so the template reads it as a string literal, e.g.
    // text abc is passed as 'abc'.
    r.setQuotedVariable(QStringLiteral("Wersja"), QStringLiteral("'") + wersja + QStringLiteral("'"));
    pokaz(r, m_okno, QStringLiteral("frxReport_rep"));
    qrep_report_pos.close();
    qrep_report.close();
}

} // namespace orven::dokumenty
