#pragma once
// OrvenInstall.DAT: a count, a table of fixed 656-byte entries, then the files'
// bytes wherever the entries point. All integers 32-bit signed little-endian;
// names are code page 1250 text ending at the first zero byte.
#include <QByteArray>
#include <QList>
#include <QString>
#include <stdexcept>

class QIODevice;

namespace orven::instalator {

inline constexpr int MaksPozycji = 20;
inline constexpr int RozmiarPozycji = 656;
inline constexpr int RozmiarNazwy = 128;
inline constexpr qint32 TrybZachowaj = 2; // an existing file of that name is left untouched
inline constexpr auto NazwaPakietu = "OrvenInstall.DAT";

// Offsets inside one entry.
inline constexpr int OffPrzesuniecie = 0;
inline constexpr int OffRozmiar = 4;
inline constexpr int OffNazwa = 264;
inline constexpr int OffPodkatalog = 392;
inline constexpr int OffTryb = 520;

struct PozycjaPakietu {
    qint32 Przesuniecie = 0;
    qint32 Rozmiar = 0;
    QString Nazwa;
    QString Podkatalog; // empty: the target folder itself
    qint32 Tryb = 0;
};

class BladPakietu : public std::runtime_error {
public:
    explicit BladPakietu(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) { }
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Reads the count and the whole table and checks it before anything is installed:
// at most 20 entries, the table and every data area inside the file, every name a
// plain file name and every subfolder one plain folder name. Throws BladPakietu.
// A count of 0 or less gives an empty table.
QList<PozycjaPakietu> czytajTabele(QIODevice& plik, const QString& nazwaPliku = NazwaPakietu);

// Empty text when the name may be used as a file name (or, with podkatalog, as a
// subfolder, where empty is allowed) directly under the target folder; else the reason.
QString sprawdzNazwe(const QString& nazwa, bool podkatalog);

// Code page 1250 <-> text; false when a byte or a character has no counterpart.
bool zCp1250(const QByteArray& bajty, QString& tekst);
bool naCp1250(const QString& tekst, QByteArray& bajty);

// One file for the writer.
struct PlikPakietu {
    QString Nazwa;
    QString Podkatalog;
    qint32 Tryb = 0;
    QByteArray dane;
};

// Writes a payload: count, table, then the data in table order. Throws BladPakietu
// for an unsafe or too long name, more than 20 files or a payload past 2 GB.
void zapiszPakiet(QIODevice& plik, const QList<PlikPakietu>& pliki);

} // namespace orven::instalator
