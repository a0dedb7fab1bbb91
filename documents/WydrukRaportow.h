#pragma once
// The printouts of the cash-report and bank-statement register: a document
// (with its postings when it has them) and a whole report, shown in the report
// preview (which prints and saves PDF), read in the register's transaction.
#include "common/Kontekst.h"
#include "platform/data/Firebird.h"
#include <QString>
#include <functional>

class QWidget;

namespace orven::dokumenty {

class WydrukRaportow {
public:
    WydrukRaportow(const wspolne::Kontekst& k, Transaction& trs, QWidget* okno);
    // frxReport_dok, or frxReport_dok_dek when the document has postings.
    void drukujDokument(int idDok);
    // frxReport_rep with the program version in "Wersja".
    void drukujRaport(int idRaport);
    // The version printed (the context's unless set).
    QString wersja;

    // The printouts' preview; a test puts a recorder here (template name, text of the pages).
    static std::function<void(QWidget* okno, const QString& szablon, const QString& strony)> podgladWydruku;

private:
    Transaction& m_trs;
    QWidget* m_okno;
};

} // namespace orven::dokumenty
