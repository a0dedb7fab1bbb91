#pragma once
// The print data module: the report templates of the documents subsystem with the
// queries that feed them. The program makes one after the main window and hands it to
// the windows in their context (Kontekst::raporty); it lives to the end.
#include <QObject>
#include <memory>
#include <vector>

namespace orven {
class Connection;
class Dataset;
class Transaction;
class SqlSession;
} // namespace orven
namespace orven::wydruk {
class Report;
}

class TDM_Raporty : public QObject {
    Q_OBJECT
public:
    // `polaczenie`: the ORVEN connection the module's own transaction stands on
    // (none without it: every caller then gives the queries its session).
    explicit TDM_Raporty(QObject* owner = nullptr, orven::Connection* polaczenie = nullptr);
    ~TDM_Raporty() override;

    // The module's own transaction on the given connection: the queries' default session.
    std::unique_ptr<orven::Transaction> tr_rap;

    // Company settlement report. A caller may give both queries its transaction
    // (setSession), sets ID_OKRES of q_rozl_sp, opens both and shows frxRep_RozlSp.
    orven::Dataset* q_rozl_sp;
    orven::Dataset* q_rozl_sp_dok; // follows q_rozl_sp by ID_SPOLKI and ID_OKRES
    orven::wydruk::Report* frxRep_RozlSp;

    // Document printouts: the print queries and the templates they feed.
    orven::Dataset* qrep_dok; // ID_DOK; opening it reopens the ones below that its kind prints
    orven::Dataset* qrep_up_poz; // ID_DOK (follows qrep_dok; closed for a contribution)
    orven::Dataset* qrep_skl_poz; // ID_DOK (follows qrep_dok; a contribution's only)
    orven::Dataset* q_roz_kth; // ID_SPOLKI, ID_OKRES, ID_KONTRAH (follow qrep_dok)
    orven::Dataset* qrep_dok_spolki; // ID_SPOLKI
    orven::Dataset* qrep_dok_roz; // ID_KONTRAH, ID_SPOLKI, DZIS
    orven::Dataset* q_rep_spolki_adr; // ID_SPOLKI
    orven::wydruk::Report* frxReport_Skl;
    orven::wydruk::Report* frxReport_Skl1;
    orven::wydruk::Report* frxReport_UpPoz;
    orven::wydruk::Report* frxReport_Wez;
    orven::wydruk::Report* frxReport_Um;
    orven::wydruk::Report* frxRep_koperty; // binds the register's list as Dataset_dok_adr
    orven::wydruk::Report* frxRep_PotwOdb;

    // Closes the print queries and puts them on the given session (document
    // printing puts them on the register's transaction).
    void ustawSesjeWydrukow(orven::SqlSession* s);
    // The print queries in the order the printing closes them.
    std::vector<orven::Dataset*> zapytaniaWydrukow() const;

private:
    void budujRozliczenieSpolek(orven::Connection* polaczenie);
    void budujZapytaniaWydrukow();
    void budujWydrukiDokumentow();
    void q_rozl_spAfterScroll();
    void qrep_dokOtwarty();
};
