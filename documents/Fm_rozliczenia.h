#pragma once
// The settle window: one source document (a payment or a receivable), the open
// documents of the opposite kind it can be settled with, and the settle step of the
// chosen pair. It works in its caller's transaction and never commits it.
#include "common/Kontekst.h"
#include "documents/rules/Rozliczanie.h"
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include "platform/ui/DbGrid.h"
#include <QDate>
#include <QDialog>

class QLineEdit;
class QPushButton;
class Tform_rozlicz_dok;

class Tform_pozycje_roz : public QDialog {
    Q_OBJECT
    orven::wspolne::Kontekst& m_k; // given by whoever opens the window

public:
    explicit Tform_pozycje_roz(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_pozycje_roz() override;

    // The caller's transaction: the lists, the interest, the locks and every write
    // of the settle step work in it. The window never commits nor rolls it back.
    void ustawTransakcje(orven::Transaction* trs);
    orven::Transaction* transakcja() const { return m_trs; }

    // q_pozycje_roz: the source's counter-documents (ID_DOK, ID_KONTRAH, ID_SPOLKI and
    // CZY_NALEZNOSC of the source's kind), opened.
    void OtworzPozycje(int idDok, int idKontrah, int idSpolki, int czyNaleznosc);
    // q_dok: the source read from the database (the receivables view).
    void OtworzDokument(int idDok);
    // The source's values from the caller (a document being edited, maybe not saved):
    // sets ZRaportu; the header shows these values.
    void UstawZrodlo(const orven::dokumenty::DokumentRozliczany& zrodlo);

    // Shows the window modally; refuses a source with nothing to settle.
    void Pokaz();

    orven::Money KwotaDoRozliczenia; // in: the source's open amount; out: the payment's, less the interest written
    orven::Money KwotaNaleznosci; // the receivable's open amount
    QDate DataRozliczenia; // the payment's DATA_DOK
    QDate DataOdsetekOd; // the receivable's DATA_ODSETEK
    orven::Money PodstawaOdsetek; // the base given to the interest calculator
    bool ZRaportu = false; // the source's values come from the caller
    float PoprawkaZaokraglenia = 0.0001f;
    int IdOkres = 0; // period of the interest document; 0: the counter-document's
    int IdUzytkownika = 0; // owner of the record locks taken while settling

    // What the window did: a pair was settled; the interest document written (0 none).
    bool rozliczono() const { return m_rozliczono; }
    int idDokOdsetek() const { return m_idDokOdsetek; }

    orven::Dataset* q_dok = nullptr;
    orven::Dataset* q_pozycje_roz = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr;
    QLineEdit* E_Typ = nullptr; // "Typ dok."
    QLineEdit* E_Numer = nullptr; // "Numer dokumentu"
    QLineEdit* E_DataDok = nullptr; // "Data dokumentu"
    QLineEdit* E_DataPlatnosci = nullptr; // "Data płatności"
    QLineEdit* E_Pozostalo = nullptr; // "Pozostało do rozliczenia"
    QPushButton* BitBtn1 = nullptr; // "Rozlicz wybrany dokument"
    QPushButton* BitBtn2 = nullptr; // "Rezygnuj"

    // The settle step of the chosen row (double click, the button, Enter in the grid).
    void DBGrid1DblClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void pokazNaglowek(const orven::dokumenty::DokumentRozliczany& d);
    std::optional<orven::dokumenty::DokumentRozliczany> zrodlo();
    // The settle step's parts: the pair read again under its locks and prepared (false:
    // a document is gone, told); the proposal put into the dialog; the accepted amounts written.
    bool przygotujPare(orven::dokumenty::RozliczeniePary& para, Tform_rozlicz_dok& dialog, int idWybranego);
    void pokazPropozycje(Tform_rozlicz_dok& dialog, const orven::dokumenty::RozliczeniePary& para);
    void rozliczPare(orven::dokumenty::RozliczeniePary& para, const Tform_rozlicz_dok& dialog);

    orven::Transaction* m_trs = nullptr;
    orven::dokumenty::DokumentRozliczany m_zrodlo;
    int m_idZrodla = 0;
    bool m_rozliczono = false;
    int m_idDokOdsetek = 0;
    bool m_wKroku = false;
    bool m_ukladWczytany = false;
};
