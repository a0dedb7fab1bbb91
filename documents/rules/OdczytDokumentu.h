#pragma once
// What the document window reads and the positions it drops, without widgets: the
// document row (also the opening-balance window's reader), the company, the member,
// the postings on offer and the listed positions.
#include "documents/rules/ZapisDokumentu.h"
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace orven::dokumenty {

// One document row with its kind's code and its lock mark.
struct WczytanyDokument {
    DokumentEdycja dok;
    QString kod; // DOK_TYPY.KOD, empty for an unknown kind
    int blokada = 0; // DOK.BLOKADA
};
// A missing document gives nullopt.
std::optional<WczytanyDokument> WczytajDokument(SqlSession& s, int idDok);
// A new document of a kind as the window starts it: a fresh id read in `trs`, the next
// number drawn (committed at once), `dzis` as its dates, a contribution's payment date
// from its period, the kind's code and its first posting.
WczytanyDokument NowyDokument(Transaction& trs, int idDokTyp, int idOkres, int idSpolki, int idKontrah,
                              const QDate& dzis);

// The company's first name line; empty for a missing company.
QString NazwaSpolki(SqlSession& s, int idSpolki);

// The member as the document window shows it: number, surname, first names, postal
// line, address and province/district/commune; nullopt for a missing member.
struct KontrahentDokumentu {
    QString numer, nazwisko, imie, imie2, poczta, adres, jednostki;
};
std::optional<KontrahentDokumentu> WczytajKontrahentaDokumentu(SqlSession& s, int idKontrah);

// The postings of a kind, by name.
struct DekretTypu {
    int idDekret = 0;
    QString nazwa;
};
QVector<DekretTypu> DekretyTypu(SqlSession& s, int idDokTyp);
// The first of them by name; 0 when the kind has none.
int PierwszyDekretTypu(SqlSession& s, int idDokTyp);
// The kind's code; nullopt for an unknown kind.
std::optional<QString> KodTypu(SqlSession& s, int idDokTyp);
// The period's payment date (invalid when unset).
QDate DataPlatnosciOkresu(SqlSession& s, int idOkres);

// How many other documents use this one (DOK_CZY_UZYTY).
int UzyciaDokumentu(SqlSession& s, int idDok);

// A contribution's plots with the member's form of holding.
struct DzialkaSkladki {
    int idDzialki = 0;
    QString nrDzialki, forma, miejscowosc;
    Money powM, powD;
};
QVector<DzialkaSkladki> DzialkiSkladki(SqlSession& s, int idDok, int idKontrah);

// The documents another one lists; the days overdue count from `dataDok`.
struct DokumentListowany {
    PozycjaUmorzenia pozycja; // the listed document's id, its open amount and the position key
    QDate dataDok, dataPlatnosci;
    QString numer; // KOD and number
    int dniPoTerminie = 0;
    Money kwota;
};
QVector<DokumentListowany> DokumentyListowane(SqlSession& s, int idDok, const QDate& dataDok);

// Drops the listed positions `idDzialki` of the document's own kind in `tr`; nothing is committed.
void UsunPozycjeDokumentu(Transaction& tr, int idDok, int idDokTyp, const QVector<int>& idDzialki);

} // namespace orven::dokumenty
