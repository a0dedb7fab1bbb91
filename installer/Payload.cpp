/*
 * Reads and writes the OrvenInstall.DAT layout. czytajTabele checks the count, the whole entry
 * table, and each name and data range before returning the table. zapiszPakiet builds the same
 * layout from in-memory files and places their data in table order right after the table. Both
 * share sprawdzNazwe and the code page 1250 converters. All integer fields go through the
 * little-endian helpers, which read or write four bytes at the given offset; the callers keep
 * every offset inside the buffer.
 */
#include "Payload.h"
#include "platform/ini/IniFile.h"
#include <QIODevice>
#include <QtEndian>

using namespace orven::ini;

namespace orven::instalator {

namespace {

qint32 int32At(const QByteArray& b, int off) { return qFromLittleEndian<qint32>(b.constData() + off); }

void putInt32(QByteArray& b, int off, qint32 v) { qToLittleEndian<qint32>(v, b.data() + off); }

QString cytat(const QString& s) { return QStringLiteral("\"") + s + QStringLiteral("\""); }

} // namespace

bool zCp1250(const QByteArray& bajty, QString& tekst)
{
    // The settings file's converter; a byte the code page leaves undefined comes back
    // as U+FFFD, which no defined byte gives.
    const QString t = IniFile::decode1250(bajty);
    // A U+FFFD in the result marks an undefined byte, so the whole conversion is refused rather
    // than returning partial text, and tekst keeps its old value.
    if (t.contains(QChar(QChar::ReplacementCharacter)))
        return false;
    tekst = t;
    return true;
}

bool naCp1250(const QString& tekst, QByteArray& bajty)
{
    // encode1250 reports an unmappable character with IniError, which becomes false here; bajty is
    // assigned only on success.
    try {
        bajty = IniFile::encode1250(tekst);
    } catch (const IniError&) {
        return false;
    }
    return true;
}

QString sprawdzNazwe(const QString& nazwa, bool podkatalog)
{
    if (nazwa.isEmpty())
        return podkatalog ? QString() : QStringLiteral("pusta nazwa");
    // Tested before the separators, since "." and ".." contain none yet would name the target
    // folder or its parent.
    if (nazwa == QLatin1String(".") || nazwa == QLatin1String(".."))
        return QStringLiteral("wyjście poza katalog docelowy");
    // A separator would make it absolute or reach into or out of other folders;
    // a drive prefix is absolute on the systems the payload is made on.
    if (nazwa.contains(QLatin1Char('/')) || nazwa.contains(QLatin1Char('\\')))
        return QStringLiteral("ścieżka zamiast nazwy");
    if (nazwa.size() >= 2 && nazwa.at(1) == QLatin1Char(':') && nazwa.at(0).isLetter())
        return QStringLiteral("ścieżka bezwzględna");
    for (QChar c : nazwa)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("znak sterujący w nazwie");
    return {};
}

QList<PozycjaPakietu> czytajTabele(QIODevice& plik, const QString& nazwaPliku)
{
    const QString uszkodzony = QStringLiteral("Plik ") + nazwaPliku + QStringLiteral(" jest uszkodzony: ");
    const qint64 rozmiarPliku = plik.size();
    if (!plik.seek(0))
        throw BladPakietu(QStringLiteral("Błąd odczytu pliku: ") + nazwaPliku + QStringLiteral("."));
    QByteArray licznik = plik.read(4);
    if (licznik.size() != 4)
        throw BladPakietu(uszkodzony + QStringLiteral("brak liczby pozycji."));
    const qint32 liczba = int32At(licznik, 0);
    if (liczba > MaksPozycji)
        throw BladPakietu(QStringLiteral("Plik ") + nazwaPliku + QStringLiteral(" zawiera zbyt wiele pozycji (")
                          + QString::number(liczba) + QStringLiteral(", najwyżej ") + QString::number(MaksPozycji)
                          + QStringLiteral(")."));
    QList<PozycjaPakietu> tabela;
    if (liczba <= 0)
        return tabela;
    // Computed in 64 bits: three entries give 4 + 3 × 656 = 1972 bytes, and the file must be at
    // least that long before the table is read.
    const qint64 koniecTabeli = 4 + qint64(RozmiarPozycji) * liczba;
    if (rozmiarPliku < koniecTabeli)
        throw BladPakietu(uszkodzony + QStringLiteral("tabela pozycji wykracza poza koniec pliku."));
    const QByteArray bajty = plik.read(koniecTabeli - 4);
    if (bajty.size() != koniecTabeli - 4)
        throw BladPakietu(QStringLiteral("Błąd odczytu pliku: ") + nazwaPliku + QStringLiteral("."));

    for (int i = 0; i < liczba; ++i) {
        const QByteArray e = bajty.mid(qsizetype(i) * RozmiarPozycji, RozmiarPozycji);
        const QString nr = QStringLiteral("pozycja ") + QString::number(i + 1);
        auto tekst = [&](int off, const char* pole) {
            const QByteArray f = e.mid(off, RozmiarNazwy);
            // A field with no zero byte within its 128 bytes is corrupt; the text is what precedes
            // the first zero, so a field that starts with zero gives an empty name.
            const qsizetype zero = f.indexOf('\0');
            QString t;
            if (zero < 0 || !zCp1250(f.left(zero), t))
                throw BladPakietu(uszkodzony + nr + QStringLiteral(" ma nieprawidłowe pole ") + QLatin1String(pole)
                                  + QStringLiteral("."));
            return t;
        };
        PozycjaPakietu p;
        p.Przesuniecie = int32At(e, OffPrzesuniecie);
        p.Rozmiar = int32At(e, OffRozmiar);
        p.Nazwa = tekst(OffNazwa, "Nazwa");
        p.Podkatalog = tekst(OffPodkatalog, "Podkatalog");
        p.Tryb = int32At(e, OffTryb);

        // An empty Nazwa is refused here, while an empty Podkatalog below means the target folder
        // itself.
        if (QString why = sprawdzNazwe(p.Nazwa, false); !why.isEmpty())
            throw BladPakietu(QStringLiteral("Plik ") + nazwaPliku
                              + QStringLiteral(" zawiera niedozwoloną nazwę pliku ") + cytat(p.Nazwa)
                              + QStringLiteral(" (") + why + QStringLiteral(")."));
        if (QString why = sprawdzNazwe(p.Podkatalog, true); !why.isEmpty())
            throw BladPakietu(QStringLiteral("Plik ") + nazwaPliku + QStringLiteral(" zawiera niedozwolony podkatalog ")
                              + cytat(p.Podkatalog) + QStringLiteral(" (") + why + QStringLiteral(")."));
        // The end is summed in 64 bits, so a large offset plus its size cannot wrap; a 100-byte
        // entry at offset 1972 needs a file of at least 2072 bytes.
        if (p.Przesuniecie < 0 || p.Rozmiar < 0 || qint64(p.Przesuniecie) + p.Rozmiar > rozmiarPliku)
            throw BladPakietu(uszkodzony + QStringLiteral("dane pliku ") + cytat(p.Nazwa)
                              + QStringLiteral(" wykraczają poza koniec pliku."));
        tabela << p;
    }
    return tabela;
}

void zapiszPakiet(QIODevice& plik, const QList<PlikPakietu>& pliki)
{
    if (pliki.size() > MaksPozycji)
        throw BladPakietu(QStringLiteral("Najwyżej ") + QString::number(MaksPozycji) + QStringLiteral(" plików."));
    const qint64 koniecTabeli = 4 + qint64(RozmiarPozycji) * pliki.size();
    // Zero-filled, so every name field keeps a terminating zero and unused bytes stay zero.
    QByteArray naglowek(koniecTabeli, '\0');
    putInt32(naglowek, 0, qint32(pliki.size()));
    // Data starts right after the table: two files of 10 and 20 bytes get offsets 1316 and 1326,
    // since 4 + 2 × 656 = 1316.
    qint64 przesuniecie = koniecTabeli;
    for (int i = 0; i < pliki.size(); ++i) {
        const PlikPakietu& f = pliki[i];
        const int base = 4 + i * RozmiarPozycji;
        auto pole = [&](const QString& t, int off, bool podkatalog) {
            if (QString why = sprawdzNazwe(t, podkatalog); !why.isEmpty())
                throw BladPakietu(QStringLiteral("Niedozwolona nazwa ") + cytat(t) + QStringLiteral(": ") + why);
            QByteArray b;
            // At most 127 bytes are allowed, so a zero always follows the name inside the 128-byte
            // field; an embedded zero is refused because the reader stops at the first one.
            if (!naCp1250(t, b) || b.contains('\0') || b.size() >= RozmiarNazwy)
                throw BladPakietu(QStringLiteral("Nazwy ") + cytat(t)
                                  + QStringLiteral(" nie da się zapisać w 127 bajtach strony kodowej 1250."));
            std::copy(b.cbegin(), b.cend(), naglowek.begin() + base + off);
        };
        pole(f.Nazwa, OffNazwa, false);
        pole(f.Podkatalog, OffPodkatalog, true);
        if (przesuniecie + f.dane.size() > std::numeric_limits<qint32>::max())
            throw BladPakietu(QStringLiteral("Pakiet przekracza 2 GB."));
        putInt32(naglowek, base + OffPrzesuniecie, qint32(przesuniecie));
        putInt32(naglowek, base + OffRozmiar, qint32(f.dane.size()));
        putInt32(naglowek, base + OffTryb, f.Tryb);
        przesuniecie += f.dane.size();
    }
    auto pisz = [&](const QByteArray& b) {
        if (plik.write(b) != b.size())
            throw BladPakietu(QStringLiteral("Błąd zapisu pakietu: ") + plik.errorString());
    };
    // Nothing is written until every name and size has been checked, so a refused file list leaves
    // the device untouched.
    pisz(naglowek);
    for (const PlikPakietu& f : pliki)
        pisz(f.dane);
}

} // namespace orven::instalator
