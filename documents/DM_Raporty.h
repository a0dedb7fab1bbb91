#pragma once
// The print data module: the report templates of the documents subsystem with the
// queries that feed them. Created once after the main window, lives to the end.
#include <QObject>
#include <memory>

namespace orven { class Dataset; class Transaction; }
namespace orven::report { class Report; }

class TDM_Raporty : public QObject {
    Q_OBJECT
public:
    explicit TDM_Raporty(QObject* owner = nullptr);
    ~TDM_Raporty() override;

    // The module's own transaction on DataModule1's ADConnection1 (none when the
    // central data module does not exist): the queries' default session.
    std::unique_ptr<orven::Transaction> tr_rap;

    // Company settlement report. A caller may give both queries its transaction
    // (setSession), sets ID_OKRES of q_rozl_sp, opens both and shows frxRep_RozlSp.
    orven::Dataset* q_rozl_sp;
    orven::Dataset* q_rozl_sp_dok;      // follows q_rozl_sp by ID_SPOLKI and ID_OKRES
    orven::report::Report* frxRep_RozlSp;

private:
    void q_rozl_spAfterScroll();
};

extern TDM_Raporty* DM_Raporty;
