#pragma once
// The amounts dialog of the settle step: the chosen counter-document shown
// read-only, the proposed repayment and interest to accept or change.
#include "common/Kontekst.h"
#include "documents/rules/Rozliczanie.h"
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include <QDialog>

class QLineEdit;
class QPushButton;

class Tform_rozlicz_dok : public QDialog {
    Q_OBJECT
    orven::wspolne::Kontekst& m_k; // given by whoever opens the window

public:
    explicit Tform_rozlicz_dok(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_rozlicz_dok() override;

    orven::Money KwotaDokSplaty; // the payment's available amount
    orven::Money KwotaDokNaleznosci; // the receivable's open amount
    bool Rozliczono = false; // "Rozlicz" accepted the amounts
    orven::Money KwotaSplaty, Odsetki, SumaSplaty; // the accepted repayment, interest and total
    orven::Money OdsetkiWyliczone; // the interest proposal as shown when the dialog opened

    // t_dok on the given transaction, positioned on the document; false when there is none.
    bool otworzDokument(orven::Transaction& trs, int idDok);
    orven::Dataset* t_dok = nullptr;

    QLineEdit* e_kwota_sp = nullptr; // "Kwota spłaty"
    QLineEdit* e_odsetki = nullptr; // "Odsetki"
    QLineEdit* e_suma_splaty = nullptr; // "Spłata do rozliczeń"
    QLineEdit* e_data_sp = nullptr; // "Termin spłaty"
    QPushButton* B_WyliczOdsetki = nullptr;
    QPushButton* B_Rozlicz = nullptr;
    QPushButton* B_ZerujOdsetki = nullptr;

    // The read-only document field with that label ("Kwota do rozliczeń", "Data dokumentu", ...).
    QLineEdit* poleDokumentu(const QString& etykieta) const;

    // Styling and the interest proposal remembered; run just before the dialog is shown.
    void FormShow();
    void e_kwota_spExit();
    void e_odsetkiExit();
    void B_WyliczOdsetkiClick();
    void B_RozliczClick();
    void B_ZerujOdsetkiClick();

    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    orven::Money otwartyDokumentu() const;
    // Shows a refusal (focus to its field) or the accepted sum; true when accepted.
    bool zastosuj(const orven::dokumenty::OcenaKwot& o);
    bool m_sprawdzanie = false; // a check is showing its message
    bool m_zamkniety = false; // closing: leaving a field checks nothing any more
};
